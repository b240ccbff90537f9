// The route guard over the application's real sign-in state: the token in a
// secure store, the signed-in user cached in the encrypted main database, and the auth
// service loading the user from the local backend over loopback.
#include "core/storage/memory_secure_storage.h"
#include "data/api/database_reset.h"
#include "data/api/route_navigator.h"
#include "data/api/user_notifier.h"
#include "data/database/app_database.h"
#include "data/database/drift_database_provider.h"
#include "data/database/user_profile_dao.h"
#include "data/services/sign_out_steps.h"
#include "devserver/dev_server.h"
#include "devserver/http_request.h"
#include "devserver/http_response.h"
#include "env/app_config.h"
#include "env/app_state_providers.h"
#include "env/navigation/router_provider.h"
#include "env/device_providers.h"
#include "support/task_result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace quorvel;
using devserver::HttpRequest;
using devserver::HttpResponse;

namespace {

// Sign-out completes without touching database files, since both resets finish at once.
class NoDatabaseReset final : public DatabaseReset {
 public:
  QCoro::Task<void> resetAppDatabase() override { co_return; }
  QCoro::Task<void> resetMessagingDatabase() override { co_return; }
};

// A finished task that stands in for the asynchronous sign-out steps.
QCoro::Task<void> nothing() { co_return; }

// Builds the user inside a "data" object, with full_name derived from the argument: "Ada" gives
// "Ada Lovelace".
HttpResponse userAnswer(const QString& firstName) {
  return HttpResponse::json(QJsonObject{
      {"data", QJsonObject{{"id", "0190a0b0-0000-7000-8000-000000000001"},
                           {"first_name", firstName},
                           {"last_name", "Lovelace"},
                           {"full_name", firstName + " Lovelace"},
                           {"permissions", QJsonArray{}},
                           {"roles", QJsonArray{}}}}});
}

class SignInStateGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler reads the fixture's fields at request time, so a test can change userStatus or
    // serverFirstName after the server has started. A status other than 200 is answered with an
    // empty object.
    server.route("GET", QStringLiteral("/api/auth/user"), [this](const HttpRequest& request) {
      ++userRequests;
      authorization = QString::fromUtf8(request.header("authorization"));
      return userStatus == 200 ? userAnswer(serverFirstName) : HttpResponse::json(QJsonObject{}, userStatus);
    });
    ASSERT_TRUE(server.start());
    // Read after the start succeeded, so the configuration points at the server that is now
    // running.
    const QString base = server.baseUrl().toString();
    appEnv().loadFromString("BASE_URL=" + base + "\nMESSAGING_BASE_URL=\nMESSENGER_BASE_URL=" + base +
                            "\nSUPPORTER_BASE_URL=" + base + "\nMESSAGE_HUB=" + base + "/hub\n");
  }
  void TearDown() override {
    // The container goes first, so its objects are released while the configuration is still
    // loaded and the server member still exists. Clearing the configuration then keeps it from
    // leaking into the next test.
    container.reset();
    appEnv().clear();
  }

  // Builds the container and seeds the user cache. Call cacheUser() before it, because the name is
  // read only here; storage is shared, so the token is seen either way.
  core::ProviderContainer& make() {
    auto steps = std::make_shared<SignOutSteps>();
    steps->stopCloudMessaging = nothing;
    steps->disconnectRealtime = nothing;
    steps->invalidateRealtime = [](core::ProviderContainer&) {};
    steps->clearMessagingViewState = nothing;
    steps->cancelMessageNotifications = nothing;
    steps->temporaryDirectory = [] { return QString(); };
    // The override captures its own shared pointer, so the store does not depend on the fixture's
    // member.
    auto s = storage;
    container = std::make_unique<core::ProviderContainer>(
        std::vector<std::shared_ptr<core::ProviderObserver>>{},
        std::vector<core::Override>{
            secureStorageProvider.overrideWith([s](const core::Ref&) -> std::shared_ptr<core::SecureStorage> { return s; }),
            routeNavigatorProvider.overrideWithValue(std::shared_ptr<RouteNavigator>(std::make_shared<RouteStackNavigator>())),
            databaseResetProvider.overrideWithValue(std::shared_ptr<DatabaseReset>(std::make_shared<NoDatabaseReset>())),
            signOutStepsProvider.overrideWithValue(steps),
            packageInfoProvider.overrideWithValue(PackageInfo{.version = "1.1.9", .buildNumber = "1109"}),
        });
    container->notifier(deviceSizeProvider).set(QSizeF(1280, 800));
    // Tests for presence, not content: cacheUser("") still writes a row, with an empty first name,
    // whereas no call leaves the table without a current user.
    if (cachedFirstName) {
      // Opened through the container just created, so the row lands in the database that the guard
      // will read.
      const std::shared_ptr<AppDatabase> database = openDatabase();
      quorvel::testing::resultOf(database->userProfileDao().saveCurrentUserRow(
          UserModel{.id = "u1", .firstName = *cachedFirstName}.toUsersCompanion()));
    }
    return *container;
  }

  // Uses the key that the sign-in state reads; the value returns in the request header as "Bearer
  // stored-token".
  void storeToken() { quorvel::testing::resultOf(storage->write("token", "stored-token")); }
  // Written into the users table once the container has opened the database.
  void cacheUser(const QString& firstName) { cachedFirstName = firstName; }
  // Needs make() to have run, since it goes through the container's provider.
  std::shared_ptr<AppDatabase> openDatabase() {
    return quorvel::testing::resultOf(container->future(driftDatabaseProvider));
  }
  QList<UsersTableData> userRows() {
    return quorvel::testing::resultOf(openDatabase()->userProfileDao().get<UsersTableData>());
  }
  bool start() { return quorvel::testing::resultOf(container->read(routerProvider)->start()); }
  QStringList shown() { return container->read(routerProvider)->describe(); }

  devserver::DevServer server;
  std::shared_ptr<core::MemorySecureStorage> storage = std::make_shared<core::MemorySecureStorage>();
  std::optional<QString> cachedFirstName;
  // Held by pointer so that it can be built after the test's preparation and dropped before the
  // fixture ends.
  std::unique_ptr<core::ProviderContainer> container;
  int userStatus = 200;
  QString serverFirstName = "Ada";
  int userRequests = 0;
  QString authorization;
};

}  // namespace

TEST_F(SignInStateGuardTest, WithoutATokenTheLandingPageShows) {
  make();
  ASSERT_TRUE(start());
  EXPECT_EQ(shown(), QStringList{"LandingRoute"});
  EXPECT_EQ(userRequests, 0);
}

// Zero requests show that the cached row alone decided the route, and the token is still stored
// afterwards.
TEST_F(SignInStateGuardTest, AStoredTokenAndACachedUserOpenTheFeed) {
  storeToken();
  cacheUser("Ada");
  make();
  ASSERT_TRUE(start());
  EXPECT_EQ(shown(), QStringList{"DashboardRoute > HomeRoute > AllRoute"});
  EXPECT_EQ(userRequests, 0);
  EXPECT_TRUE(storage->values().contains("token"));
}

// The row exists but its first name is empty, which counts as an unfinished registration rather
// than a missing user.
TEST_F(SignInStateGuardTest, ACachedUserWithoutFirstNameGoesToTheWelcomeStep) {
  storeToken();
  cacheUser("");
  make();
  ASSERT_TRUE(start());
  EXPECT_EQ(shown(), QStringList{"RegisterRoute > Register4WelcomeRoute"});
}

// No row is seeded, so the guard loads the user once with the stored token. The final row check
// shows that the answer was also saved in the database.
TEST_F(SignInStateGuardTest, ATokenWithoutCachedUserLoadsItFromTheServer) {
  storeToken();
  make();
  ASSERT_TRUE(start());
  EXPECT_EQ(userRequests, 1);
  EXPECT_EQ(authorization, "Bearer stored-token");
  EXPECT_EQ(shown(), QStringList{"DashboardRoute > HomeRoute > AllRoute"});
  const QList<UsersTableData> rows = userRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first().firstName, "Ada");
}

TEST_F(SignInStateGuardTest, AFailedUserLoadSignsOutToTheLandingPage) {
  for (int status : {503, 500}) {
    SCOPED_TRACE(status);
    userStatus = status;
    // Stored again in each round, because the sign-out of the previous round removed it.
    storeToken();
    make();
    EXPECT_FALSE(start());  // the guarded navigation is left unanswered
    EXPECT_EQ(shown(), QStringList{"LandingRoute"});
    EXPECT_FALSE(storage->values().contains("token"));
    // Ends this round's container before the next make(). Assigning over it would build the new
    // one while the old one was still alive.
    container.reset();
  }
}
