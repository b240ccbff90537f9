/*
 * Opens the dashboard's two side menus and its top bar and follows what their buttons and rows
 * lead to: routes, dialogs, sheets, links, snack bars and analytics events. Tests prepare the
 * sign-in, stored data and provider values, call openDashboard(), and then go through openMenu(),
 * which copes with a menu that is still sliding shut. The results are read from the QML items by
 * object name, from the router's stack and from the fixture's recorded calls. The scroll and
 * welcome geometry rules are also tested as plain functions, without the interface.
 */
#include "ui/dashboard/shell_fixture.h"

#include "data/api/token_notifier.h"
#include "data/database/channel_local_repository.h"
#include "data/services/profile_offline_repository.h"
#include "env/app_state_providers.h"
#include "shell/dashboard/dashboard_refresh.h"
#include "shell/dashboard/dashboard_state.h"
#include "shell/dashboard/nav_slots.h"
#include "shell/routes/app_router.h"

#include <QFile>
#include <QTemporaryDir>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

class MenusUiTest : public ShellFixture {
 protected:
  // The default width of 500 gives the bottom bar and the topBar buttons. A test that needs the
  // rail passes a wider window.
  void openDashboard(int width = 500) {
    showRouter(QSize(width, 800));
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("DashboardRoute"));
    dash = qobject_cast<DashboardState*>(find(QStringLiteral("dashboardPage"))->property("dash").value<QObject*>());
    ASSERT_NE(dash, nullptr);
  }
  // Opens a side menu with its button and waits until it is open.
  void openMenu(const char* button, const char* menu) {
    // A menu closed by a row first finishes sliding out.
    ASSERT_TRUE(waitUntil([&] { return !find<QObject>(QString::fromLatin1(menu))->property("visible").toBool(); }));
    click(find(QString::fromLatin1(button)));
    // Waits for opened and not for visible, because a menu is visible while it still slides in and
    // a click on a moving row could miss.
    ASSERT_TRUE(waitUntil([&] { return find<QObject>(QString::fromLatin1(menu))->property("opened").toBool(); }));
  }
  bool rowShown(const char* name) { return shown(find(QString::fromLatin1(name))); }
  QString text(const char* name) { return find(QString::fromLatin1(name))->property("text").toString(); }
  // Lists the routes from the bottom of the stack to the top, so last() is the page in front.
  QStringList stackNames() const {
    QStringList names;
    for (core::RouteNode* node : router->stack()) names << node->name();
    return names;
  }

  // Filled by openDashboard() and null until then. It belongs to the page, not to the test.
  DashboardState* dash = nullptr;
};

// A class of its own, because the environment text comes from a virtual method and so is chosen by
// fixture class, not by a single test.
class MessagingMenusUiTest : public MenusUiTest {
 protected:
  QString extraEnv() const override { return QStringLiteral("MESSAGING_BASE_URL=http://127.0.0.1:9\n"); }
};

TEST_F(MenusUiTest, TheTopBarNamesTheTabAndIsAbsentOnVideos) {
  openDashboard();
  struct Case {
    const char* slot;
    bool bar;
    QString title;
  };
  // The title is not compared for videos, where there is no bar. Home comes after the videos case,
  // so the bar also has to return.
  for (const Case& c : {Case{"discover", true, "Discover"}, Case{"videos", false, ""},
                        Case{"global", true, "Global stories"}, Case{"home", true, "Home"}}) {
    SCOPED_TRACE(c.slot);
    click(find(QStringLiteral("navSlot:") + QString::fromLatin1(c.slot)));
    EXPECT_EQ(find(QStringLiteral("topBar"))->isVisible(), c.bar);
    if (c.bar) EXPECT_EQ(text("topBarTitle"), c.title);
  }
}

TEST_F(MenusUiTest, BadgesFollowTheCountsAndMessagingNeedsItsAddress) {
  openDashboard();
  // Gives an empty string for a hidden badge, so "no badge" can be compared like a text.
  auto badge = [&](const char* button) {
    auto* b = find(QString::fromLatin1(button));
    auto* number = b->findChild<QQuickItem*>(QStringLiteral("badge"));
    return number->isVisible() ? number->findChild<QQuickItem*>(QStringLiteral("badgeText"))->property("text").toString()
                               : QString();
  };
  auto dot = [&](const char* button) {
    return find(QString::fromLatin1(button))->findChild<QQuickItem*>(QStringLiteral("dot"))->isVisible();
  };
  EXPECT_FALSE(shown(find(QStringLiteral("messagingEntryButton")))) << "no messaging address configured";
  EXPECT_FALSE(dot("notificationBellButton"));
  EXPECT_EQ(badge("messagesIconButton"), QString());

  // The messages icon's count is that of the stored messenger threads
  // (tests/ui/conversations/messages_icon_ui_test.cpp).
  EXPECT_EQ(badge("notificationBellButton"), QString()) << "the bell never shows a number";

  // The click comes after the badge checks because it covers the dashboard with another page.
  click(find(QStringLiteral("notificationBellButton")));
  EXPECT_TRUE(waitUntil([&] { return stackNames().last() == QStringLiteral("NotificationsRoute"); }));
  ASSERT_TRUE(waitForEvent(QStringLiteral("NOTIFICATIONS_ICON")));
  // The count travels in the event as the text "0", not as a number.
  EXPECT_EQ(analyticsEvent(QStringLiteral("NOTIFICATIONS_ICON")).value("meta").toObject().value("count"), "0");
}

TEST_F(MessagingMenusUiTest, AConfiguredMessagingAddressShowsItsButton) {
  openDashboard();
  EXPECT_TRUE(shown(find(QStringLiteral("messagingEntryButton"))));
  click(find(QStringLiteral("messagingEntryButton")));
  EXPECT_TRUE(waitUntil([&] { return stackNames().last() == QStringLiteral("MessagingInboxRoute"); }));
}

TEST_F(MenusUiTest, ScrollingHidesAndShowsTheBarExceptOnVideos) {
  // The decision has three outcomes: true shows the bar, false hides it, and no value leaves it as
  // it is.
  struct Case {
    int tab;
    ScrollNotice notice;
    std::optional<bool> decision;
  };
  const auto user = [](ScrollDirection d, double offset) {
    return ScrollNotice{.kind = ScrollNoticeKind::userScroll, .direction = d, .offset = offset};
  };
  const auto update = [](double offset) { return ScrollNotice{.kind = ScrollNoticeKind::update, .offset = offset}; };
  // Only a downward turn away from the top hides: reverse at offset 1 gives false, but at 0 it
  // gives nothing. Forward shows the bar at any depth, here 500. Plain offset updates show it at 0
  // or below, as with -12 when pulled past the top, and say nothing at 40. Sideways scrolling and
  // the videos tab give no decision.
  const Case cases[] = {
      {kHomeTab, user(ScrollDirection::reverse, 1), false},
      {kHomeTab, user(ScrollDirection::reverse, 0), std::nullopt},
      {kHomeTab, user(ScrollDirection::forward, 500), true},
      {kHomeTab, user(ScrollDirection::idle, 500), std::nullopt},
      {kHomeTab, update(0), true},
      {kHomeTab, update(-12), true},
      {kHomeTab, update(40), std::nullopt},
      {kHomeTab, ScrollNotice{.kind = ScrollNoticeKind::userScroll, .vertical = false,
                              .direction = ScrollDirection::reverse, .offset = 40}, std::nullopt},
      {kVideosTab, user(ScrollDirection::reverse, 40), std::nullopt},
      {kGlobalTab, update(0), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(topBarDecision(c.tab, c.notice), c.decision) << c.tab << " " << int(c.notice.kind) << " " << c.notice.offset;
  }

  // A feed on the home tab: a real list, scrolled with the mouse wheel.
  QTemporaryDir dir;
  const QString feedPage = dir.filePath(QStringLiteral("FeedPage.qml"));
  QFile file(feedPage);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // 60 rows of 100 make a list 6000 high in a window of 800, so there is room to scroll in both
  // directions.
  file.write("import QtQuick\nimport Quorvel\n"
             "FeedListView {\n"
             "  objectName: \"testFeed\"\n"
             "  property string routeName\n"
             "  property AppTheme theme\n"
             "  model: 60\n"
             "  delegate: Rectangle { width: 300; height: 100; color: index % 2 ? \"#EEEEEE\" : \"#CCCCCC\" }\n"
             "}\n");
  file.close();
  // Set before the dashboard opens, as the pages are resolved while it loads. Just AllRoute is
  // swapped for the list; the other routes keep their normal pages.
  router->setPageResolver([feedPage](const core::RouteDefinition& definition) {
    return definition.name == QStringLiteral("AllRoute") ? QUrl::fromLocalFile(feedPage)
                                                         : AppRouter::pageUrl(definition.page);
  });
  openDashboard();
  QQuickItem* feed = find(QStringLiteral("testFeed"));
  ASSERT_TRUE(shown(feed));
  QQuickItem* bar = find(QStringLiteral("topBar"));
  EXPECT_EQ(bar->findChild<QQuickItem*>(QStringLiteral("topBarContent"))->property("color").value<QColor>(),
            QColor("#D5E4EB")) << "the app bar colour";
  // The list glides on after a wheel turn. Without waiting for it to stop, the rest of one
  // movement could change the bar during the next step.
  const auto settled = [&] { return !feed->property("moving").toBool(); };

  wheel(feed, -2);
  EXPECT_TRUE(waitUntil([&] { return !container->read(topBarVisibleProvider); })) << "reading further down";
  // The provider changes at once but the height is animated, so the two are waited for separately.
  EXPECT_TRUE(waitUntil([&] { return bar->height() == 0; })) << "the bar slides away";
  ASSERT_TRUE(waitUntil(settled));
  // The list must be away from the top, or the turn back up could show the bar through its offset
  // instead of its direction.
  EXPECT_GT(feed->property("contentY").toDouble(), 0);

  wheel(feed, 1);
  EXPECT_TRUE(waitUntil([&] { return container->read(topBarVisibleProvider); })) << "one turn back up";
  ASSERT_TRUE(waitUntil(settled));

  // Hides the bar again, so that the return to the top has something to change.
  wheel(feed, -2);
  ASSERT_TRUE(waitUntil([&] { return !container->read(topBarVisibleProvider); }));
  ASSERT_TRUE(waitUntil(settled));
  // Back at the top without a turn of the wheel (the list set there): the offset shows the bar.
  QMetaObject::invokeMethod(feed, "positionViewAtBeginning");
  EXPECT_TRUE(waitUntil([&] { return container->read(topBarVisibleProvider); }));

  // Selecting a slot brings the bar back; on the videos tab there is none to hide.
  wheel(feed, -2);
  // The bar must be hidden before the tap on videos, or finding it visible afterwards would prove
  // nothing.
  ASSERT_TRUE(waitUntil([&] { return !container->read(topBarVisibleProvider); }));
  click(find(QStringLiteral("navSlot:videos")));
  EXPECT_TRUE(container->read(topBarVisibleProvider));
  dash->scrolled(true, true, -1, 120);
  EXPECT_TRUE(container->read(topBarVisibleProvider)) << "the videos tab has no bar to hide";
}

TEST_F(MenusUiTest, AMemberWithoutRightsSeesOnlyTheirChannelsAndHelp) {
  signIn(QStringLiteral("Ada"));
  openDashboard();
  openMenu("topBarAppMenuButton", "appMenu");
  // Without a permission the whole moderation card is missing, not just its rows.
  EXPECT_FALSE(rowShown("moderationCard"));
  EXPECT_TRUE(rowShown("myChannelsSection"));
  EXPECT_TRUE(rowShown("addChannelRow"));
  for (const char* row : {"welcomeRow", "helpCenterRow", "contactSupportRow", "privacyPolicyRow"}) {
    EXPECT_TRUE(rowShown(row)) << row;
  }
  EXPECT_TRUE(waitUntil([&] { return text("versionLine") == QStringLiteral("Version 1.1.9"); }));
  EXPECT_TRUE(waitForEvent(QStringLiteral("APP_MENU")));
  EXPECT_GE(features->count("refreshManagedChannels"), 2) << "the first load and the opening";
  EXPECT_GE(features->count("refreshJoinRequestCount"), 2);
}

TEST_F(MenusUiTest, ChannelListsThatLoadOverTimeShowTheirProgressUntilDone) {
  // Set before sign-in and opening, so that the first load already takes this long.
  features->channelLoadTime = std::chrono::seconds(1);
  signIn(QStringLiteral("Ada"));
  openDashboard();
  openMenu("topBarAppMenuButton", "appMenu");
  EXPECT_TRUE(rowShown("myChannelsLoading")) << "the first load is still running";
  // Moves the clock by the full load time of one second, after which the progress has to go.
  advance(std::chrono::seconds(1));
  EXPECT_TRUE(waitUntil([&] { return !rowShown("myChannelsLoading"); }));
  EXPECT_TRUE(rowShown("myChannelsSection"));
}

TEST_F(MenusUiTest, AddingAChannelReloadsTheChannelsOnlyWhenThePageReportsAJoin) {
  signIn();
  openDashboard();
  // The translated text is looked up once and checked, so the later comparisons do not run against
  // a missing translation.
  const QString added = localization->tr(QStringLiteral("19_1_signUp_ChannelCode_channelAdded"));
  ASSERT_EQ(added, QStringLiteral("Channel added"));
  struct Case {
    const char* how;
    std::optional<QVariant> result;
    bool reloads;
  };
  // The result must be a boolean true. The text "true" is a case of its own because
  // QVariant::toBool() would turn it into true, so it shows that the type counts as well. The
  // joining case comes last, since the others check that the snack bar does not say "Channel
  // added".
  for (const Case& c : {Case{"back", std::nullopt, false}, Case{"false", QVariant(false), false},
                        Case{"a text", QVariant(QStringLiteral("true")), false}, Case{"true", QVariant(true), true}}) {
    SCOPED_TRACE(c.how);
    openMenu("topBarAppMenuButton", "appMenu");  // reloads the channels itself
    // Counted after the menu has opened, because the opening reloads the channels too and would
    // otherwise be taken for the page's doing.
    const int before = features->count("refreshMyChannels");
    click(find(QStringLiteral("addChannelRow")));
    ASSERT_TRUE(waitUntil([&] { return stackNames().last() == QStringLiteral("ChannelCodeJoinRoute"); }));
    // Going to the page reloads nothing; that depends on what the page hands back.
    EXPECT_EQ(features->count("refreshMyChannels"), before);
    if (c.result) {
      ASSERT_TRUE(router->popWithResult(*c.result));
    } else {
      // A plain pop carries no result, which is what going back without joining looks like.
      ASSERT_TRUE(router->pop());
    }
    settle();
    EXPECT_EQ(stackNames().last(), QStringLiteral("DashboardRoute"));
    if (c.reloads) {
      EXPECT_TRUE(waitUntil([&] { return scope->snackBars()->message() == added; }));
      // One more than before, so a join causes a single reload.
      EXPECT_EQ(features->count("refreshMyChannels"), before + 1);
    } else {
      EXPECT_EQ(features->count("refreshMyChannels"), before);
      EXPECT_NE(scope->snackBars()->message(), added);
    }
  }
}

TEST_F(MenusUiTest, ModerationRowsFollowPermissionsAndCounts) {
  // The one permission given brings up the reports row. The row for creating a channel stays
  // hidden, so the rows are decided separately and not by the card.
  signIn(QStringLiteral("Mo"), {QStringLiteral("view_moderation_reports")});
  openDashboard();
  // Keeps the count in use for the whole test, so the value set further down is not lost between
  // reads.
  auto keep = container->listen(joinRequestCountProvider, [](const int*, const int&) {});
  openMenu("topBarAppMenuButton", "appMenu");
  EXPECT_TRUE(rowShown("moderationCard"));
  EXPECT_TRUE(rowShown("reportsRow"));
  // The row is there before its number: a count still loading is hidden rather than shown as 0.
  EXPECT_FALSE(find(QStringLiteral("reportsRow"))->findChild<QQuickItem*>("rowCount")->isVisible())
      << "the report count is still loading";
  EXPECT_FALSE(rowShown("joinRequestsRow"));
  EXPECT_FALSE(rowShown("createChannelRow"));
  auto* menuDot = find(QStringLiteral("topBarAppMenuButton"))->findChild<QQuickItem*>(QStringLiteral("dot"));
  EXPECT_FALSE(menuDot->isVisible());

  // The permissions stay the same here. The count going to 3 is what brings up the row and the dot
  // on the menu button.
  container->notifier(joinRequestCountProvider).set(3);
  settle();
  EXPECT_TRUE(rowShown("joinRequestsRow"));
  EXPECT_EQ(find(QStringLiteral("joinRequestsRow"))->findChild<QQuickItem*>("rowCount")->property("text"), "3");
  EXPECT_TRUE(menuDot->isVisible());

  click(find(QStringLiteral("joinRequestsRow")));
  EXPECT_TRUE(waitUntil([&] { return stackNames().last() == QStringLiteral("ChannelJoinRequestRoute"); }));
  // The menu slides out over some time, so this waits until it is no longer visible.
  EXPECT_TRUE(waitUntil([&] { return !find<QObject>(QStringLiteral("appMenu"))->property("visible").toBool(); }))
      << "a row closes its menu first";
}

TEST_F(MenusUiTest, HelpLinksOpenTheWebSite) {
  signIn();
  // 800 is wide enough for the rail, so the menu button has the rail's name and not the top bar's.
  openDashboard(800);
  openMenu("railAppMenuButton", "appMenu");
  click(find(QStringLiteral("helpCenterRow")));
  // The tap on a row has closed the menu, so it is opened again for the second link.
  openMenu("railAppMenuButton", "appMenu");
  click(find(QStringLiteral("privacyPolicyRow")));
  // The list is compared in order: the help centre first, then the privacy policy.
  EXPECT_EQ(launcher.launched,
            (QStringList{"https://site.example/support/faq", "https://site.example/legal"}));
  EXPECT_TRUE(waitForEvent(QStringLiteral("OPEN_FAQ")));
}

TEST_F(MenusUiTest, AHelpPageThatCannotBeOpenedSaysSo) {
  signIn();
  openDashboard(800);
  // Set before the click, so the launcher refuses the very first try.
  launcher.canOpen = false;
  openMenu("railAppMenuButton", "appMenu");
  click(find(QStringLiteral("helpCenterRow")));
  const QString general = localization->tr(QStringLiteral("3_1_error_general_helptext"));
  // With an empty translation the message could still match by its address alone, so the text is
  // checked first.
  ASSERT_FALSE(general.isEmpty());
  // The address follows the general text after a space, so the member can still read where the
  // page is.
  EXPECT_EQ(scope->snackBars()->message(), general + QStringLiteral(" https://site.example/support/faq"));
  EXPECT_TRUE(scope->snackBars()->showing());
}

TEST_F(MenusUiTest, TheSettingsMenuHasFourRowsAndSignOutAsksFirst) {
  signIn();
  // Stores a token first, so that finding none at the end shows that signing out removed it.
  wait(container->notifier(tokenProvider).setToken(QStringLiteral("token-1")));
  openDashboard();
  openMenu("settingsMenuButton", "settingsMenu");
  EXPECT_TRUE(waitForEvent(QStringLiteral("SETTINGS_MENU")));
  for (const char* row : {"viewProfileRow", "invitesRow", "languageRow", "signOutRow"}) {
    EXPECT_TRUE(rowShown(row)) << row;
  }
  EXPECT_EQ(text("settingsMenuName"), QString()) << "no profile known yet";
  auto* bigAvatar = find(QStringLiteral("settingsMenuBigAvatar"));
  ASSERT_NE(bigAvatar, nullptr);
  // The avatar item itself exists; what must be hidden is the outer shape inside it.
  EXPECT_FALSE(bigAvatar->findChild<QQuickItem*>(QStringLiteral("avatarOuter"))->isVisible())
      << "without a name or picture the avatar draws nothing";
  // The name alone is enough to make the avatar appear. Its two words give the two initials "AL".
  container->notifier(ownProfileNameProvider).set(QStringLiteral("Ada Lovelace"));
  settle();
  EXPECT_TRUE(shown(bigAvatar->findChild<QQuickItem*>(QStringLiteral("avatarOuter"))));
  EXPECT_EQ(bigAvatar->findChild<QQuickItem*>(QStringLiteral("avatarInitials"))->property("text").toString(),
            QStringLiteral("AL"));
  EXPECT_EQ(text("settingsMenuName"), QStringLiteral("Ada Lovelace"));

  click(find(QStringLiteral("signOutRow")));
  ASSERT_EQ(scope->dialogs()->openCount(), 1);
  DialogState* dialog = scope->dialogs()->top();
  EXPECT_EQ(dialog->title(), QStringLiteral("Sign out"));
  EXPECT_EQ(dialog->text(), QStringLiteral("Are you sure you want to sign out?"));
  EXPECT_EQ(dialog->cancelLabel(), QStringLiteral("No"));
  EXPECT_EQ(dialog->confirmLabel(), QStringLiteral("Yes"));
  EXPECT_TRUE(dialog->destructive());

  // Cancelling must leave no trace: no message, no dialog and the same page on top.
  dialog->pressCancel();
  settle();
  EXPECT_EQ(scope->dialogs()->openCount(), 0);
  EXPECT_FALSE(scope->snackBars()->showing());
  EXPECT_EQ(stackNames().last(), QStringLiteral("DashboardRoute"));

  openMenu("settingsMenuButton", "settingsMenu");
  click(find(QStringLiteral("signOutRow")));
  ASSERT_EQ(scope->dialogs()->openCount(), 1);
  // Taken from top() again, because the first dialog was closed by the cancel.
  scope->dialogs()->top()->pressConfirm();
  // Read without a wait, so the message must not depend on the rest of the sign-out having
  // finished.
  EXPECT_EQ(scope->snackBars()->message(), QStringLiteral("You have been signed out.")) << "said at once";
  EXPECT_EQ(scope->dialogs()->openCount(), 0);
  // The ordered sign-out: the event, the token, the landing page.
  EXPECT_TRUE(waitForEvent(QStringLiteral("SIGN_OUT")));
  // The whole stack is compared: the dashboard must be gone from below the landing page, or back
  // would lead into it again.
  EXPECT_TRUE(waitUntil([&] { return stackNames() == QStringList{"LandingRoute"}; }));
  EXPECT_EQ(currentToken(container->read(tokenProvider)), std::nullopt);
}

// The own profile in the local store gives the settings menu's header its
// picture and name; the channels of the app menu show their pictures, their
// unseen counts up to "10+" and the translated membership markers.
TEST_F(MenusUiTest, TheMenusShowTheOwnProfileAndTheChannelsPicturesCountsAndMarkers) {
  signIn();
  const ProfileModel profile{.id = QStringLiteral("u1"),
                             .fullName = QStringLiteral("Ada Lovelace"),
                             .firstName = QStringLiteral("Ada"),
                             .lastName = QStringLiteral("Lovelace"),
                             .profilePictureId = QStringLiteral("pic-ada")};
  // Profile and channels are stored before the dashboard opens, so the menus find them when they
  // first load.
  wait(container->read(profileOfflineRepositoryProvider)->saveProfile(profile));
  auto channel = [](const char* id, const char* name, qint64 unseen, const char* status,
                    std::optional<QString> picture = std::nullopt) {
    std::optional<ImageModel> image;
    // The image id and the file id are made different, "pic-lagos" and "pic-lagos-file", so the
    // picture address checked at the end shows which one is used.
    if (picture) image = ImageModel{.id = *picture, .fileId = *picture + QStringLiteral("-file"), .blurHash = QString()};
    return ChannelModel{.id = QString::fromLatin1(id),
                        .name = QString::fromLatin1(name),
                        .unseenPostCount = unseen,
                        .statusString = QString::fromLatin1(status),
                        .avatarImageId = picture,
                        .avatarImage = image};
  };
  // The channels cover both sides of the limit of ten (3, 9, 10 and 12), the two pending
  // memberships and a channel with nothing new.
  const ChannelModel pictured = channel("c1", "Lagos Young Adults", 3, "member", QStringLiteral("pic-lagos"));
  const QList<ChannelModel> mine{pictured,
                                 channel("c2", "Many New Posts", 12, "member"),
                                 channel("c3", "Exactly Ten", 10, "member"),
                                 channel("c4", "Nine", 9, "member"),
                                 channel("c5", "Invited Here", 0, "invited"),
                                 channel("c6", "Asked Here", 0, "requested"),
                                 channel("c7", "All Seen", 0, "member")};
  wait(container->read(channelLocalRepositoryProvider)->saveChannels(mine));
  // Saving the channels stores their records; the index says which of them are the member's own
  // and in what order. The menu's list needs both.
  wait(container->read(channelLocalRepositoryProvider)->replaceChannelIndex(ChannelIndexKey::myChannels, mine));
  openDashboard();

  openMenu("settingsMenuButton", "settingsMenu");
  EXPECT_TRUE(waitUntil([&] { return text("settingsMenuName") == QStringLiteral("Ada Lovelace"); }));
  // Both avatars show the same picture and differ in the width asked for: 440 for the large one in
  // the menu, 84 for the small one.
  EXPECT_EQ(find(QStringLiteral("settingsMenuBigAvatar"))->property("imageSource").toUrl().toString(),
            QStringLiteral("image://authorized/image/pic-ada?width=440"));
  EXPECT_EQ(find(QStringLiteral("settingsMenuAvatar"))->property("imageSource").toUrl().toString(),
            QStringLiteral("image://authorized/image/pic-ada?width=84"));
  // Closed before the other menu is opened, so that the two do not lie over each other when the
  // button is clicked.
  click(find(QStringLiteral("settingsMenuClose")));
  ASSERT_TRUE(waitUntil([&] { return !find<QObject>(QStringLiteral("settingsMenu"))->property("visible").toBool(); }));

  openMenu("topBarAppMenuButton", "appMenu");
  EXPECT_TRUE(rowShown("addChannelRow"));
  QMap<QString, QQuickItem*> rows;
  ASSERT_TRUE(waitUntil([&] {
    // Starts over on every poll, because rows can be made anew while the list loads and old
    // pointers must not stay in the map.
    rows.clear();
    // A std::function, because the walk calls itself. It follows the visual children, where the
    // rows of a list are found whatever object owns them.
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
      if (item->objectName() == QLatin1String("myChannelRow")) {
        // Keyed by name, so the seven channels need seven different names; two alike would leave 6
        // entries and the wait would fail.
        rows.insert(item->property("channel").toMap().value("name").toString(), item);
      }
      for (QQuickItem* child : item->childItems()) visit(child);
    };
    visit(find(QStringLiteral("myChannelsSection")));
    return rows.size() == 7;
  })) << rows.size();
  // Gives an empty string both for a row without a marker and for a hidden one, so "All Seen" may
  // be drawn either way.
  auto marker = [&](const char* name) {
    QQuickItem* m = qobject_cast<QQuickItem*>(findIn(rows.value(QString::fromLatin1(name)), QStringLiteral("channelMarker")));
    return m && m->isVisible() ? m->property("label").toString() : QString();
  };
  EXPECT_EQ(marker("Lagos Young Adults"), QStringLiteral("3"));
  EXPECT_EQ(marker("Many New Posts"), QStringLiteral("10+"));
  // Ten itself already becomes "10+", while 9 is still written out, so the limit lies at ten and
  // not above it.
  EXPECT_EQ(marker("Exactly Ten"), QStringLiteral("10+"));
  EXPECT_EQ(marker("Nine"), QStringLiteral("9"));
  // An invitation shows the text of the join button instead of a number, and a request shows that
  // it is pending.
  EXPECT_EQ(marker("Invited Here"), localization->tr(QStringLiteral("6_1_channel_join_a_channel_channel_joinChannel_button")));
  EXPECT_EQ(marker("Asked Here"), localization->tr(QStringLiteral("6_1_channel_join_a_channel_channel_membershipPending_title")));
  EXPECT_EQ(marker("All Seen"), QString());
  QQuickItem* avatar = nullptr;
  for (QQuickItem* child : rows.value(QStringLiteral("Lagos Young Adults"))->childItems()) {
    // The avatar has no name to search for here, so it is recognised among the row's direct
    // children by its imageSource property.
    if (child->property("imageSource").isValid()) avatar = child;
  }
  ASSERT_NE(avatar, nullptr);
  EXPECT_EQ(avatar->property("imageSource").toUrl().toString(), QStringLiteral("image://authorized/image/pic-lagos?width=64"));
}

TEST_F(MenusUiTest, SettingsRowsOpenProfileInvitesAndLanguage) {
  signIn();
  openDashboard();
  openMenu("settingsMenuButton", "settingsMenu");
  click(find(QStringLiteral("viewProfileRow")));
  EXPECT_TRUE(waitUntil([&] { return stackNames().last() == QStringLiteral("ProfileRoute"); }));
  EXPECT_TRUE(waitForEvent(QStringLiteral("PROFILE_VIEW_OWN")));
  // Takes the profile off, so the dashboard and its settings button are in front again.
  router->pop();
  settle();
  openMenu("settingsMenuButton", "settingsMenu");
  click(find(QStringLiteral("languageRow")));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("languageSheet"))); }));
  EXPECT_EQ(scope->sheets()->openCount(), 1);
  // The settings menu has slid out of the way.
  ASSERT_TRUE(waitUntil([&] { return !find<QObject>(QStringLiteral("settingsMenu"))->property("visible").toBool(); }));
  // Clicked after the menu has slid out, which could otherwise still lie over the sheet.
  click(find(QStringLiteral("language:fr")));
  EXPECT_EQ(localization->current(), QStringLiteral("fr"));
  EXPECT_TRUE(waitUntil([&] { return scope->sheets()->openCount() == 0; })) << "the choice closes the sheet";
  EXPECT_TRUE(waitForEvent(QStringLiteral(" SELECT_LANGUAGE")));
  // The page was not opened again, so the texts already on screen have to change by themselves.
  EXPECT_EQ(text("topBarTitle"), QStringLiteral("Accueil")) << "the texts follow the new language";
  EXPECT_EQ(find(QStringLiteral("navSlot:home"))->findChild<QQuickItem*>(QStringLiteral("slotLabel"))->property("text"),
            QStringLiteral("Accueil"));
  openMenu("topBarAppMenuButton", "appMenu");
  // Read as UTF-8 because the text holds a typographic apostrophe, which is not a Latin-1
  // character.
  EXPECT_EQ(text("versionLine"), QString::fromUtf8("Version de l’application 1.1.9"));
  // The rail of a wide window too.
  resize(QSize(800, 800));
  // At 800 the rail takes over from the bar. Its slots are separate items named railSlot, so their
  // labels are checked on their own.
  EXPECT_EQ(find(QStringLiteral("railSlot:home"))->findChild<QQuickItem*>(QStringLiteral("slotLabel"))->property("text"),
            QStringLiteral("Accueil"));
}

TEST_F(MenusUiTest, TheWelcomeDialogBoxFollowsTheWindowWidth) {
  struct Case {
    double width, height;
    double boxWidth, boxHeight, padding, radius;
  };
  // At 700 by 1000 the box is 400 by 860, so it floats with padding 16. At 1300 by 900 it takes
  // the full height of 900 and the padding drops to 0, but the corners stay round. At 500 and at
  // 600 it fills the window with square corners, so 600 still counts as narrow here, although the
  // navigation rail begins at that width.
  for (const Case& c : {Case{700, 1000, 400, 860, 16, 24}, Case{1300, 900, 400, 900, 0, 24},
                        Case{500, 800, 500, 800, 0, 0}, Case{600, 800, 600, 800, 0, 0}}) {
    SCOPED_TRACE(c.width);
    // A static function of width and height, so sizes can be tried without opening a window.
    const QVariantMap box = DashboardState::welcomeDialogGeometry(c.width, c.height);
    EXPECT_EQ(box.value("width").toDouble(), c.boxWidth);
    EXPECT_EQ(box.value("height").toDouble(), c.boxHeight);
    EXPECT_EQ(box.value("padding").toDouble(), c.padding);
    EXPECT_EQ(box.value("radius").toDouble(), c.radius);
  }
}

}  // namespace
