// The navigation the API layer asks for reaches the application's router.

#include "core/storage/memory_secure_storage.h"
#include "data/api/route_navigator.h"
#include "env/navigation/router_provider.h"
#include "env/device_providers.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Takes the API layer's navigator and the application's router from one container and checks that
// calls on the first change the stack of the second. A replace leaves a single route and a push
// adds one on top. The current route is waited for before the stack size is read, because the
// change may need the event loop to run first.
TEST(AppRouterNavigation, UpdateMaintenanceAndLandingPagesReachTheRouter) {
  core::ProviderContainer c({}, {secureStorageProvider.overrideWithValue(
                                    std::shared_ptr<core::SecureStorage>(std::make_shared<core::MemorySecureStorage>()))});
  const auto navigator = c.read(routeNavigatorProvider);
  const auto router = c.read(routerProvider);

  navigator->replaceAll(QStringLiteral("UpdateRoute"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("UpdateRoute"); }, 5000))
      << router->describe().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(router->stack().size(), 1);

  navigator->push(QStringLiteral("MaintenanceRoute"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("MaintenanceRoute"); }, 5000))
      << router->describe().join(QLatin1Char('\n')).toStdString();
  // The pushed page lies on top of UpdateRoute, which stays below it.
  EXPECT_EQ(router->stack().size(), 2);

  // Replacing has to clear both routes now on the stack, not just the top one.
  navigator->replaceAll(QStringLiteral("LandingRoute"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("LandingRoute"); }, 5000))
      << router->describe().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(router->stack().size(), 1);
}

}  // namespace
}  // namespace quorvel
