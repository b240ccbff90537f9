#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/api/route_navigator.h"
#include "data/models/recovery_code_model.h"
#include "data/models/user_model.h"
#include "data/services/analytics_service.h"
#include "data/services/sign_out_steps.h"

#include <memory>
#include <optional>

namespace quorvel {

class TokenNotifier;
class DatabaseReset;

// Every operation on the signed-in state of the account: SMS codes, sign-in
// and registration (storing the returned token), loading the signed-in user,
// recovery codes and the ordered sign-out. It keeps no state of its own.
class AuthService {
 public:
  struct Parts {
    std::shared_ptr<AnalyticsService> analytics;
    std::shared_ptr<core::HttpClient> client;
    // The container of the service's providers: the token and the sign-in
    // flag are written through it, so a write after the service was rebuilt
    // (storing a token rebuilds it) still reaches the current state.
    core::ProviderContainer* container = nullptr;
    std::shared_ptr<RouteNavigator> navigator;
    std::shared_ptr<DatabaseReset> databases;
    std::shared_ptr<SignOutSteps> steps;
    std::optional<core::Ref> ref;
  };

  explicit AuthService(Parts parts) : parts_(std::move(parts)) {}

  QCoro::Task<core::HttpReply> requestSignInCode(QString dialCode, QString phone);
  QCoro::Task<core::HttpReply> signIn(QString dialCode, QString phone, QString code);
  QCoro::Task<core::HttpReply> requestRegisterCode(QString dialCode, QString phone);
  QCoro::Task<core::HttpReply> registerUser(std::optional<QString> channelCode, QString dialCode,
                                            std::optional<QString> inviteCode, QString phone, QString smsCode);
  QCoro::Task<UserModel> fetchCurrentUser();
  QCoro::Task<RecoveryCodeModel> getRecoveryCode(QString profileId);
  QCoro::Task<RecoveryCodeModel> createRecoveryCode(QString profileId);
  QCoro::Task<void> saveToken(QString token);
  // Never fails: each failing step logs one line and the next step runs.
  QCoro::Task<void> signOut();

  // Status 403 with "error_code" "account_disabled".
  static bool isAccountDisabled(int status, const QJsonValue& body);

 private:
  // Every operation copies the parts it needs before its first wait: the
  // service may be rebuilt (and released) while a request is under way.
  Parts parts_;
};

extern const core::Provider<std::shared_ptr<AuthService>> authServiceProvider;

// "+44" numbers lose one leading "0" (the trunk prefix) before registration.
QString applyUkTrunkRule(const QString& dialCode, const QString& phone);

}  // namespace quorvel
