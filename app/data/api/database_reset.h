#pragma once

#include "core/providers/providers.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// Empties the local databases after a sign-out. Both operations complete
// normally in every case; failures are logged by the implementation.
class DatabaseReset {
 public:
  virtual ~DatabaseReset() = default;
  virtual QCoro::Task<void> resetAppDatabase() = 0;
  virtual QCoro::Task<void> resetMessagingDatabase() = 0;
};

// The resets of this application's databases, over the provider container
// that holds them: the main database is closed, its files deleted and its
// provider invalidated; the messaging database likewise, with the staged
// messaging attachments.
class ContainerDatabaseReset final : public DatabaseReset {
 public:
  explicit ContainerDatabaseReset(core::ProviderContainer& container) : container_(container) {}
  QCoro::Task<void> resetAppDatabase() override;
  QCoro::Task<void> resetMessagingDatabase() override;

 private:
  core::ProviderContainer& container_;
};

// Deletes the messaging database's files ("messaging_drift_db" in their
// name) and the "messaging_attachments" folder of the given directory;
// failures are logged, never thrown.
void deleteMessagingDatabaseFiles(const QString& directory);

// The reset of the databases of this application (kept alive).
extern const core::Provider<std::shared_ptr<DatabaseReset>> databaseResetProvider;

}  // namespace quorvel
