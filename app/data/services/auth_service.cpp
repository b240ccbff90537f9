/*
 * Signs members in by SMS code, registers them, loads their user record and recovery codes, and
 * signs them out. A successful sign-in or registration takes the access token from the reply and
 * stores it through the token notifier, which can rebuild this service. For that reason the
 * coroutines copy what they need out of parts_ before their first wait and use only those copies
 * afterwards. Sign-out undoes the session step by step and carries on when a guarded step fails.
 */
#include "data/services/auth_service.h"

#include "core/http/http_request_options.h"
#include "core/log/log.h"
#include "core/value/value_json.h"
#include "data/api/api_client.h"
#include "data/api/database_reset.h"
#include "data/api/token_notifier.h"
#include "data/api/user_notifier.h"
#include "data/database/drift_database_provider.h"
#include "data/database/user_profile_dao.h"
#include "env/app_state_providers.h"
#include "env/crash_reporting.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel {

const core::Provider<std::shared_ptr<AuthService>> authServiceProvider(
    QStringLiteral("authServiceProvider"), [](const core::Ref& ref) {
      // A change of the watched analytics or client rebuilds the service; the navigator, the
      // database reset and the steps are only read, so changes to them do not.
      return std::make_shared<AuthService>(AuthService::Parts{
          .analytics = ref.watch(analyticsServiceProvider),
          .client = ref.watch(apiClientProvider),
          .container = &ref.container(),
          .navigator = ref.read(routeNavigatorProvider),
          .databases = ref.read(databaseResetProvider),
          .steps = ref.read(signOutStepsProvider),
          .ref = ref,
      });
    });

namespace {

QString errorLine(const std::exception_ptr& error) { return core::errorText(error); }

QString accessTokenOf(const core::HttpReply& reply) {
  // A missing level reads as an empty object in Qt, so a reply without "data" or without the token
  // ends at the same check and throws instead of storing an empty token.
  const QJsonValue token = reply.data.toObject().value(QLatin1String("data")).toObject().value(
      QLatin1String("access_token"));
  if (!token.isString()) throw core::JsonError(QStringLiteral("data.access_token: expected a text"));
  return token.toString();
}

// The second argument only names the answer in the error, as in "user.data: expected an object".
QJsonObject dataObject(const core::HttpReply& reply, const char* what) {
  const QJsonValue data = reply.data.toObject().value(QLatin1String("data"));
  if (!data.isObject()) throw core::JsonError(QString::fromLatin1(what) + QStringLiteral(".data: expected an object"));
  return data.toObject();
}

// Removes the contents but keeps the directory itself; a path that does not exist is left alone.
void emptyDirectory(const QString& path) {
  QDir directory(path);
  if (!directory.exists()) return;
  // Hidden and system entries are not listed unless asked for. Leaving out "." and ".." is
  // essential, since the recursive removal below would otherwise reach the directory itself and
  // its parent.
  const QFileInfoList entries =
      directory.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    // One entry that cannot go does not stop the others.
    if (entry.isDir() && !entry.isSymLink()) {
      // Only real directories are removed recursively. A link to a directory takes the other
      // branch, so the files it points to are not touched.
      QDir(entry.absoluteFilePath()).removeRecursively();
    } else {
      QFile::remove(entry.absoluteFilePath());
    }
  }
}

// Bodies are built outside the coroutines (g++ 12 cannot keep a braced list
// in a coroutine frame).
QJsonObject phoneBody(const QString& dialCode, const QString& phone) {
  QJsonObject body;
  body.insert(QStringLiteral("country_code"), dialCode);
  body.insert(QStringLiteral("phone"), phone);
  return body;
}

QJsonObject signInBody(const QString& dialCode, const QString& phone, const QString& code) {
  QJsonObject body = phoneBody(dialCode, phone);
  body.insert(QStringLiteral("sign_in_code"), code);
  return body;
}

QJsonObject registerBody(const std::optional<QString>& channelCode, const QString& dialCode,
                         const std::optional<QString>& inviteCode, const QString& phone, const QString& smsCode) {
  QJsonObject body = phoneBody(dialCode, phone);
  body.insert(QStringLiteral("sms_code"), smsCode);
  // A code that was not given is left out of the body rather than sent as null.
  if (inviteCode) body.insert(QStringLiteral("invite_code"), *inviteCode);
  if (channelCode) body.insert(QStringLiteral("channel_code"), *channelCode);
  return body;
}

}  // namespace

// Drops a single leading zero, and only for "+44" written with its plus sign: "07123" becomes
// "7123", while the same number under "+49" stays as it is.
QString applyUkTrunkRule(const QString& dialCode, const QString& phone) {
  if (dialCode == QLatin1String("+44") && phone.startsWith(QLatin1Char('0'))) return phone.mid(1);
  return phone;
}

// The status alone is not enough: a 403 with another error code, or with a body that is not an
// object, does not count as a disabled account.
bool AuthService::isAccountDisabled(int status, const QJsonValue& body) {
  return status == 403 && body.isObject() &&
         body.toObject().value(QLatin1String("error_code")) == QLatin1String("account_disabled");
}

namespace {
// A free function that works on the container alone, so it does not depend on the service, which
// may be replaced while the token is being stored.
QCoro::Task<void> storeToken(core::ProviderContainer* container, QString token) {
  auto task = container->notifier(tokenProvider).setToken(std::move(token));
  co_await std::move(task);
}
}  // namespace

QCoro::Task<void> AuthService::saveToken(QString token) {
  auto task = storeToken(parts_.container, std::move(token));
  co_await std::move(task);
}

QCoro::Task<core::HttpReply> AuthService::requestSignInCode(QString dialCode, QString phone) {
  auto client = parts_.client;
  co_return co_await client->post(QStringLiteral("/api/auth/sms/sign-in/code"), QJsonValue(phoneBody(dialCode, phone)));
}

QCoro::Task<core::HttpReply> AuthService::signIn(QString dialCode, QString phone, QString code) {
  // Both locals are taken before the first wait, because the container is used again after the
  // token has been stored.
  auto client = parts_.client;
  core::ProviderContainer* container = parts_.container;
  core::HttpReply reply =
      co_await client->post(QStringLiteral("/api/auth/sms/sign-in"), QJsonValue(signInBody(dialCode, phone, code)));
  // A reply without a token throws here, before anything is stored and before the sign-in is
  // marked for tracking.
  auto store = storeToken(container, accessTokenOf(reply));
  co_await std::move(store);
  container->notifier(trackSignInProvider).set(true);
  co_return reply;
}

QCoro::Task<core::HttpReply> AuthService::requestRegisterCode(QString dialCode, QString phone) {
  auto client = parts_.client;
  co_return co_await client->post(QStringLiteral("/api/auth/sms/register/code"),
                                  QJsonValue(phoneBody(dialCode, applyUkTrunkRule(dialCode, phone))));
}

QCoro::Task<core::HttpReply> AuthService::registerUser(std::optional<QString> channelCode, QString dialCode,
                                                       std::optional<QString> inviteCode, QString phone,
                                                       QString smsCode) {
  // Applies the same trunk rule as requestRegisterCode, so that the code is checked against the
  // number it was requested for.
  const QJsonObject body =
      registerBody(channelCode, dialCode, inviteCode, applyUkTrunkRule(dialCode, phone), smsCode);
  auto client = parts_.client;
  core::ProviderContainer* container = parts_.container;
  core::HttpReply reply = co_await client->post(QStringLiteral("/api/auth/sms/register"), QJsonValue(body));
  // An answer without a body stores nothing.
  if (!reply.data.isNull()) {
    // A body that is present but has no token still fails the registration call.
    auto store = storeToken(container, accessTokenOf(reply));
    co_await std::move(store);
  }
  co_return reply;
}

QCoro::Task<UserModel> AuthService::fetchCurrentUser() {
  auto client = parts_.client;
  core::ProviderContainer* container = parts_.container;
  // Copied so that the mounted check at the end does not go through a service that may be gone by
  // then.
  std::optional<core::Ref> ref = parts_.ref;
  const core::HttpReply reply = co_await client->get(QStringLiteral("/api/auth/user"));
  // A bad answer fails here, before anything is written.
  const UserModel user = UserModel::fromJson(dataObject(reply, "user"));
  // The row goes to the open main database (waiting for it while it opens).
  auto open = container->future(driftDatabaseProvider);
  // Only the wait matters here, not the result: the DAO is read once the database is open. If
  // opening fails, the error goes to the caller and no user is saved.
  co_await std::move(open);
  const std::shared_ptr<UserProfileDao> users = container->read(userProfileDaoProvider);
  // The row is written before the notifier is set, so a failed write leaves the user held in
  // memory unchanged.
  auto save = users->saveCurrentUserRow(user.toUsersCompanion());
  co_await std::move(save);
  // Only while this service is current; the row reaches the user stream anyway.
  if (ref && ref->mounted()) container->notifier(userProvider).setUser(user);
  co_return user;
}

QCoro::Task<RecoveryCodeModel> AuthService::getRecoveryCode(QString profileId) {
  auto client = parts_.client;
  const core::HttpReply reply =
      co_await client->get(QStringLiteral("/api/recovery-codes/") + core::pathSegment(profileId));
  co_return RecoveryCodeModel::fromJson(dataObject(reply, "recovery code"));
}

// Uses the path of getRecoveryCode with a POST that has no body; both read the code from the
// reply's "data" object.
QCoro::Task<RecoveryCodeModel> AuthService::createRecoveryCode(QString profileId) {
  auto client = parts_.client;
  const core::HttpReply reply =
      co_await client->post(QStringLiteral("/api/recovery-codes/") + core::pathSegment(profileId));
  co_return RecoveryCodeModel::fromJson(dataObject(reply, "recovery code"));
}

// The order matters: the analytics event and the shutdown of messaging and realtime run while the
// token is still stored, then the token goes, the landing page replaces the open screens, and only
// then is local data cleared. Each guarded step has its own try block, so a failed one does not
// keep the later ones from running.
QCoro::Task<void> AuthService::signOut() {
  // The parts are copied: storing or removing the token rebuilds this
  // service, and the steps must still run to the end.
  Parts parts = parts_;
  // Does nothing for a null error, so it can follow each step whether or not that step failed.
  auto guarded = [](const QString& prefix, std::exception_ptr error) {
    if (error) core::debugPrint(prefix + errorLine(error));
  };
  // Carries an error out of its catch block. The std::exchange after each step sets it back to
  // null; without that, one failure would be logged again under the prefix of each later step.
  std::exception_ptr failure;

  try {
    co_await parts.analytics->logSignOut();
  } catch (...) {
    failure = std::current_exception();
  }
  guarded(QStringLiteral("Error signing out of analytics: "), std::exchange(failure, nullptr));

  clearSentryUser();  // only when crash reporting is on; not awaited

  try {
    co_await parts.steps->stopCloudMessaging();
  } catch (...) {
    failure = std::current_exception();
  }
  guarded(QStringLiteral("Error stopping cloud messaging services: "), std::exchange(failure, nullptr));

  try {
    co_await parts.steps->disconnectRealtime();
  } catch (...) {
    failure = std::current_exception();
  }
  guarded(QStringLiteral("Error disconnecting from Reverb: "), std::exchange(failure, nullptr));

  try {
    parts.steps->invalidateRealtime(*parts.container);
  } catch (...) {
  }

  // From here on the service may have been replaced, so the remaining steps use the local parts
  // and not parts_.
  try {
    co_await parts.container->notifier(tokenProvider).removeToken();
  } catch (...) {
    failure = std::current_exception();
  }
  guarded(QStringLiteral("Error removing token: "), std::exchange(failure, nullptr));

  try {
    parts.navigator->replaceAll(QStringLiteral("LandingRoute"));
  } catch (...) {
    failure = std::current_exception();
  }
  guarded(QStringLiteral("Error navigating to landing route: "), std::exchange(failure, nullptr));

  // The two databases are reset in separate blocks, so a failure with the main one still lets the
  // messaging one be cleared.
  try {
    co_await parts.databases->resetAppDatabase();
  } catch (...) {
    failure = std::current_exception();
  }
  guarded(QStringLiteral("Error resetting main database: "), std::exchange(failure, nullptr));

  try {
    co_await parts.databases->resetMessagingDatabase();
  } catch (...) {
    failure = std::current_exception();
  }
  guarded(QStringLiteral("Error resetting messaging database: "), std::exchange(failure, nullptr));

  try {
    co_await parts.steps->clearMessagingViewState();
  } catch (...) {
    failure = std::current_exception();
  }
  guarded(QStringLiteral("Error resetting messaging UI state: "), std::exchange(failure, nullptr));

  try {
    co_await parts.steps->cancelMessageNotifications();
  } catch (...) {
    failure = std::current_exception();
  }
  guarded(QStringLiteral("Error clearing messaging notifications: "), std::exchange(failure, nullptr));

  try {
    // The directory function may be unset, which counts as an empty path. That path must be
    // refused, because QDir takes an empty path as the current directory and emptyDirectory would
    // then clear the program's working directory.
    const QString directory = parts.steps->temporaryDirectory ? parts.steps->temporaryDirectory() : QString();
    if (directory.isEmpty()) throw std::runtime_error("no temporary directory");
    emptyDirectory(directory);
  } catch (...) {
    failure = std::current_exception();
  }
  guarded(QStringLiteral("Error deleting temporary directory: "), std::exchange(failure, nullptr));
}

}  // namespace quorvel
