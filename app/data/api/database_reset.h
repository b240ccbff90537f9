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

// The reset of the databases of this application (kept alive).
extern const core::Provider<std::shared_ptr<DatabaseReset>> databaseResetProvider;

}  // namespace quorvel
