/*
 * Keeps the latest frame and paints it scaled and centred over the item.
 */
#include "features/invites/camera_frame_view.h"

#include <QPainter>

#include <algorithm>

namespace quorvel {

void CameraFrameView::setFrame(const QImage& frame) {
  frame_ = frame;
  Q_EMIT frameChanged();
  update();
}

void CameraFrameView::paint(QPainter* painter) {
  if (frame_.isNull() || width() <= 0 || height() <= 0) return;
  // A 640 by 480 frame in a 300 by 600 item takes 1.25, not 0.47, so it is 800 wide and starts at
  // x -250.
  const qreal scale = std::max(width() / frame_.width(), height() / frame_.height());
  const QSizeF shown(frame_.width() * scale, frame_.height() * scale);
  const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(), shown.height());
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(target, frame_);
}

}  // namespace quorvel
