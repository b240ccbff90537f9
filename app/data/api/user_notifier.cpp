/*
 * Holds the signed-in user in memory and passes its id to crash reporting. Separately,
 * userStreamProvider follows the stored row through the DAO; setUser writes nothing to the
 * database.
 */
#include "data/api/user_notifier.h"

#include "core/crash/crash_reporter.h"
#include "data/database/drift_database_provider.h"
#include "data/database/user_profile_dao.h"
#include "env/app_config.h"
#include "env/crash_reporting.h"

namespace quorvel {

const core::NotifierProvider<UserNotifier> userProvider(QStringLiteral("userProvider"));

const core::StreamProvider<std::optional<UserModel>> userStreamProvider(
    QStringLiteral("userStreamProvider"), [](const core::Ref& ref) {
      const std::shared_ptr<UserProfileDao> dao = ref.watch(userProfileDaoProvider);
      return dao->watchCurrentUserRow().map(
          [](const QList<UsersTableData>& rows) { return firstUserModelOrNull(rows); });
    });

void setCrashReportUserId(const QString& id) {
  // Does nothing when no reporter exists.
  if (auto* reporter = core::CrashReporter::instance()) reporter->setUser(id, QString());
}

void UserNotifier::setUser(std::optional<UserModel> user) {
  bool sentry = false;
  // A configuration that throws counts as crash reporting off, so the user is still set.
  try {
    sentry = appConfig().sentryEnabled();
  } catch (...) {
  }
  if (sentry) {
    if (user) {
      setCrashReportUserId(user->id());
    } else {
      clearSentryUser();
    }
  }
  // Comes last because it moves the user, whose id is read above.
  setState(std::move(user));
}

}  // namespace quorvel
