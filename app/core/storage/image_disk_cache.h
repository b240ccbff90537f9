#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvel::core {

// Downloaded images kept on disk under keys the caller chooses, one file per
// key in a folder of its own (the file named by a digest of the key, so that
// no key can name a path). Single keys can be removed.
class ImageDiskCache {
 public:
  explicit ImageDiskCache(QString folder);

  // The application's cache of images ("images" in the cache location).
  static ImageDiskCache& defaultCache();

  void put(const QString& key, const QByteArray& bytes);
  std::optional<QByteArray> get(const QString& key) const;
  bool contains(const QString& key) const;
  // Removes the key's file; false when it could not be removed (an absent key
  // counts as removed).
  bool remove(const QString& key);
  QString pathOf(const QString& key) const;

 private:
  QString folder_;
};

}  // namespace quorvel::core
