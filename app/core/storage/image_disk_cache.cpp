/*
 * Maps each key to one file named by the key's SHA-256 digest in hex; no image is kept in memory,
 * so each call goes to the disk.
 */
#include "core/storage/image_disk_cache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace quorvel::core {

ImageDiskCache::ImageDiskCache(QString folder) : folder_(std::move(folder)) {}

ImageDiskCache& ImageDiskCache::defaultCache() {
  static ImageDiskCache cache(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                  .filePath(QStringLiteral("images")));
  return cache;
}

QString ImageDiskCache::pathOf(const QString& key) const {
  const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
  return QDir(folder_).filePath(QString::fromLatin1(digest));
}

void ImageDiskCache::put(const QString& key, const QByteArray& bytes) {
  // Made on each put, since a cache folder may be cleared while the application runs.
  QDir().mkpath(folder_);
  // QSaveFile writes to a temporary file that replaces the old one at commit(), so a failed write
  // leaves the earlier image whole.
  QSaveFile file(pathOf(key));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(bytes);
  file.commit();
}

std::optional<QByteArray> ImageDiskCache::get(const QString& key) const {
  QFile file(pathOf(key));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

bool ImageDiskCache::contains(const QString& key) const { return QFile::exists(pathOf(key)); }

bool ImageDiskCache::remove(const QString& key) {
  const QString path = pathOf(key);
  return !QFile::exists(path) || QFile::remove(path);
}

}  // namespace quorvel::core
