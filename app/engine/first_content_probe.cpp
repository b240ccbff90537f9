/*
 * Finds the first frame that shows the named content and appends one line about it to the trace
 * file. The work is split over two window signals: after synchronising, the item tree is searched
 * and the result kept; at the following swap it is written. Once reported, both handlers return at
 * once. The probe is a child of the window and is deleted with it.
 */
#include "engine/first_content_probe.h"

#include <QMetaProperty>
#include <QQuickItem>
#include <QSGRendererInterface>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace quorvel {

namespace {

QByteArray rendererName(QQuickWindow* window) {
  const QSGRendererInterface* renderer = window->rendererInterface();
  if (!renderer) return "unknown";
  switch (renderer->graphicsApi()) {
    case QSGRendererInterface::Software:
      return "software";
    case QSGRendererInterface::OpenGL:
      return "opengl";
    case QSGRendererInterface::Vulkan:
      return "vulkan";
    case QSGRendererInterface::OpenVG:
      return "openvg";
    default:
      return "other";
  }
}

// With "card:" the name "card:12" matches; with "card" only "card" itself does.
bool nameMatches(const QString& objectName, const QByteArray& name) {
  if (objectName.isEmpty()) return false;
  const QString wanted = QString::fromUtf8(name);
  return wanted.endsWith(QLatin1Char(':')) ? objectName.startsWith(wanted) : objectName == wanted;
}

// Whether the item draws something a person sees: visible, every ancestor's
// opacity above zero, a size, inside the window and inside every clipping
// ancestor, and a text when it has that property.
bool shows(QQuickItem* item, const QSizeF& windowSize) {
  if (!item->isVisible() || item->width() <= 0 || item->height() <= 0) return false;
  // Everything is compared in scene coordinates. An item at x 780, 100 wide, in an 800 wide window
  // keeps a strip of 20 and counts as shown; a clipping ancestor that ends at 780 leaves nothing.
  QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  area &= QRectF(QPointF(0, 0), windowSize);
  for (QQuickItem* ancestor = item; ancestor; ancestor = ancestor->parentItem()) {
    // Opacity is stored per item, unlike isVisible(), which already takes the ancestors into
    // account, so the whole chain is walked.
    if (ancestor->opacity() <= 0) return false;
    if (ancestor != item && ancestor->clip()) {
      area &= ancestor->mapRectToScene(QRectF(0, 0, ancestor->width(), ancestor->height()));
    }
  }
  if (area.isEmpty()) return false;
  const int text = item->metaObject()->indexOfProperty("text");
  if (text >= 0 && item->metaObject()->property(text).read(item).toString().isEmpty()) return false;
  return true;
}

}  // namespace

FirstContentProbe* FirstContentProbe::attachIfAsked(QQuickWindow* window) {
  const QByteArray name = qgetenv("QUORVEL_TRACE_CONTENT");
  const QByteArray path = qgetenv("QUORVEL_RUNNER_TRACE");
  if (!window || name.isEmpty() || path.isEmpty()) return nullptr;
  return new FirstContentProbe(window, name, path);
}

// Searches depth first and skips hidden subtrees. A match that does not show does not end the
// search: its children and later siblings are still tried.
QQuickItem* FirstContentProbe::findContent(QQuickItem* item, const QByteArray& name, const QSizeF& windowSize) {
  if (!item || !item->isVisible()) return nullptr;
  if (nameMatches(item->objectName(), name) && shows(item, windowSize)) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findContent(child, name, windowSize)) return found;
  }
  return nullptr;
}

FirstContentProbe::FirstContentProbe(QQuickWindow* window, QByteArray name, QByteArray tracePath)
    : QObject(window), window_(window), name_(std::move(name)), tracePath_(std::move(tracePath)) {
  // A direct connection runs the handler on the emitting thread, inside the signal. A queued one
  // would run later, when the items may no longer match the frame.
  connect(window, &QQuickWindow::afterSynchronizing, this, &FirstContentProbe::onSynchronized,
          Qt::DirectConnection);
  connect(window, &QQuickWindow::frameSwapped, this, &FirstContentProbe::onSwapped, Qt::DirectConnection);
}

void FirstContentProbe::onSynchronized() {
  if (reported_ || synced_) return;
  // The GUI thread waits while a frame is synchronised: the items hold
  // what this frame draws.
  if (QQuickItem* item = findContent(window_->contentItem(), name_, window_->size())) {
    // Kept as bytes so that the swap handler need not touch the item, which may have changed or
    // gone by then.
    found_ = item->objectName().toUtf8() + " renderer=" + rendererName(window_);
    synced_ = true;
  }
}

void FirstContentProbe::onSwapped() {
  // Swaps of frames without the content end here.
  if (reported_ || !synced_) return;
  // Set before the file is opened, so a failed open or write is not retried on later frames.
  reported_ = true;
  const int fd = ::open(tracePath_.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string line = std::to_string(::getpid()) + " first-content " + found_.toStdString() + "\n";
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace quorvel
