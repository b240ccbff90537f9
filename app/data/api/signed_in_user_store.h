#pragma once

#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "core/reactive/stream_controller.h"
#include "data/models/user_model.h"

#include <QCoroTask>
#include <QList>

#include <memory>
#include <optional>

namespace quorvel {

// Where the signed-in user is cached: the `users` table of the main database.
class SignedInUserStore {
 public:
  virtual ~SignedInUserStore() = default;
  // Inserts the user, or updates the row with the same id (all columns).
  virtual QCoro::Task<void> upsertUser(UserModel user) = 0;
  // Every row of the table, now and after every change.
  virtual core::Stream<QList<UserModel>> watchUsers() = 0;
};

// Rows kept in memory, in insertion order; stands in for the table until the
// database store is registered, and serves tests.
class MemorySignedInUserStore final : public SignedInUserStore {
 public:
  QCoro::Task<void> upsertUser(UserModel user) override;
  core::Stream<QList<UserModel>> watchUsers() override;
  const QList<UserModel>& rows() const { return rows_; }
  void clear();

 private:
  QList<UserModel> rows_;
  std::shared_ptr<core::StreamController<QList<UserModel>>> changes_ =
      std::make_shared<core::StreamController<QList<UserModel>>>();
};

extern const core::Provider<std::shared_ptr<SignedInUserStore>> signedInUserStoreProvider;

// None for no rows, else the user of the first row.
std::optional<UserModel> firstUserModelOrNull(const QList<UserModel>& rows);

// The cached signed-in user, following the table.
extern const core::StreamProvider<std::optional<UserModel>> userStreamProvider;

}  // namespace quorvel
