/*
 * Greets a newly registered user and logs the registration. On attaching, the current user is
 * fetched: one who already has a first name is sent on to AllRoute, while for others two analytics
 * events are started unless an earlier visit did so. Two marks guard against repeats, one on the
 * route entry and one in the stored configuration. The start action does not wait for this work.
 */
#include "features/account/register4_welcome_state.h"

#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "data/services/analytics_service.h"
#include "features/account/account_auth.h"
#include "features/account/sign_up_config.h"
#include "env/app_state_providers.h"
#include "core/router/stack_router.h"
#include "env/navigation/app_routes.h"

#include <QJsonObject>

namespace quorvel {

Register4WelcomeState::Register4WelcomeState(QObject* parent) : AccountPageState(parent) {}

void Register4WelcomeState::onAttached() {
  // Failures reach the error guard; the page stays and Start still works.
  core::unawaited(welcomeOnMount(), QStringLiteral("Register4WelcomePage: "));
}

void Register4WelcomeState::start() { open(QStringLiteral("RegisterStep1Route")); }

QCoro::Task<void> Register4WelcomeState::welcomeOnMount() {
  core::ProviderContainer* container = this->container();
  if (!container) co_return;
  // Router and route are taken before the first wait and held as guarded pointers, since either
  // may be gone once the user has been fetched.
  QPointer<core::StackRouter> router = this->router();
  const QPointer<core::RouteNode> route = routeNode();
  try {
    const auto service = currentAuthService(*container);
    auto fetch = service->fetchCurrentUser();
    const UserModel user = co_await std::move(fetch);
    if (!user.firstName().isEmpty()) {
      if (router) {
        QList<core::RouteValue> home;
        home.append(AllRoute());
        auto replace = router->replaceAll(std::move(home));
        co_await std::move(replace);
      }
      co_return;
    }
    static constexpr char kEventsStarted[] = "entry_eventsStarted";
    // The mark sits on the route entry, so a page attached anew to the same entry does not start
    // the events again. It is set before the next wait; otherwise a second run could pass this
    // check while the first is still reading. It also stays after a failure, so this entry does
    // not retry.
    if (!router || !route || !routeOnStack(*router, *route) || route->property(kEventsStarted).toBool()) co_return;
    route->setProperty(kEventsStarted, true);
    auto read = readConfigValue(*container, kWelcomeAnalyticsFired);
    const std::optional<QString> fired = co_await std::move(read);
    // Any stored value counts as already logged, not just "true".
    if (fired) co_return;
    std::optional<QString> method = container->read(signUpMethodProvider);
    if (!method) {
      core::debugPrint(QStringLiteral(
          "Register4WelcomePage: signUpMethodProvider was null at welcome mount, defaulting to channel code"));
      method = QStringLiteral("channel code");
    }
    const QJsonObject parameters{{QStringLiteral("sign_up_method"), *method}};
    const auto analytics = container->read(analyticsServiceProvider);
    // Both events are started without waiting, so the mark stored below says that they were
    // started, not that they arrived.
    core::unawaited(analytics->logEvent(QStringLiteral("NEW_USER_REGISTERED"),
                                        QStringLiteral("completed registration and reached the welcome screen"),
                                        parameters),
                    QStringLiteral("Register4WelcomePage: "));
    core::unawaited(analytics->logEvent(QStringLiteral("WELCOME_SCREEN_VIEWED"),
                                        QStringLiteral("viewed the post-registration welcome screen"), parameters),
                    QStringLiteral("Register4WelcomePage: "));
    auto write = writeConfigValue(*container, kWelcomeAnalyticsFired, QStringLiteral("true"));
    co_await std::move(write);
  } catch (...) {
    passToErrorGuard(std::current_exception());
  }
}

}  // namespace quorvel
