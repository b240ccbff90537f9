#pragma once

#include "core/providers/providers.h"
#include "data/models/user_model.h"

#include <optional>

namespace quorvel {

// The signed-in user in memory; none after every creation.
class UserNotifier final : public core::Notifier<std::optional<UserModel>> {
 public:
  std::optional<UserModel> build() override { return std::nullopt; }
  // Sets the user; with crash reporting on, also the crash-report user (its
  // id only), or clears it for none.
  void setUser(std::optional<UserModel> user);
};

extern const core::NotifierProvider<UserNotifier> userProvider;

// The cached signed-in user: the first row of the `users` table of the main
// database, none while the table is empty; follows the table.
extern const core::StreamProvider<std::optional<UserModel>> userStreamProvider;

// The crash-report user becomes a record with only this id.
void setCrashReportUserId(const QString& id);

}  // namespace quorvel
