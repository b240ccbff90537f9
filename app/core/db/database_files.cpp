#include "core/db/database_files.h"

#include <QFile>
#include <QFileInfo>

namespace quorvel::core::db {

QStringList DatabaseFiles::of(const QString& databasePath) {
  return {databasePath, databasePath + QStringLiteral("-journal"), databasePath + QStringLiteral("-wal"),
          databasePath + QStringLiteral("-shm")};
}

QStringList DatabaseFiles::remove(const QString& databasePath) {
  QStringList failed;
  for (const QString& path : of(databasePath)) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) continue;
    if (!QFile::remove(path)) failed.append(path);
  }
  return failed;
}

}  // namespace quorvel::core::db
