/*
 * Checks which route opens, is swapped for another or is left unanswered, given a token, a cached
 * first name and a target route, and which screen orientations go with a size and a route. The
 * fixture puts a scripted sign-in source and a recording platform into a provider container; tests
 * set fields on the source, start the router or push a route, then read the route stack and the
 * counters back. The source reaches back into the same container when it signs out, so the
 * container must exist before navigation begins. The last test calls the orientation policy
 * directly, without a router.
 */
#include "core/providers/providers.h"
#include "env/app_state_providers.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/auth_guard_source.h"
#include "shell/routes/app_router.h"
#include "shell/routes/orientation_platform.h"
#include "shell/routes/orientation_policy.h"
#include "shell/routes/app_router.h"
#include "env/navigation/router_provider.h"
#include "shell/routes/app_router.h"
#include "support/task_result.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorvel;

namespace {

// The sign-in state as the guard sees it, set by each case.
class FakeSource final : public AuthGuardSource {
 public:
  // Takes the pointer by reference because the source is built before the container it will use.
  // The address is filled in later and is first needed in signOut().
  explicit FakeSource(core::ProviderContainer*& container) : container_(container) {}
  QCoro::Task<bool> hasToken() override { co_return token; }
  // Members are copied before co_return: g++ 12 moves from a member named there.
  QCoro::Task<std::optional<QString>> cachedUserFirstName() override {
    // Thrown inside a coroutine, so the exception reaches whoever awaits the task, not the plain
    // call.
    if (cacheUnreadable) throw std::runtime_error("database disk image is malformed");
    std::optional<QString> copy = cachedFirstName;
    co_return copy;
  }
  QCoro::Task<QString> fetchCurrentUserFirstName() override {
    // Counted before the possible throw, so failed loads show up in the counter too.
    ++fetches;
    if (!fetchedFirstName) throw std::runtime_error("server unreachable");
    // Fills the cache as a real load would, so the next guard check finds the name and does not
    // fetch again. While cacheUnreadable is set, this has no effect on reads.
    cachedFirstName = fetchedFirstName;
    QString copy = *fetchedFirstName;
    co_return copy;
  }
  QCoro::Task<void> signOut() override {
    ++signOuts;
    // Cleared before the navigation below, so a guard check on the landing route sees a signed-out
    // state instead of trying to load the user again.
    token = false;
    QList<core::RouteValue> landing;
    landing.append(LandingRoute());
    // Replaces the whole stack, which is why the sign-out tests expect exactly one entry,
    // LandingRoute.
    co_await container_->read(routerProvider)->replaceAll(std::move(landing));
  }

  bool token = false;
  bool cacheUnreadable = false;
  // Three states matter: nullopt means no cached user, an empty string means an unfinished
  // registration, and a non-empty name means a complete member.
  std::optional<QString> cachedFirstName;
  // While this is nullopt, fetching fails as an unreachable server would.
  std::optional<QString> fetchedFirstName;
  int fetches = 0;
  int signOuts = 0;

 private:
  core::ProviderContainer*& container_;
};

// Keeps the requests in order instead of applying them, so a test can look at the latest one.
class RecordingPlatform final : public OrientationPlatform {
 public:
  void setPreferredOrientations(const OrientationList& list) override { requests.append(list); }
  QList<OrientationList> requests;
};

const OrientationList kPortrait{DeviceOrientation::portraitUp};
const OrientationList kFree{DeviceOrientation::portraitUp, DeviceOrientation::landscapeLeft,
                            DeviceOrientation::landscapeRight};

class GuardTest : public ::testing::Test {
 protected:
  GuardTest()
      : source(std::make_shared<FakeSource>(containerPtr)),
        platform(std::make_shared<RecordingPlatform>()),
        container({}, {authGuardSourceProvider.overrideWithValue(source),
                       orientationPlatformProvider.overrideWithValue(platform)}) {
    // The source holds a reference to this pointer, so setting it here is enough to connect the
    // two.
    containerPtr = &container;
    // The shorter side is 800, above the 600 limit, so tests start on a large screen unless they
    // set another size.
    container.notifier(deviceSizeProvider).set(QSizeF(1280, 800));
  }

  AppRouter& router() { return *appRouter(container); }
  bool start() { return quorvel::testing::resultOf(router().start()); }
  bool push(core::RouteValue route) { return quorvel::testing::resultOf(router().push(std::move(route))); }

  // Members are initialised in declaration order: this pointer must precede source, and source and
  // platform must precede the container that receives them as overrides. Destruction runs in
  // reverse, so the container goes first.
  core::ProviderContainer* containerPtr = nullptr;
  std::shared_ptr<FakeSource> source;
  std::shared_ptr<RecordingPlatform> platform;
  core::ProviderContainer container;
};

}  // namespace

// The cases share one router that is never started, so routes pile up on its stack and each
// expectation concerns only the innermost current route. DashboardRoute, for example, ends at
// AllRoute.
TEST_F(GuardTest, DecidesByTokenUserAndTarget) {
  struct Case {
    const char* name;
    bool token;
    std::optional<QString> firstName;
    core::RouteValue target;
    QString expectedRoute;  // the route shown after the navigation
  };
  const Case cases[] = {
      {"no token: any route opens", false, std::nullopt, DashboardRoute(), "AllRoute"},
      {"no token: landing opens", false, std::nullopt, SignIn1PhoneRoute(), "SignIn1PhoneRoute"},
      {"unfinished: registration opens", true, QString(), RegisterStep2Route(), "RegisterStep2Route"},
      {"unfinished: update opens", true, QString(), UpdateRoute(), "UpdateRoute"},
      {"unfinished: maintenance opens", true, QString(), MaintenanceRoute(), "MaintenanceRoute"},
      {"unfinished: other routes go to the welcome step", true, QString(), NotificationsRoute(),
       "Register4WelcomeRoute"},
      {"unfinished: landing goes to the welcome step first", true, QString(), LandingRoute(),
       "Register4WelcomeRoute"},
      {"signed in: sign-in goes to the feed", true, "Ada", SignIn1PhoneRoute(), "AllRoute"},
      {"signed in: other routes open", true, "Ada", NotificationsRoute(), "NotificationsRoute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    source->token = c.token;
    source->cachedFirstName = c.firstName;
    ASSERT_TRUE(push(c.target));
    EXPECT_EQ(router().currentRouteName(), c.expectedRoute) << router().describe().join(" | ").toStdString();
  }
  // The rows with a token also have a cached name, possibly empty, so the guard has no reason to
  // contact the server.
  EXPECT_EQ(source->fetches, 0);
}

TEST_F(GuardTest, StartWithASignedInMemberShowsTheDashboardOnTheAllTab) {
  source->token = true;
  source->cachedFirstName = "Ada";
  ASSERT_TRUE(start());
  EXPECT_EQ(router().describe(), QStringList{"DashboardRoute > HomeRoute > AllRoute"});
}

TEST_F(GuardTest, AnUnfinishedRegistrationWalksItsStepsWithoutRedirects) {
  source->token = true;
  source->cachedFirstName = QString();
  ASSERT_TRUE(start());
  EXPECT_EQ(router().describe(), QStringList{"RegisterRoute > Register4WelcomeRoute"});
  ASSERT_TRUE(push(RegisterStep1Route()));
  ASSERT_TRUE(push(RegisterStep2Route()));
  ASSERT_TRUE(push(RegisterStep3Route({.firstName = "A", .secondName = "B"})));
  ASSERT_TRUE(push(RegisterStep4Route({.firstName = "A", .secondName = "B"})));
  // The welcome step opened by start() plus the four pushed steps gives five children under one
  // RegisterRoute.
  EXPECT_EQ(router().top()->children().size(), 5);
  EXPECT_EQ(router().currentRouteName(), "RegisterStep4Route");
}

// The first check finds no cached name and fetches "Ada"; the fake stores it, so checks on nested
// routes reuse it and the count stays at one.
TEST_F(GuardTest, ATokenWithoutCachedUserLoadsTheUser) {
  source->token = true;
  source->fetchedFirstName = "Ada";
  ASSERT_TRUE(start());
  EXPECT_EQ(source->fetches, 1);
  EXPECT_EQ(router().currentRouteName(), "AllRoute");
}

TEST_F(GuardTest, AnUnreadableCacheLoadsTheUserOrSignsOutInsteadOfFailingTheNavigation) {
  source->token = true;
  source->cacheUnreadable = true;
  source->fetchedFirstName = "Ada";
  ASSERT_TRUE(start());
  EXPECT_GE(source->fetches, 1);  // each guarded navigation asks while the cache stays unreadable
  EXPECT_EQ(router().currentRouteName(), "AllRoute");
}

// The cache read throws and so does the fetch, because fetchedFirstName is unset. Sign-out then
// replaces the stack while start() is still pending, so start() reports false although a page is
// shown.
TEST_F(GuardTest, AnUnreadableCacheAndNoServerSignOutToTheLandingPage) {
  source->token = true;
  source->cacheUnreadable = true;
  EXPECT_FALSE(start());
  EXPECT_EQ(source->signOuts, 1);
  EXPECT_EQ(router().describe(), QStringList{"LandingRoute"});
}

TEST_F(GuardTest, AFailedUserLoadSignsOutToTheLandingPage) {
  source->token = true;
  ASSERT_FALSE(start());  // the guarded navigation is left unanswered
  EXPECT_EQ(source->signOuts, 1);
  EXPECT_EQ(router().describe(), QStringList{"LandingRoute"});
}

TEST_F(GuardTest, OrientationFollowsTheSizeAndTheMediaRoutes) {
  // One unit below the limit: the shorter side is 599, so ordinary routes are held to portrait.
  container.notifier(deviceSizeProvider).set(QSizeF(599, 900));
  start();
  // Drops the requests made during start, so the next check can only be met by one that the push
  // caused.
  platform->requests.clear();
  ASSERT_TRUE(push(ProfileViewRoute({.userId = "u"})));
  EXPECT_EQ(platform->requests.last(), kPortrait);
  ASSERT_TRUE(push(ReelsRoute()));
  EXPECT_EQ(platform->requests.last(), kFree);
  // Leaving the media route from the root stack depends on the size alone.
  ASSERT_TRUE(router().pop());
  EXPECT_EQ(platform->requests.last(), kPortrait);

  // A negative width does not count as a small screen. Compared with its sign, -600 would fall
  // below 600 and ask for portrait.
  container.notifier(deviceSizeProvider).set(QSizeF(-600, 2000));
  ASSERT_TRUE(push(ProfileViewRoute({.userId = "v"})));
  EXPECT_EQ(platform->requests.last(), kFree);
}

// Below 600 on the shorter side an ordinary route gets portrait, while PostDetailRoute is free
// unless the second argument is true. At exactly 600 the list is free.
TEST(OrientationPolicy, ListsForSizesAndRoutes) {
  EXPECT_EQ(preferredOrientationsFor("ProfileViewRoute", false, {599, 1000}), kPortrait);
  EXPECT_EQ(preferredOrientationsFor("PostDetailRoute", false, {599, 1000}), kFree);
  EXPECT_EQ(preferredOrientationsFor("PostDetailRoute", true, {599, 1000}), kPortrait);
  EXPECT_EQ(preferredOrientationsFor("ProfileViewRoute", false, {600, 1000}), kFree);
  // A NaN on either side gives the free list. Both positions are tested because comparisons with
  // NaN are false, so a plain minimum could return 300 or NaN depending on operand order.
  EXPECT_EQ(preferredOrientationsFor("ProfileViewRoute", false, {qQNaN(), 300}), kFree);
  EXPECT_EQ(preferredOrientationsFor("ProfileViewRoute", false, {300, qQNaN()}), kFree);
  EXPECT_EQ(preferredOrientationsFor("ProfileViewRoute", false, {qQNaN(), qQNaN()}), kFree);
}
