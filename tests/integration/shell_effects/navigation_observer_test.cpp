/*
 * Drives the application's router through pushes, pops, replacements and tab switches, then checks
 * what its observer leaves behind: log lines, the route name held in
 * primaryScrollControllerProvider, pause calls and analytics events. Log lines are caught by
 * swapping the process-wide log sink while a test runs, and the tests clear lines and recorded
 * calls between steps so that an expectation covers just the navigation before it. Analytics
 * arrive asynchronously, so the absence of an event is shown by order: a later event is awaited,
 * then the whole list is compared.
 */
#include "ui/dashboard/shell_fixture.h"

#include "core/log/log.h"
#include "env/app_state_providers.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// The navigation observer on the application's router: its diagnostic lines,
// the route it records for keyboard scrolling, the videos it pauses and the
// analytics of returning to a feed tab.
class NavigationObserverTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The sink captures this object, so it must not outlive the test. setLogSink hands back the
    // sink it displaces, and TearDown needs that one.
    previousSink = core::setLogSink([this](const QString& line) { lines << line; });
    // The callback does nothing. The subscription itself matters, and it sits in a member so that
    // it lasts for the whole test.
    scrollOwner = container->listen(primaryScrollControllerProvider, [](const auto*, const auto&) {});
  }
  void TearDown() override {
    // Restored before the fixture is torn down, so lines logged during teardown go to the earlier
    // sink and not to this object.
    core::setLogSink(previousSink);
    ShellFixture::TearDown();
  }
  // Keeps lines by prefix, so that unrelated log output cannot upset the exact list comparisons.
  // "Route " with its space covers popped, removed and replaced lines, and "Tab route" covers both
  // visited and re-visited.
  QStringList navigationLines() const {
    QStringList out;
    for (const QString& line : lines) {
      if (line.startsWith("New route") || line.startsWith("Route ") || line.startsWith("Tab route")) out << line;
    }
    return out;
  }
  std::optional<QString> owner() { return container->read(primaryScrollControllerProvider); }

  core::LogSink previousSink;
  QStringList lines;
  core::ProviderSubscription scrollOwner;
};

TEST_F(NavigationObserverTest, OpeningTheOlderInboxLogsPausesRecordsAndSendsItsEvent) {
  push(QStringLiteral("InboxRoute"));
  EXPECT_EQ(navigationLines(), QStringList{"New route pushed: InboxRoute"});
  EXPECT_EQ(features->count("pauseActiveVideos"), 1);
  EXPECT_EQ(owner(), std::optional<QString>(QStringLiteral("InboxRoute")));
  ASSERT_TRUE(waitForEvent(QStringLiteral("MESSENGER_INBOX")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("MESSENGER_INBOX")).value("description").toString(),
            QStringLiteral("viewed the inbox"));

  push(QStringLiteral("MessagingInboxRoute"));
  router->pop();
  settle();
  // mid(1) skips the line of the first push, which was checked above.
  EXPECT_EQ(navigationLines().mid(1), (QStringList{"New route pushed: MessagingInboxRoute",
                                                   "Route popped: MessagingInboxRoute"}));
  EXPECT_EQ(owner(), std::optional<QString>(QStringLiteral("MessagingInboxRoute"))) << "a pop leaves it";
  // The older inbox again: its event comes after anything the new inbox sent.
  push(QStringLiteral("InboxRoute"));
  ASSERT_TRUE(waitUntil([&] { return analyticsEvents().count(QStringLiteral("MESSENGER_INBOX")) == 2; }));
  EXPECT_EQ(analyticsEvents(), (QStringList{"MESSENGER_INBOX", "MESSENGER_INBOX"})) << "the new inbox sends none";
}

TEST_F(NavigationObserverTest, ReturningToAFeedTabSendsItsEventButTheFirstVisitDoesNot) {
  push(QStringLiteral("DashboardRoute"));
  // A new tab router's first tabs are visits, not pushes.
  EXPECT_EQ(navigationLines(), (QStringList{"New route pushed: DashboardRoute", "Tab route visited: HomeRoute",
                                            "Tab route visited: AllRoute"}));
  EXPECT_EQ(owner(), std::optional<QString>(QStringLiteral("AllRoute")));
  EXPECT_EQ(features->count("pauseActiveVideos"), 1) << "only the page pauses";
  // The dashboard push has already added three lines and one pause, so both records start again
  // from empty for the tab steps.
  lines.clear();
  features->calls.clear();

  push(QStringLiteral("PrayerRoute"));
  EXPECT_EQ(navigationLines(), QStringList{"Tab route visited: PrayerRoute"});
  EXPECT_EQ(owner(), std::optional<QString>(QStringLiteral("PrayerRoute")));
  EXPECT_EQ(features->count("pauseActiveVideos"), 0);

  push(QStringLiteral("AllRoute"));
  // A return is logged with the hyphenated name all-route, while the first visit was logged as
  // AllRoute. A filter on these lines has to expect both spellings.
  EXPECT_EQ(navigationLines().last(), QStringLiteral("Tab route re-visited: all-route"));
  EXPECT_EQ(features->count("pauseActiveVideos"), 1);
  EXPECT_EQ(owner(), std::optional<QString>(QStringLiteral("AllRoute")));
  ASSERT_TRUE(waitForEvent(QStringLiteral("HOME_ALL_TAB")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("HOME_ALL_TAB")).value("description").toString(),
            QStringLiteral("pressed the \"All\" tab"));

  // The tab already shown: no line, no event.
  const int count = int(navigationLines().size());
  push(QStringLiteral("AllRoute"));
  EXPECT_EQ(navigationLines().size(), count);

  // The dashboard's own tabs send no event on a return.
  push(QStringLiteral("ChannelsRoute"));
  // HomeRoute was first visited when the dashboard opened, so this is a return, while the
  // ChannelsRoute before it is a first visit.
  push(QStringLiteral("HomeRoute"));
  EXPECT_EQ(navigationLines().last(), QStringLiteral("Tab route re-visited: home-route"));
  // A feed tab's return afterwards: its event follows anything sent before.
  push(QStringLiteral("PrayerRoute"));
  ASSERT_TRUE(waitForEvent(QStringLiteral("HOME_PRAYER_TAB")));
  // An event from the return to HomeRoute would stand between these two, since PrayerRoute's
  // return came after it.
  EXPECT_EQ(analyticsEvents(), (QStringList{"HOME_ALL_TAB", "HOME_PRAYER_TAB"}));
}

TEST_F(NavigationObserverTest, EveryFeedTabHasItsEvent) {
  struct Case {
    const char* route;
    const char* event;
    const char* description;
  };
  for (const Case& c : {Case{"AllRoute", "HOME_ALL_TAB", "pressed the \"All\" tab"},
                        Case{"PrayerRoute", "HOME_PRAYER_TAB", "pressed the \"Prayer\" tab"},
                        Case{"PraiseRoute", "HOME_PRAISE_TAB", "pressed the \"Praise\" tab"},
                        Case{"BaptismRoute", "HOME_BAPTISMS_TAB", "pressed the \"Baptisms\" tab"},
                        Case{"SalvationRoute", "HOME_SALVATION_TAB", "pressed the \"Salvation\" tab"},
                        Case{"ObedienceRoute", "HOME_OBEDIENCE_TAB", "pressed the \"Obedience\" tab"},
                        Case{"OtherRoute", "HOME_OTHER_TAB", "pressed the \"Other\" tab"}}) {
    const auto event = TabRouteObserver::homeTabEvent(QString::fromLatin1(c.route));
    // Stops here when a route has no event, because the lines below dereference the optional.
    ASSERT_TRUE(event.has_value()) << c.route;
    EXPECT_EQ(event->first, QString::fromLatin1(c.event));
    EXPECT_EQ(event->second, QString::fromUtf8(c.description));
  }
  EXPECT_FALSE(TabRouteObserver::homeTabEvent(QStringLiteral("ChannelsRoute")).has_value());
}

TEST_F(NavigationObserverTest, ReplacingTheStackLogsRemovalsAndTheNewRoute) {
  push(QStringLiteral("LandingRoute"));
  push(QStringLiteral("ProfileRoute"));
  lines.clear();
  wait(router->replaceAll({core::RouteValue{.name = QStringLiteral("UpdateRoute")}}));
  settle();
  // The removals come first, from the bottom of the stack upwards, and the new route's line
  // follows them.
  EXPECT_EQ(navigationLines(), (QStringList{"Route removed: LandingRoute", "Route removed: ProfileRoute",
                                            "New route pushed: UpdateRoute"}));
  EXPECT_EQ(owner(), std::optional<QString>(QStringLiteral("UpdateRoute")));
}

TEST_F(NavigationObserverTest, ReplacingTheTopRouteLogsTheNewRouteAndRecordsIt) {
  push(QStringLiteral("LandingRoute"));
  push(QStringLiteral("ProfileRoute"));
  lines.clear();
  features->calls.clear();
  ASSERT_TRUE(wait(router->replace(core::RouteValue{.name = QStringLiteral("NotificationsRoute")})));
  settle();
  // One line covers the whole replacement: the ProfileRoute that gave way gets no removal line,
  // unlike with replaceAll.
  EXPECT_EQ(navigationLines(), QStringList{"Route replaced: NotificationsRoute"});
  EXPECT_EQ(owner(), std::optional<QString>(QStringLiteral("NotificationsRoute")));
  // A replacement pauses nothing, whereas pushing a page does.
  EXPECT_EQ(features->count("pauseActiveVideos"), 0);
}

}  // namespace
