/*
 * Keeps the runner's window options until the application has created its window, then applies
 * them and answers raise and report requests. The window is owned elsewhere and held through a
 * QPointer, which turns null when it is destroyed, so the methods here test it before use.
 */
#include "engine/engine_window.h"

#include "env/platform_appearance.h"
#include "shell/platform/window_frame_theme.h"

namespace quorvel {

// A null title becomes an empty string, which attach() skips, leaving the window's own title.
EngineWindow::EngineWindow(const QuorvelWindowOptions& options, QObject* parent)
    : QObject(parent),
      title_(QString::fromUtf8(options.title ? options.title : "")),
      geometry_(options.x, options.y, options.width, options.height),
      minimumSize_(options.min_width, options.min_height) {}

void EngineWindow::attach(QQuickWindow* window) {
  window_ = window;
  if (!window) return;
  if (!title_.isEmpty()) window->setTitle(title_);
  window->setMinimumSize(minimumSize_);
  window->setGeometry(geometry_);
  // Latches on the first show and is not cleared by hiding, so raise() can bring back a window
  // hidden later.
  connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
    if (visible) everShown_ = true;
  });
  // A window already visible sends no further signal, so its state is read once here.
  everShown_ = window->isVisible();
  connect(&PlatformAppearance::instance(), &PlatformAppearance::darkChanged, this,
          &EngineWindow::updateTheme, Qt::UniqueConnection);
  updateTheme();
}

bool EngineWindow::raise() {
  if (!window_ || !everShown_) return false;
  if (window_->windowStates() & Qt::WindowMinimized) {
    window_->showNormal();
  } else {
    window_->show();
  }
  window_->raise();
  window_->requestActivate();
  return true;
}

bool EngineWindow::report(QuorvelWindowReport& report) const {
  if (!window_) return false;
  const QRect geometry = window_->geometry();
  report.visible = window_->isVisible() ? 1 : 0;
  report.minimized = (window_->windowStates() & Qt::WindowMinimized) ? 1 : 0;
  report.x = geometry.x();
  report.y = geometry.y();
  report.width = geometry.width();
  report.height = geometry.height();
  report.min_width = window_->minimumWidth();
  report.min_height = window_->minimumHeight();
  report.device_pixel_ratio = window_->devicePixelRatio();
  report.dark = PlatformAppearance::instance().dark() ? 1 : 0;
  return true;
}

void EngineWindow::updateTheme() {
  if (window_) WindowFrameTheme::apply(*window_, PlatformAppearance::instance().dark());
}

}  // namespace quorvel
