// The once-a-day notification-permission notice, the application badge and
// the platform notification services, which do nothing on the desktop.

#include "notification_fixture.h"

#include "../../unit/core/async/log_capture.h"
#include "core/async/fake_clock.h"
#include "data/services/app_badge.h"
#include "data/services/cloud_messaging_service.h"
#include "data/services/messaging_notification_service.h"
#include "data/services/messaging_push_renderer.h"
#include "data/services/notification_permission_service.h"
#include "data/services/sign_out_steps.h"

#include <QDir>
#include <QTemporaryDir>

namespace quorvel::testing {
namespace {

// Adds the permission service and a way to plant its stored record, so a test can choose times and
// texts that marking the notice as shown would not produce.
class NoticeAndPlatform : public NotificationFixture {
 protected:
  std::shared_ptr<NotificationPermissionService> permission() { return keep(notificationPermissionServiceProvider); }

  // The text is stored as given, with no check of its form, and the wait makes sure the write is
  // done before the test goes on.
  void storeNoticeShownAt(const QString& text) {
    wait(container->read(supportDaoProvider)
             ->upsertConfig(ConfigTableCompanion{.key = QStringLiteral("notificationNoticeLastShown"), .value = text}));
  }
};

TEST_F(NoticeAndPlatform, TheNoticeIsDueOnceADay) {
  // The clock is declared before the override, so it is destroyed after it and the override never
  // refers to a dead clock.
  core::FakeClock clock(QDateTime(QDate(2025, 3, 10), QTime(9, 0), Qt::LocalTime));
  core::ScopedClockOverride scope(clock);
  EXPECT_TRUE(wait(permission()->shouldShowNotificationNotice())) << "never shown";

  wait(permission()->markNotificationNoticeShown());
  EXPECT_FALSE(wait(permission()->shouldShowNotificationNotice()));
  // From 09:00 this reaches 08:59 on the next day. The date has changed but the notice is still
  // not due, so elapsed time decides and not the calendar day.
  clock.advance(std::chrono::hours(23) + std::chrono::minutes(59));
  EXPECT_FALSE(wait(permission()->shouldShowNotificationNotice())) << "23 h 59 min";
  clock.advance(std::chrono::minutes(1));
  EXPECT_TRUE(wait(permission()->shouldShowNotificationNotice())) << "24 h";

  // A record ahead of the clock (set back) waits 24 hours after it.
  storeNoticeShownAt(clock.now().addSecs(3 * 3600).toLocalTime().toString(Qt::ISODateWithMs));
  // The record lies 3 hours ahead, so after 26 hours it is 23 hours old and the notice is not due.
  // One more hour makes it 24.
  clock.advance(std::chrono::hours(26));
  EXPECT_FALSE(wait(permission()->shouldShowNotificationNotice()));
  clock.advance(std::chrono::hours(1));
  EXPECT_TRUE(wait(permission()->shouldShowNotificationNotice()));

  // A record that is not a date does not keep the notice away for ever.
  storeNoticeShownAt(QStringLiteral("last tuesday"));
  EXPECT_TRUE(wait(permission()->shouldShowNotificationNotice()));
}

// Unread notifications add one to the badge however many there are, while messages count one by
// one.
TEST(AppBadge, CountsMessagesAndOneForUnreadNotifications) {
  struct Case {
    std::optional<int> notifications;
    int messages;
    int badge;
  };
  // For example, 5 notifications and 3 messages give 1 + 3 = 4. An unknown notification count adds
  // nothing, just like zero, so 2 messages stay 2.
  for (const Case& c : {Case{5, 3, 4}, Case{0, 0, 0}, Case{std::nullopt, 2, 2}, Case{1, 0, 1}, Case{0, 7, 7}}) {
    EXPECT_EQ(appBadgeValue(c.notifications, c.messages), c.badge)
        << c.notifications.value_or(-1) << " notifications, " << c.messages << " messages";
  }
}

TEST(AppBadge, AnUpdateWithoutABadgeServiceIsLogged) {
  core::testing::LogCapture log;
  // The call returns before anything is logged. The line appears only once the wait below lets the
  // event loop run.
  scheduleAppBadgeUpdate(AppBadgePlatform::instance(), 3);
  EXPECT_TRUE(log.lines.isEmpty()) << "the update waits for the current work to end";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !log.lines.isEmpty(); }, 5000));
  ASSERT_EQ(log.lines.size(), 1);
  EXPECT_TRUE(log.lines.first().startsWith(QStringLiteral("appBadgeProvider: "))) << log.lines.first().toStdString();
}

TEST(PlatformNotifications, MessageNotificationsAreInertOnTheDesktop) {
  core::ProviderContainer container;
  MessagingNotificationService service(container);
  EXPECT_TRUE(resultOf(service.areNotificationsPermitted())) << "the permission never counts as missing";
  EXPECT_FALSE(resultOf(service.requestNotificationPermission()));
  // There is no value to compare here: resultOf passes an exception on, so a call to show that
  // failed would fail the test.
  for (int i = 0; i < 3; ++i) resultOf(service.show({.threadId = QStringLiteral("t%1").arg(i)}));
}

TEST(PlatformNotifications, CancelAllLogsOneLineAndLeavesTheScratchFolder) {
  QTemporaryDir support;
  ASSERT_TRUE(support.isValid());
  const QString buffer = QDir(support.path()).filePath(QStringLiteral("messaging_push_buffer"));
  // The folder is made beforehand so that its presence at the end shows that cancelAll did not
  // remove it.
  ASSERT_TRUE(QDir().mkpath(buffer));
  MessagingPushRenderer renderer(support.path());
  core::testing::LogCapture log;
  // Both calls complete without throwing and log one line each, so the second call is not silenced
  // by the first.
  resultOf(renderer.cancelAll());
  resultOf(renderer.cancelAll());
  ASSERT_EQ(log.lines.size(), 2) << log.lines.join(QLatin1Char('\n')).toStdString();
  for (const QString& line : log.lines) EXPECT_TRUE(line.startsWith(QStringLiteral("MessagingPushRenderer.cancelAll: ")));
  EXPECT_TRUE(QDir(buffer).exists());
  // The same renderer reports its failure to a caller who asks for initialization directly,
  // whereas cancelAll turned it into a log line.
  EXPECT_THROW(resultOf(renderer.ensureInitialized()), std::invalid_argument) << "the failed outcome is kept";
  EXPECT_EQ(renderer.channelName(), QStringLiteral("Messages"));
}

TEST_F(NoticeAndPlatform, SignOutStopsCloudMessagingAndClearsMessageNotifications) {
  core::testing::LogCapture log;
  const std::shared_ptr<SignOutSteps> steps = container->read(signOutStepsProvider);
  wait(steps->stopCloudMessaging());
  wait(steps->cancelMessageNotifications());
  // Read together, the two counts show that the renderer's line is the only one, so stopping cloud
  // messaging logged nothing.
  EXPECT_EQ(log.lines.filter(QStringLiteral("MessagingPushRenderer.cancelAll: ")).size(), 1);
  EXPECT_EQ(log.lines.size(), 1) << log.lines.join(QLatin1Char('\n')).toStdString();

  // A fresh capture keeps the sign-out line above out of the check on the background handler.
  core::testing::LogCapture background;
  handleBackgroundMessage({{QStringLiteral("thread_id"), QStringLiteral("t1")}});
  EXPECT_TRUE(background.lines.isEmpty()) << "the diagnostic line is off";
}

}  // namespace
}  // namespace quorvel::testing
