/*
 * Loads a member's recovery code through the auth service and replaces it on request, moving the
 * shown state from loading to the new code or the error. The family keys its notifiers by profile
 * id.
 */
#include "data/services/recovery_code_provider.h"

#include "data/services/auth_service.h"

namespace quorvel {

QCoro::Task<RecoveryCodeModel> RecoveryCodeNotifier::build() {
  std::shared_ptr<AuthService> auth = ref().read(authServiceProvider);
  co_return co_await auth->getRecoveryCode(profileId_);
}

QCoro::Task<void> RecoveryCodeNotifier::generateRecoveryCode() {
  setState(core::AsyncValue<RecoveryCodeModel>::loading());
  std::shared_ptr<AuthService> auth = ref().read(authServiceProvider);
  // This copy of the shared flag outlives the notifier, so it can be tested after the await before
  // any member is touched.
  const std::shared_ptr<bool> alive = alive_;
  try {
    RecoveryCodeModel code = co_await auth->createRecoveryCode(profileId_);
    if (*alive) setData(std::move(code));
  } catch (...) {
    if (*alive) setState(core::AsyncValue<RecoveryCodeModel>::error(std::current_exception()));
    throw;
  }
}

const core::ProviderFamily<QString, core::AsyncNotifierProvider<RecoveryCodeNotifier>> recoveryCodeProvider(
    QStringLiteral("recoveryCodeProvider"), [](const QString& name, const QString& profileId) {
      return std::make_unique<core::AsyncNotifierProvider<RecoveryCodeNotifier>>(
          name, [profileId] { return std::make_unique<RecoveryCodeNotifier>(profileId); });
    });

}  // namespace quorvel
