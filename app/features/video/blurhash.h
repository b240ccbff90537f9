#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvel {

// Decodes a blurhash into a picture of the given size; none when the hash is
// malformed (shorter than 6, a character outside the alphabet, a length that
// does not match its component count).
std::optional<QImage> decodeBlurHash(const QString& hash, int width = 32, int height = 32, double punch = 1.0);
// The PNG bytes of the hash decoded to 32 x 32 (empty when it cannot be decoded).
QByteArray blurhashImageBytes(const QString& hash);

// A blurhash placeholder filling its box; nothing for a hash that cannot be decoded.
class BlurHashImage : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString hash READ hash WRITE setHash NOTIFY hashChanged)
  Q_PROPERTY(bool decoded READ decoded NOTIFY hashChanged)

 public:
  explicit BlurHashImage(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}
  const QString& hash() const { return hash_; }
  void setHash(const QString& hash);
  bool decoded() const { return !image_.isNull(); }
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void hashChanged();

 private:
  QString hash_;
  QImage image_;
};

}  // namespace quorvel
