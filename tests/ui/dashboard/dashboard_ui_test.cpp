/*
 * Drives the dashboard through a real router, placed above the landing page, by tapping slots,
 * pressing back or setting providers. The outcome is read from two sides: the items on screen
 * together with the page's DashboardState, and the container's providers with the recorded feature
 * calls and analytics events. openDashboard() has to run before the slot helpers are of use, while
 * a sign-in or a flag that the first load depends on is set before it.
 */
#include "ui/dashboard/shell_fixture.h"

#include "env/app_state_providers.h"
#include "shell/dashboard/dashboard_state.h"
#include "shell/dashboard/nav_slots.h"
#include "env/event_provider.h"
#include "core/db/sql_condition.h"
#include "data/database/support_dao.h"

#include <QJsonDocument>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

class DashboardUiTest : public ShellFixture {
 protected:
  // The dashboard on top of the landing page, in a window of the given width.
  void openDashboard(int width = 800) {
    showRouter(QSize(width, 700));
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("DashboardRoute"));
    ASSERT_NE(dash(), nullptr);
  }

  QQuickItem* page() const { return find(QStringLiteral("dashboardPage")); }
  // Looks the state up again on every call, so no pointer is kept when the page goes away. The
  // answer is null without a page or when its property holds another type.
  DashboardState* dash() const {
    QQuickItem* p = page();
    return p ? qobject_cast<DashboardState*>(p->property("dash").value<QObject*>()) : nullptr;
  }
  QStringList slotNames(const QString& prefix) const {
    QStringList names;
    // The names come out in the order of this list, not in their order on screen, so a comparison
    // proves which slots are shown but not how they are laid out.
    for (const char* name : {"home", "discover", "pray", "videos", "global"}) {
      if (shown(find(prefix + QString::fromLatin1(name)))) names << QString::fromLatin1(name);
    }
    return names;
  }
  void tapSlot(const QString& name) { click(find(QStringLiteral("navSlot:") + name)); }
  // Tells the selected slot by its visible label, which relies on the other slots hiding theirs.
  // The first match wins, and no visible label gives an empty string.
  QString selectedSlot() const {
    for (const char* name : {"home", "discover", "pray", "videos", "global"}) {
      auto* slot = find(QStringLiteral("navSlot:") + QString::fromLatin1(name));
      if (slot && slot->findChild<QQuickItem*>(QStringLiteral("slotLabel"))->isVisible()) return QString::fromLatin1(name);
    }
    return {};
  }
  QString topRoute() const { return router->top() ? router->top()->name() : QString(); }
};

TEST_F(DashboardUiTest, NarrowWindowsGetTheBottomBarAndWideOnesTheRail) {
  struct Case {
    int width;
    bool rail;
  };
  // The widths 599 and 600 lie on either side of the switch. Ending at 400 after 1200 also checks
  // the way back from the rail to the bar.
  for (const Case& c : {Case{599, false}, Case{600, true}, Case{1200, true}, Case{400, false}}) {
    SCOPED_TRACE(c.width);
    // The first case opens the dashboard and the later ones resize that same one, so the change
    // has to happen live.
    if (!page()) {
      openDashboard(c.width);
    } else {
      resize(QSize(c.width, 700));
    }
    EXPECT_EQ(shown(find(QStringLiteral("navRail"))), c.rail);
    EXPECT_EQ(shown(find(QStringLiteral("navBar"))), !c.rail);
    EXPECT_EQ(shown(find(QStringLiteral("railAppMenuButton"))), c.rail);
    EXPECT_EQ(shown(find(QStringLiteral("topBarAppMenuButton"))), !c.rail);
  }
}

TEST_F(DashboardUiTest, StartsOnTheHomeTabWithFiveSlotsAndOnlyTheSelectedLabel) {
  openDashboard(500);
  EXPECT_EQ(slotNames(QStringLiteral("navSlot:")),
            (QStringList{"home", "discover", "pray", "videos", "global"}));
  EXPECT_EQ(dash()->activeTab(), 0);
  EXPECT_EQ(selectedSlot(), QStringLiteral("home"));
  auto* label = find(QStringLiteral("navSlot:home"))->findChild<QQuickItem*>(QStringLiteral("slotLabel"));
  EXPECT_EQ(label->property("text").toString(), QStringLiteral("Home"));
  EXPECT_EQ(find(QStringLiteral("topBarTitle"))->property("text").toString(), QStringLiteral("Home"));
  // The home tab shows the feed's All tab inside it.
  EXPECT_TRUE(shown(find(QStringLiteral("route:AllRoute"))));
}

TEST_F(DashboardUiTest, WithoutVideosThePositionsShiftAndAVanishedVideosTabSelectsHome) {
  openDashboard(500);
  tapSlot(QStringLiteral("videos"));
  EXPECT_EQ(dash()->activeTab(), kVideosTab);
  EXPECT_EQ(selectedSlot(), QStringLiteral("videos"));

  // Taken away while its own tab is selected, which is the case where the selection would be left
  // without a slot.
  container->notifier(videosAvailableProvider).set(false);
  settle();
  EXPECT_EQ(slotNames(QStringLiteral("navSlot:")), (QStringList{"home", "discover", "pray", "global"}));
  EXPECT_EQ(selectedSlot(), QStringLiteral("home")) << "no slot shows the videos tab any more";

  // selectSlot takes a position among the shown slots, not a tab number. Without videos the
  // positions are home 0, discover 1, pray 2 and global 3, so 3 now means the global tab; with
  // videos it would mean videos.
  dash()->selectSlot(3);
  settle();
  EXPECT_EQ(dash()->activeTab(), kGlobalTab);
  EXPECT_EQ(selectedSlot(), QStringLiteral("global"));
  EXPECT_EQ(find(QStringLiteral("topBarTitle"))->property("text").toString(), QStringLiteral("Global stories"));
}

TEST_F(DashboardUiTest, PrayOpensThePrayerQueueOnTopAndChangesNothingElse) {
  openDashboard(500);
  tapSlot(QStringLiteral("discover"));
  // A recorded return tab is planted so that the test can see whether the pray slot touches it.
  container->notifier(tabReturnProvider).set(3);
  // Read after the tap on discover, because that tap adds a reset of its own.
  const int resets = container->read(discoverResetProvider);
  // Forgets the calls made by opening and by the discover tap, so the count below covers the pray
  // tap alone.
  features->calls.clear();

  tapSlot(QStringLiteral("pray"));
  EXPECT_TRUE(waitUntil([&] { return topRoute() == QStringLiteral("PrayersRoute"); }));
  EXPECT_EQ(dash()->activeTab(), kDiscoverTab);
  EXPECT_EQ(container->read(tabReturnProvider), std::optional<int>(3));
  EXPECT_EQ(container->read(discoverResetProvider), resets);
  EXPECT_EQ(features->count("refreshNotifications"), 0);
  ASSERT_TRUE(waitUntil([&] {
    // Waits for the button's value and not just for the event name, since discover was tapped
    // through the same footer before.
    return analyticsEvent(QStringLiteral("FOOTER_NAVIGATION")).value("meta").toObject().value("button") == "pray";
  }));
  EXPECT_EQ(analyticsEvent(QStringLiteral("FOOTER_NAVIGATION")).value("description").toString(),
            QStringLiteral("pressed the footer navigation"));
}

TEST_F(DashboardUiTest, RetappingHomeRefreshesItButArrivingAtHomeDoesNot) {
  openDashboard(500);
  // The subscription is held to the end of the test, so the provider stays in use between the
  // reads that are compared.
  auto keep = container->listen(homeRefreshProvider, [](const auto*, const auto&) {});
  const RefreshToken first = container->read(homeRefreshProvider);

  tapSlot(QStringLiteral("discover"));
  // Cleared after leaving home, so that the counts below belong to the return to home.
  features->calls.clear();
  tapSlot(QStringLiteral("home"));
  EXPECT_EQ(container->read(homeRefreshProvider), first) << "arriving at home does not refresh it";
  EXPECT_EQ(features->count("refreshNotifications"), 0);
  // Arriving is not without effect: it asks for the join request count once, but leaves the feed
  // and the notifications alone.
  EXPECT_EQ(features->count("refreshJoinRequestCount"), 1);

  tapSlot(QStringLiteral("home"));
  settle();
  EXPECT_NE(container->read(homeRefreshProvider), first) << "a retap gives the feed a new key";
  // The calls were not cleared between the two taps on home, so this 1 comes from the retap.
  EXPECT_EQ(features->count("refreshNotifications"), 1);
  EXPECT_FALSE(container->read(notificationPermissionProvider)) << "the desktop always permits notifications";
}

TEST_F(DashboardUiTest, DiscoverAlwaysResetsAndARetappedGlobalClearsItsFilters) {
  openDashboard(500);
  auto keep = container->listen(globalRefreshProvider, [](const auto*, const auto&) {});
  const RefreshToken globalKey = container->read(globalRefreshProvider);
  tapSlot(QStringLiteral("discover"));
  tapSlot(QStringLiteral("discover"));
  // One reset for arriving and one for the retap, unlike home and global, which react to the retap
  // alone.
  EXPECT_EQ(container->read(discoverResetProvider), 2);

  container->notifier(feedRegionProvider).set(QStringLiteral("asia"));
  container->notifier(feedTopicProvider).set(QStringLiteral("faith"));
  // This tap arrives from discover, so the region stays and the key is unchanged. The next tap
  // finds global already selected and clears both filters.
  tapSlot(QStringLiteral("global"));
  EXPECT_EQ(container->read(feedRegionProvider), std::optional<QString>(QStringLiteral("asia")));
  EXPECT_EQ(container->read(globalRefreshProvider), globalKey);
  tapSlot(QStringLiteral("global"));
  EXPECT_EQ(container->read(feedRegionProvider), std::nullopt);
  EXPECT_EQ(container->read(feedTopicProvider), std::nullopt);
  EXPECT_NE(container->read(globalRefreshProvider), globalKey);
}

TEST_F(DashboardUiTest, BackReturnsToTheRecordedTabThenHomeThenLeaves) {
  openDashboard(500);
  tapSlot(QStringLiteral("videos"));
  key(Qt::Key_Back);
  EXPECT_EQ(dash()->activeTab(), kHomeTab) << "back from any tab goes home";

  // The regions page switched from discover to global.
  tapSlot(QStringLiteral("discover"));
  container->notifier(tabReturnProvider).set(kDiscoverTab);
  // Pushing the route of a tab selects that tab inside the dashboard instead of stacking a page,
  // as the stack size of 2 further down confirms.
  wait(router->push(core::RouteValue{.name = QStringLiteral("GlobalRoute")}));
  settle();
  ASSERT_EQ(dash()->activeTab(), kGlobalTab);
  // Hidden on purpose, so that back can be seen to bring the bar up again.
  container->notifier(topBarVisibleProvider).set(false);
  key(Qt::Key_Back);
  EXPECT_EQ(dash()->activeTab(), kDiscoverTab);
  // The recorded tab is used up by one back. The next back therefore goes home and not to discover
  // again.
  EXPECT_EQ(container->read(tabReturnProvider), std::nullopt);
  EXPECT_TRUE(container->read(topBarVisibleProvider));

  key(Qt::Key_Back);
  EXPECT_EQ(dash()->activeTab(), kHomeTab);
  // Landing page and dashboard: the tab changes have left nothing on the stack, so the next back
  // has only the dashboard to leave.
  ASSERT_EQ(router->stack().size(), 2);
  key(Qt::Key_Back);
  EXPECT_EQ(topRoute(), QStringLiteral("LandingRoute")) << "back on home leaves the dashboard";
}

TEST_F(DashboardUiTest, ApplicationEventsAreConfirmedOnWhicheverTabIsShown) {
  openDashboard(500);
  // Away from home, so a confirmation that depended on the home tab would fail here.
  tapSlot(QStringLiteral("global"));
  struct Case {
    EventType type;
    QString text;
  };
  for (const Case& c : {Case{EventType::pinPost, "The post has been pinned."},
                        Case{EventType::unPinPost, "The post has been unpinned."},
                        Case{EventType::deletePost, "Your post has been deleted."},
                        Case{EventType::deleteChannel, "The channel has been deleted"}}) {
    SCOPED_TRACE(c.text.toStdString());
    container->notifier(eventProvider).emitAppEvent(c.type);
    settle();
    EXPECT_EQ(scope->snackBars()->message(), c.text);
    // Each message is taken down before the next event, so one left over cannot pass for a new
    // one, nor spoil the final check that nothing is showing.
    scope->snackBars()->hideCurrent();
    settle();
  }
  // A new message is an event without a confirmation.
  container->notifier(eventProvider).emitAppEvent(EventType::newMessage, QList<QJsonValue>{QStringLiteral("t1")});
  settle();
  EXPECT_FALSE(scope->snackBars()->showing());
}

TEST_F(DashboardUiTest, TheWelcomeSlideshowOpensOnceForAMemberWithAName) {
  signIn(QStringLiteral("Ada"));
  openDashboard(700);
  // The check runs after the page has opened, so the test waits for its end before it looks at the
  // dialog.
  ASSERT_TRUE(waitUntil([&] { return dash()->welcomeChecked(); }));
  auto* welcome = find<QObject>(QStringLiteral("welcomeDialog"));
  // The dialog object exists while closed, so finding it proves nothing about its being open.
  ASSERT_NE(welcome, nullptr);
  EXPECT_FALSE(welcome->property("opened").toBool());
  // 499 and then 1 more millisecond place the opening at exactly 500.
  advance(std::chrono::milliseconds(499));
  EXPECT_FALSE(welcome->property("visible").toBool());
  advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(welcome->property("visible").toBool());
  // 400 by 860 with rounded corners on a 700 wide window (clipped to its height).
  EXPECT_EQ(welcome->property("width").toDouble(), 400);

  // The flag is stored: a dashboard built again does not open it.
  auto dao = container->read(supportDaoProvider);
  auto row = wait(dao->getSingle<ConfigTableData>(core::db::SqlCondition::equals("key", "welcomePage")));
  ASSERT_TRUE(row.has_value());
  // The flag is kept as the text "true", not as a boolean.
  EXPECT_EQ(row->value, std::optional<QString>(QStringLiteral("true")));
}

TEST_F(DashboardUiTest, AMemberWithoutAFirstNameNeverSeesTheWelcome) {
  signIn(QString());
  openDashboard(700);
  ASSERT_TRUE(waitUntil([&] { return dash()->welcomeChecked(); }));
  // Two seconds is well past the 500 milliseconds after which the welcome would open.
  advance(std::chrono::seconds(2));
  EXPECT_FALSE(find<QObject>(QStringLiteral("welcomeDialog"))->property("visible").toBool());
  auto dao = container->read(supportDaoProvider);
  // No row is written, so the flag is not used up for a member who was shown nothing.
  EXPECT_FALSE(wait(dao->getSingle<ConfigTableData>(core::db::SqlCondition::equals("key", "welcomePage"))).has_value());
}

TEST_F(DashboardUiTest, AFirstVisitAfterSignInLogsTheEventAndStartsTheRefreshes) {
  // Sign-in holds the flag until the dashboard takes it.
  auto holder = container->listen(trackSignInProvider, [](const bool*, const bool&) {});
  // Set before the dashboard opens, because the dashboard takes the flag while it starts.
  container->notifier(trackSignInProvider).set(true);
  openDashboard(700);
  EXPECT_TRUE(waitForEvent(QStringLiteral("SIGN_IN")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("SIGN_IN")).value("description").toString(),
            QStringLiteral("signed in to the app"));
  // The flag is down again once taken, so one sign-in is logged for one visit.
  EXPECT_FALSE(container->read(trackSignInProvider));
  for (const char* call : {"refreshManagedChannels", "refreshMyChannels", "refreshJoinRequestCount", "refreshVideosAvailable"}) {
    // Exactly 1: the visit after sign-in must not start the same refresh twice.
    EXPECT_EQ(features->count(QString::fromLatin1(call)), 1) << call;
  }
  EXPECT_TRUE(waitUntil([&] { return dash()->versionText() == QStringLiteral("1.1.9"); }))
      << "the version is shown without its suffix";
}

}  // namespace
