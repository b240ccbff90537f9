#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "core/db/sqlite_connection.h"
#include "core/db/table_update_rules.h"

namespace quorvel::core::db {

// How a database file is opened, keyed and brought to its schema version.
struct DatabaseOptions {
  QString path;
  // The cipher key (SQLCipher-compatible mode). Never empty: a database is
  // not opened without encryption.
  QByteArray key;
  int schemaVersion = 1;
  // Creates the schema in a new file (user version 0).
  std::function<void(SqliteConnection&)> onCreate;
  // Brings a file of any other version to schemaVersion.
  std::function<void(SqliteConnection&, int fromVersion)> onUpgrade;
  // Runs at every open, after the file is at schemaVersion, before foreign
  // keys are switched on (additions that a file of the same version may lack).
  std::function<void(SqliteConnection&)> onOpen;
  // Treat the file as outdated whatever its version says: onUpgrade runs at
  // the first open (used when stale files could not be deleted).
  bool recreateOnOpen = false;
  // A file that cannot be decrypted with the key is deleted and created anew.
  bool rebuildWhenUndecryptable = true;
  TableUpdateRules updateRules;
};

}  // namespace quorvel::core::db
