#pragma once

#include "features/invites/qr_code.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// A QR code in a view: the text encoded unchanged (level L, the version from
// its length), black modules without gaps on a transparent background, with a
// quiet margin of `margin` logical pixels on each side of the square.
class QrCodeView : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)
  // The text could be encoded (it is not too long for a QR code).
  Q_PROPERTY(bool valid READ valid NOTIFY textChanged)

 public:
  explicit QrCodeView(QQuickItem* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  qreal margin() const { return margin_; }
  void setMargin(qreal margin);
  bool valid() const { return !matrix_.empty(); }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void textChanged();
  void marginChanged();

 private:
  QString text_;
  qreal margin_ = 10;
  QrMatrix matrix_;
};

}  // namespace quorvel
