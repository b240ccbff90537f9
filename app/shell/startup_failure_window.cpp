/*
 * Paints a heading and the failure reason as one centred block in a raster window, and reports
 * when that window is closed. showStartupFailure builds the window, connects the close callback
 * before showing it, and hands ownership to the caller.
 */
#include "shell/startup_failure_window.h"

#include <QEvent>
#include <QFont>
#include <QPainter>

namespace quorvel {

namespace {
constexpr int kMargin = 24;
constexpr int kMaxTextWidth = 560;
}  // namespace

StartupFailureWindow::StartupFailureWindow(QString reason) : reason_(std::move(reason)) {
  setTitle(QStringLiteral("Quorvel"));
  resize(800, 600);
  setMinimumSize(QSize(320, 400));
}

QString StartupFailureWindow::title() { return QStringLiteral("Quorvel could not start"); }

void StartupFailureWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(QRect(QPoint(0, 0), size()), QColor(0xF8, 0xFA, 0xFA));
  // At the minimum width of 320 the text gets 272 pixels; at 800 it is capped at 560, which puts
  // its left edge at 120.
  const int textWidth = std::min(width() - 2 * kMargin, kMaxTextWidth);
  const int left = (width() - textWidth) / 2;

  QFont heading = painter.font();
  heading.setPixelSize(22);
  heading.setWeight(QFont::DemiBold);
  QFont body = painter.font();
  body.setPixelSize(15);

  const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
  painter.setFont(heading);
  // Measuring uses the painter's current font, so each font must be set before its box is
  // computed.
  const QRect headingBox = painter.boundingRect(QRect(left, 0, textWidth, height()), flags, title());
  painter.setFont(body);
  const QRect bodyBox = painter.boundingRect(QRect(left, 0, textWidth, height()), flags, reason_);
  const int total = headingBox.height() + 16 + bodyBox.height();
  // Text taller than the window starts at the margin, so the heading stays visible and the
  // overflow falls off the bottom.
  int top = std::max(kMargin, (height() - total) / 2);

  painter.setFont(heading);
  painter.setPen(QColor(0x19, 0x1C, 0x1D));
  painter.drawText(QRect(left, top, textWidth, headingBox.height()), flags, title());
  top += headingBox.height() + 16;
  painter.setFont(body);
  painter.setPen(QColor(0x42, 0x47, 0x4E));
  painter.drawText(QRect(left, top, textWidth, bodyBox.height()), flags, reason_);
}

// Watches for the close only to announce it; every event still goes on to the base class.
bool StartupFailureWindow::event(QEvent* event) {
  if (event->type() == QEvent::Close) Q_EMIT closed();
  return QRasterWindow::event(event);
}

std::unique_ptr<StartupFailureWindow> showStartupFailure(const QString& reason, std::function<void()> onClosed) {
  auto window = std::make_unique<StartupFailureWindow>(reason);
  // With the window as context object, the connection ends when the window is destroyed.
  if (onClosed) QObject::connect(window.get(), &StartupFailureWindow::closed, window.get(), std::move(onClosed));
  window->show();
  window->raise();
  window->requestActivate();
  // The caller must keep the returned pointer, since dropping it destroys the window.
  return window;
}

}  // namespace quorvel
