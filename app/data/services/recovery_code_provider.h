#pragma once

#include "core/providers/providers.h"
#include "data/models/recovery_code_model.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// A member's current recovery code (moderators with
// `generate_recovery_code`): loaded on first read; generating a new one shows
// loading (the old code dropped) and then the new code, or the error when the
// server refuses, so the page never keeps loading.
class RecoveryCodeNotifier final : public core::AsyncNotifier<RecoveryCodeModel> {
 public:
  explicit RecoveryCodeNotifier(QString profileId) : profileId_(std::move(profileId)) {}
  ~RecoveryCodeNotifier() override { *alive_ = false; }
  QCoro::Task<RecoveryCodeModel> build() override;
  QCoro::Task<void> generateRecoveryCode();

 private:
  QString profileId_;
  // False once the provider has let the notifier go (the page closed while a
  // code was being made).
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

extern const core::ProviderFamily<QString, core::AsyncNotifierProvider<RecoveryCodeNotifier>> recoveryCodeProvider;

}  // namespace quorvel
