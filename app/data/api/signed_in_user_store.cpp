/*
 * Caches users in a list and publishes the whole list after each upsert or clear.
 * userStreamProvider maps those lists to their first row, so a watcher sees one user or none.
 */
#include "data/api/signed_in_user_store.h"

#include "core/reactive/stream_controller.h"

namespace quorvel {

QCoro::Task<void> MemorySignedInUserStore::upsertUser(UserModel user) {
  bool replaced = false;
  for (auto& row : rows_) {
    if (row.id() == user.id()) {
      row = user;
      replaced = true;
    }
  }
  if (!replaced) rows_.append(user);
  // Emitted even when the row was replaced by an equal one.
  changes_->add(rows_);
  co_return;
}

core::Stream<QList<UserModel>> MemorySignedInUserStore::watchUsers() {
  // The current rows go first, so a new listener needn't wait for a change.
  return changes_->stream().startWith(rows_);
}

void MemorySignedInUserStore::clear() {
  rows_.clear();
  changes_->add(rows_);
}

const core::Provider<std::shared_ptr<SignedInUserStore>> signedInUserStoreProvider(
    QStringLiteral("signedInUserStoreProvider"),
    [](const core::Ref&) -> std::shared_ptr<SignedInUserStore> { return std::make_shared<MemorySignedInUserStore>(); },
    {.keepAlive = true});

std::optional<UserModel> firstUserModelOrNull(const QList<UserModel>& rows) {
  if (rows.isEmpty()) return std::nullopt;
  // An update keeps its row's place: with users 1 and 2 stored, upserting 2 still gives 1 here.
  return rows.first();
}

const core::StreamProvider<std::optional<UserModel>> userStreamProvider(
    QStringLiteral("userStreamProvider"), [](const core::Ref& ref) {
      std::shared_ptr<SignedInUserStore> store = ref.watch(signedInUserStoreProvider);
      return store->watchUsers().map([](const QList<UserModel>& rows) { return firstUserModelOrNull(rows); });
    });

}  // namespace quorvel
