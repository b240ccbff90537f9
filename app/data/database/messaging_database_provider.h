#pragma once

#include "core/providers/providers.h"
#include "core/storage/secure_storage.h"
#include "data/database/messaging_database.h"

#include <memory>

namespace quorvel {

class MessagingDao;
class MessagingLocalRepository;

// Builds the messaging database object over the key the main database uses
// (`drift_db_key`; a stored key that is not 44 characters of URL-safe base64
// counts as absent and a new one is made and stored). The file opens at the
// first statement.
class MessagingDatabaseNotifier final : public core::AsyncNotifier<std::shared_ptr<MessagingDatabase>> {
 public:
  QCoro::Task<std::shared_ptr<MessagingDatabase>> build() override;

  // Closes the database, deletes its files and the attachment folder (the
  // key stays) and invalidates the provider, so that the next read opens a
  // new, empty database. Never fails: each step logs its own failure.
  QCoro::Task<void> resetMessagingDatabase();

 private:
  std::shared_ptr<core::SecureStorage> storage_;
};

// The open messaging database, kept alive for the whole run.
extern const core::AsyncNotifierProvider<MessagingDatabaseNotifier> messagingDriftDatabaseProvider;

// The DAO of the current messaging database. A state error while the
// database is still being built; the build's error when it failed.
extern const core::Provider<std::shared_ptr<MessagingDao>> messagingDaoProvider;
extern const core::Provider<std::shared_ptr<MessagingLocalRepository>> messagingLocalRepositoryProvider;

// The path of the messaging database in a folder.
QString messagingDatabasePath(const QString& directory);

// Reads the key, or makes and stores a new one when none well formed is stored.
QCoro::Task<QString> readOrCreateMessagingKey(core::SecureStorage& storage);

// The reset of the sign-out, through the container's provider. Never fails.
QCoro::Task<void> resetMessagingDatabase(core::ProviderContainer& container);

}  // namespace quorvel
