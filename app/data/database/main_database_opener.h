#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

#include "core/storage/secure_storage.h"
#include "data/database/app_database.h"

namespace quorvel {

// Everything around the main database file: the key in secure storage, the
// files of the earlier storage format, building the database object and the
// reset at sign-out. The provider of the database holds one of these.
class MainDatabaseOpener {
 public:
  static constexpr auto kKeyName = "drift_db_key";
  static constexpr auto kFileName = "app_drift_db.sqlite";

  MainDatabaseOpener(core::SecureStorage& storage, QString applicationSupportDirectory);

  // Removes the earlier store's files, reads (or makes) the key and returns a
  // new, unopened AppDatabase. Fails when the secure store cannot be read or
  // the new key cannot be written.
  QCoro::Task<std::shared_ptr<AppDatabase>> build();

  // Closes current (when given), deletes the database's own files and the
  // earlier store's files. Never fails: errors are logged. When a file cannot
  // be deleted, the next database built is emptied at its first open.
  QCoro::Task<void> resetAppDatabase(std::shared_ptr<AppDatabase> current);

  // The stored key when it is well formed; otherwise a new key is made and
  // stored, and the files made with the old one are dropped.
  QCoro::Task<QString> readDatabaseKey();
  // Makes a new key, stores it under kKeyName and returns it.
  QCoro::Task<QString> createDatabaseKey();
  // Deletes "db.realm" and its companions where present. Never fails.
  void removeLegacyRealmFiles();

  QString databasePath() const;

  // 32 secure random bytes as URL-safe base64 with padding: 44 characters.
  static QString generateKey();
  static bool isWellFormedKey(const QString& key);

 private:
  void deleteDatabaseFiles(const QString& reason);

  core::SecureStorage& storage_;
  QString directory_;
  bool emptyOnNextOpen_ = false;
};

}  // namespace quorvel
