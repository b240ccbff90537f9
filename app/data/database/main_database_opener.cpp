/*
 * Prepares the main database: it clears out the older store's files, obtains the key and builds
 * the database object with both path and key. A reset closes the current database and deletes its
 * files, leaving the key in place for the next build. The two paths share emptyOnNextOpen_, which
 * records that a deletion failed and is handed to the next database built.
 */
#include "data/database/main_database_opener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <array>

#include "core/db/database_files.h"
#include "core/log/log.h"

namespace quorvel {

namespace {
const std::array<const char*, 4> kLegacyFiles{"db.realm", "db.realm.lock", "db.realm.management", "db.realm.note"};
}  // namespace

MainDatabaseOpener::MainDatabaseOpener(core::SecureStorage& storage, QString applicationSupportDirectory)
    : storage_(storage), directory_(std::move(applicationSupportDirectory)) {}

QString MainDatabaseOpener::databasePath() const { return QDir(directory_).filePath(QString::fromLatin1(kFileName)); }

QString MainDatabaseOpener::generateKey() {
  QByteArray bytes(32, Qt::Uninitialized);
  QRandomGenerator* random = QRandomGenerator::system();
  // Each byte gets a value from 0 to 255, so nothing of the uninitialized buffer remains. The 32
  // bytes encode as 10 groups of 3 (40 characters) plus 2 bytes left over (3 characters and one
  // "="), 44 in total.
  for (char& byte : bytes) byte = static_cast<char>(random->bounded(256));
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

// Checks only the form that generateKey produces, 43 URL-safe characters and one "=", not whether
// the key opens the existing file.
bool MainDatabaseOpener::isWellFormedKey(const QString& key) {
  static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{43}=$"));
  return form.match(key).hasMatch();
}

QCoro::Task<QString> MainDatabaseOpener::createDatabaseKey() {
  const QString key = generateKey();
  auto written = storage_.write(QString::fromLatin1(kKeyName), key);
  // The key is returned only once it is stored; otherwise a database could be created with a key
  // that is lost at the next start.
  co_await std::move(written);
  co_return key;
}

QCoro::Task<QString> MainDatabaseOpener::readDatabaseKey() {
  auto reading = storage_.read(QString::fromLatin1(kKeyName));
  const std::optional<QString> stored = co_await std::move(reading);
  if (stored && isWellFormedKey(*stored)) co_return *stored;
  if (stored) {
    // An empty or damaged key counts as missing: the file it protected cannot
    // be read with the new key, so the cache starts over.
    core::debugPrint(QStringLiteral("The stored database key is malformed; making a new one"));
    deleteDatabaseFiles(QStringLiteral("replacing the database key"));
  }
  co_return co_await createDatabaseKey();
}

void MainDatabaseOpener::removeLegacyRealmFiles() {
  const QDir directory(directory_);
  for (const char* name : kLegacyFiles) {
    const QString path = directory.filePath(QString::fromLatin1(name));
    const QFileInfo info(path);
    if (!info.exists()) continue;
    // A directory needs a recursive removal, as QFile::remove deletes only files. The first
    // failure ends the loop, and what remains is tried again at the next build or reset.
    const bool removed = info.isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
    if (!removed) return;
  }
}

void MainDatabaseOpener::deleteDatabaseFiles(const QString& reason) {
  const QStringList failed = core::db::DatabaseFiles::remove(databasePath());
  if (failed.isEmpty()) return;
  // Remembered in memory only, until a build passes it on.
  emptyOnNextOpen_ = true;
  core::debugPrint(QStringLiteral("Error deleting database files: %1 of the files could not be deleted while %2; "
                                  "the next database is emptied instead")
                       .arg(failed.size())
                       .arg(reason));
}

QCoro::Task<std::shared_ptr<AppDatabase>> MainDatabaseOpener::build() {
  removeLegacyRealmFiles();
  // The key must be read before the flag is used below, because replacing a malformed key can
  // itself set emptyOnNextOpen_. If this step throws, the flag stays set for the next attempt.
  const QString key = co_await readDatabaseKey();
  auto database = std::make_shared<AppDatabase>(databasePath(), key.toLatin1(), emptyOnNextOpen_);
  emptyOnNextOpen_ = false;
  co_return database;
}

QCoro::Task<void> MainDatabaseOpener::resetAppDatabase(std::shared_ptr<AppDatabase> current) {
  if (current) {
    // Closing comes first so that the files are no longer in use when they are deleted. A failed
    // close is only logged, and the deletion goes ahead.
    try {
      co_await current->close();
    } catch (...) {
      core::debugPrint(QStringLiteral("Closing the database failed: ") + core::errorText(std::current_exception()));
    }
  }
  deleteDatabaseFiles(QStringLiteral("resetting the database"));
  removeLegacyRealmFiles();
}

}  // namespace quorvel
