/*
 * Encodes a text into modules once, when it changes, and paints from that stored matrix on every
 * repaint. Each setter ignores a value equal to the current one, and otherwise stores it, signals
 * and asks for a repaint. The painted square takes the shorter side of the item and starts at its
 * top left corner.
 */
#include "features/invites/qr_code_view.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace quorvel {

QrCodeView::QrCodeView(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setImplicitSize(240, 240);
  setAntialiasing(false);
}

void QrCodeView::setText(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  matrix_ = text.isEmpty() ? QrMatrix() : encodeQrCode(text);
  Q_EMIT textChanged();
  update();
}

void QrCodeView::setMargin(qreal margin) {
  if (qFuzzyCompare(margin_, margin)) return;
  margin_ = margin;
  Q_EMIT marginChanged();
  update();
}

void QrCodeView::paint(QPainter* painter) {
  if (matrix_.empty()) return;
  // In device pixels, so that module edges land on whole pixels and
  // neighbouring modules share them.
  const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  const qreal side = std::min(width(), height());
  const qreal inner = side - 2 * margin_;
  if (inner <= 0) return;
  painter->save();
  painter->scale(1 / ratio, 1 / ratio);
  painter->setPen(Qt::NoPen);
  painter->setBrush(Qt::black);
  const qreal module = inner * ratio / matrix_.width;
  const qreal origin = margin_ * ratio;
  // Rounding edges rather than module widths keeps errors from adding up. At ratio 1, side 240,
  // margin 10 and 21 modules, a module is 10.476 wide and the first edges fall on 10, 20, 31 and
  // 41.
  auto edge = [&](int i) { return int(std::lround(origin + i * module)); };
  for (int y = 0; y < matrix_.width; ++y) {
    for (int x = 0; x < matrix_.width; ++x) {
      if (matrix_.isDark(x, y)) painter->drawRect(QRect(QPoint(edge(x), edge(y)), QPoint(edge(x + 1) - 1, edge(y + 1) - 1)));
    }
  }
  painter->restore();
}

}  // namespace quorvel
