#pragma once

#include <QString>
#include <QStringList>

namespace quorvel::core::db {

// The files SQLite keeps for one database: the file itself and its rollback
// journal, write-ahead log and shared-memory companions, named exactly.
class DatabaseFiles {
 public:
  static QStringList of(const QString& databasePath);
  // Deletes those that exist. Returns the paths that exist and could not be deleted.
  static QStringList remove(const QString& databasePath);
};

}  // namespace quorvel::core::db
