/*
 * Wires the messaging store into the provider container: key, database, DAO and repository, each
 * built from the one before. The DAO provider watches the database provider and the repository
 * provider watches the DAO, so invalidating the database replaces the whole chain. A reset depends
 * on its order, which is close, delete, then invalidate.
 */
#include "data/database/messaging_database_provider.h"

#include "core/log/log.h"
#include "data/api/database_reset.h"
#include "data/database/drift_database_provider.h"
#include "data/database/main_database_opener.h"
#include "data/database/messaging_dao.h"
#include "data/database/messaging_local_repository.h"
#include "env/device_providers.h"

#include <QDir>

namespace quorvel {

QString messagingDatabasePath(const QString& directory) {
  return QDir(directory).filePath(QString::fromLatin1(MessagingDatabase::kFileName));
}

// The storage is taken by reference and used across suspensions, so the caller must keep it alive
// until the task ends.
QCoro::Task<QString> readOrCreateMessagingKey(core::SecureStorage& storage) {
  auto reading = storage.read(QString::fromLatin1(MainDatabaseOpener::kKeyName));
  const std::optional<QString> stored = co_await std::move(reading);
  if (stored && MainDatabaseOpener::isWellFormedKey(*stored)) co_return *stored;
  const QString key = MainDatabaseOpener::generateKey();
  auto writing = storage.write(QString::fromLatin1(MainDatabaseOpener::kKeyName), key);
  // The key is handed out after the write has finished, so no database is keyed with a value that
  // is not stored yet.
  co_await std::move(writing);
  co_return key;
}

QCoro::Task<std::shared_ptr<MessagingDatabase>> MessagingDatabaseNotifier::build() {
  if (!storage_) storage_ = ref().read(secureStorageProvider);
  // This copy lives in the coroutine frame and keeps the storage alive while the key is being
  // read.
  const std::shared_ptr<core::SecureStorage> storage = storage_;
  auto reading = readOrCreateMessagingKey(*storage);
  const QString key = co_await std::move(reading);
  // A database no longer referenced closes itself (its destructor finishes
  // the statements issued and joins the worker).
  co_return std::make_shared<MessagingDatabase>(messagingDatabasePath(applicationSupportDirectory()), key.toLatin1());
}

QCoro::Task<void> MessagingDatabaseNotifier::resetMessagingDatabase() {
  std::shared_ptr<MessagingDatabase> current;
  // The database and the ref are taken before the first suspension. Without a current value there
  // is nothing to close and the files are deleted directly.
  if (const auto& value = state().valueOrNull()) current = *value;
  const core::Ref self = ref();
  if (current) {
    // A failed close is logged and does not stop the deletion.
    try {
      auto closing = current->close();
      co_await std::move(closing);
    } catch (...) {
      core::debugPrint(QStringLiteral("Error closing messaging database: ") +
                       core::errorText(std::current_exception()));
    }
  }
  deleteMessagingDatabaseFiles(applicationSupportDirectory());
  // Comes last, so that a rebuilt database cannot open files that are about to be deleted. The
  // notifier may have gone during the close, hence the check.
  if (self.mounted()) self.invalidateSelf();
}

const core::AsyncNotifierProvider<MessagingDatabaseNotifier> messagingDriftDatabaseProvider(
    QStringLiteral("messagingDriftDatabaseProvider"), {.keepAlive = true, .retry = false});

QCoro::Task<void> resetMessagingDatabase(core::ProviderContainer& container) {
  try {
    auto task = container.notifier(messagingDriftDatabaseProvider).resetMessagingDatabase();
    co_await std::move(task);
  } catch (...) {
    core::debugPrint(QStringLiteral("Error resetting messaging database: ") +
                     core::errorText(std::current_exception()));
    // The same last two steps without the notifier, for when it cannot be obtained or its reset
    // throws.
    deleteMessagingDatabaseFiles(applicationSupportDirectory());
    container.invalidate(messagingDriftDatabaseProvider);
  }
}

const core::Provider<std::shared_ptr<MessagingDao>> messagingDaoProvider(
    QStringLiteral("messagingDaoProvider"),
    [](const core::Ref& ref) -> std::shared_ptr<MessagingDao> {
      const auto value = ref.watch(messagingDriftDatabaseProvider);
      std::shared_ptr<MessagingDatabase> database;
      // A state that carries both a value and an error takes the other branch, so the error wins
      // over an older value.
      if (value.hasValue() && !value.hasError()) {
        database = *value.valueOrNull();
      } else {
        database = value.value();  // rethrows the error, or fails while still building
      }
      // Shares ownership of the database while pointing at its DAO: whoever holds the DAO keeps
      // the database alive.
      return std::shared_ptr<MessagingDao>(database, &database->messagingDao());
    },
    {.retry = false});

const core::Provider<std::shared_ptr<MessagingLocalRepository>> messagingLocalRepositoryProvider(
    QStringLiteral("messagingLocalRepositoryProvider"),
    [](const core::Ref& ref) -> std::shared_ptr<MessagingLocalRepository> {
      return std::make_shared<MessagingLocalRepository>(ref.watch(messagingDaoProvider));
    },
    {.retry = false});

}  // namespace quorvel
