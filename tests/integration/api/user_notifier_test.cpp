// The signed-in user in memory and the crash-report user that follows it only
// while crash reporting is switched on.

#include "api_fixture.h"

#include "core/crash/crash_reporter.h"
#include "data/api/user_notifier.h"
#include "data/services/sign_out_steps.h"

#include <QTemporaryDir>

namespace quorvel::testing {
namespace {

// Checks how the signed-in user held by userProvider is mirrored into the crash reporter. The
// fixture puts a reporter of its own in place of the process-wide instance, and each block calls
// configure before it builds a container, once with reporting off and once with it on. Setting a
// user, setting none and signing out are then followed by a look at what the reporter holds.
class CrashReportUser : public ApiFixture {
 protected:
  void SetUp() override {
    ApiFixture::SetUp();
    previous = core::CrashReporter::instance();
    core::CrashReporter::setInstance(&reporter);
  }
  void TearDown() override {
    // The reporter is a member and dies with the fixture, so the global pointer must be turned
    // away from it here.
    core::CrashReporter::setInstance(previous);
    ApiFixture::TearDown();
  }

  // Sign-out runs its default steps except for the temporary directory, which is the test's own
  // folder. The path is captured by value, so the closures don't depend on this call's locals.
  core::ProviderContainer& makeWithTemp() {
    const QString temp = tempDir.path();
    return make({signOutStepsProvider.overrideWith([temp](const core::Ref&) {
      SignOutSteps steps = defaultSignOutSteps();
      steps.temporaryDirectory = [temp] { return temp; };
      return std::make_shared<SignOutSteps>(steps);
    })});
  }

  QTemporaryDir tempDir;
  const UserModel ada{.id = QStringLiteral("u-1"), .firstName = QStringLiteral("Ada"), .fullName = QStringLiteral("Ada L")};
  core::CrashReporter reporter{core::CrashReporterOptions{}};
  core::CrashReporter* previous = nullptr;
};

TEST_F(CrashReportUser, FollowsTheUserOnlyWhenReportingIsOn) {
  {
    configure(QStringLiteral("SENTRY_ENABLED=false\n"));
    auto& c = makeWithTemp();
    auto keep = c.listen(userProvider, [](auto, auto&) {});
    // Planted by hand: with an empty reporter, "not touched" and "cleared" would look the same.
    reporter.setUser(QStringLiteral("someone-else"), QString());
    c.notifier(userProvider).setUser(ada);
    EXPECT_EQ(c.read(userProvider), ada);
    EXPECT_EQ(reporter.user()->id, QStringLiteral("someone-else")) << "reporting off: the scope is not touched";
    wait(c.read(authServiceProvider)->signOut());
    EXPECT_EQ(reporter.user()->id, QStringLiteral("someone-else"));
  }
  {
    configure(QStringLiteral("SENTRY_ENABLED=true\n"));
    auto& c = makeWithTemp();
    auto keep = c.listen(userProvider, [](auto, auto&) {});
    c.notifier(userProvider).setUser(ada);
    ASSERT_TRUE(reporter.user().has_value());
    EXPECT_EQ(reporter.user()->id, QStringLiteral("u-1"));
    EXPECT_TRUE(reporter.user()->name.isEmpty()) << "only the id reaches crash reports";
    c.notifier(userProvider).setUser(std::nullopt);
    EXPECT_FALSE(reporter.user().has_value());
    EXPECT_EQ(c.read(userProvider), std::nullopt);

    // Set again because the null user above already emptied the reporter; otherwise the sign-out
    // check would prove nothing.
    c.notifier(userProvider).setUser(ada);
    wait(c.read(authServiceProvider)->signOut());
    EXPECT_FALSE(reporter.user().has_value()) << "sign-out clears the crash-report user";
  }
}

}  // namespace
}  // namespace quorvel::testing
