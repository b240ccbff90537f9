// The report, moderation and user information pages over the local backend,
// signed in as its moderator: filing a report, the queue, deciding on and
// deleting a report, and a member's information, invites and recovery code.

#include "../dashboard/shell_fixture.h"

#include "data/api/user_notifier.h"
#include "data/services/auth_service.h"
#include "devserver/comments_routes.h"
#include "devserver/feed_routes.h"
#include "devserver/moderation_routes.h"
#include "devserver/profile_routes.h"
#include "env/localization.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/moderation_report_detail_route_args.h"
#include "env/navigation/args/report_route_args.h"
#include "env/navigation/args/user_info_invites_route_args.h"
#include "env/navigation/args/user_info_recovery_code_route_args.h"
#include "env/navigation/args/user_info_route_args.h"
#include "data/models/reportable_type.h"
#include "features/account/account_page_state.h"
#include "kit/dialog_controller.h"
#include "kit/snack_bar_controller.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickWindow>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;
using namespace std::chrono_literals;

// Drives the pages against an in-process backend whose stores a test can also read and change
// directly, so a result can be checked on screen, in the request log and in the store. SetUp
// builds the stores, installs the routes over them, signs in, sets a user with moderator
// permissions, and only then shows the router and its first page. Tests push routes, find items by
// object name, and reach a page's state, dialogs and snack bars through its pageState property.
// Loading is asynchronous, so they poll with waitUntil before asserting on what a load brings.
const QString kModeratorId = QStringLiteral("0190a0b0-0000-7000-8000-000000000001");
// The full set the tests start from; a test that needs fewer rights calls setPermissions again,
// which replaces the list rather than adding to it.
const QStringList kModeratorPermissions{"create_channels", "generate_recovery_code", "moderate_profile",
                                        "view_invites",    "view_moderation_reports", "view_user_info"};

class ModerationUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The feed comes first because the comment and profile stores are built from it, and the
    // moderation store below needs all three. Sharing one feed keeps post and member ids the same
    // across the routes.
    feed = std::make_shared<devserver::FeedStore>(24);
    comments = std::make_shared<devserver::CommentStore>(*feed, QJsonObject());
    profiles = std::make_shared<devserver::ProfileStore>(*feed);
    // The feed and profile routes only need a yes or no about the session; the moderation routes
    // get memberOf instead, which tells them who is asking.
    auto signedIn = [this](const devserver::HttpRequest& request) { return server.isSignedIn(request); };
    devserver::installFeedRoutes(server, feed, signedIn);
    devserver::installProfileRoutes(server, feed, profiles, signedIn);
    store = std::make_shared<devserver::ModerationStore>(feed, comments, profiles);
    devserver::installModerationRoutes(server, store,
                                       [this](const devserver::HttpRequest& request) { return server.memberOf(request); });
    // The callback does nothing: the subscription is held so that userProvider has a listener from
    // before the sign-in onwards.
    userAlive = container->listen(userProvider, [](const auto*, const auto&) {});
    wait(container->read(authServiceProvider)
             ->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QStringLiteral("123456")));
    // Runs after the sign-in so that this user is the last one written before any page opens.
    setPermissions(kModeratorPermissions);
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    showRouter(QSize(900, 900));
    // The window's snack bars, which outlive the pages (as the shell's do).
    windowSnackBars = new SnackBarController();
    // ownedSnackBars is the owner; windowSnackBars stays a plain pointer to the same object and
    // must not be deleted separately.
    ownedSnackBars.reset(windowSnackBars);
    // Finds the router's host item by its shape: an item exactly two levels below a Quick window's
    // content item that has both a router and a snackBars property. Moving the host to another
    // depth would leave the controller unset without failing here.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      auto* quick = qobject_cast<QQuickWindow*>(window);
      if (!quick) continue;
      for (QQuickItem* top : quick->contentItem()->childItems()) {
        for (QQuickItem* child : top->childItems()) {
          if (child->property("router").isValid() && child->property("snackBars").isValid()) {
            child->setProperty("snackBars", QVariant::fromValue(windowSnackBars));
          }
        }
      }
    }
    // Gives every test a page beneath the ones it pushes, so a pop has somewhere to return to. The
    // permission test also relies on it being on top when its pushes are refused.
    open(InviteOthersRoute());
  }

  // Replaces the whole user under the same id and name, so permissions missing from the argument
  // are gone afterwards.
  void setPermissions(QStringList permissions) {
    container->notifier(userProvider)
        .setUser(UserModel{.id = kModeratorId, .firstName = QStringLiteral("Grace"), .lastName = QStringLiteral("Hopper"),
                           .fullName = QStringLiteral("Grace Hopper"), .permissions = std::move(permissions)});
  }
  // Waits for the push and then settles the window. Data the page loads may still be on its way,
  // so callers wait for a specific item before reading it.
  void open(core::RouteValue route) {
    wait(router->push(std::move(route)));
    settle();
  }
  // Gives null when the page cannot be found, or when it has no pageState holding an object.
  QObject* stateOf(const QString& pageName) {
    QQuickItem* page = find(pageName);
    return page ? page->property("pageState").value<QObject*>() : nullptr;
  }
  // A missing item and an item with empty text both give an empty string, so a check that the text
  // changed must also check that the item is shown.
  QString textOf(const QString& name) {
    QQuickItem* item = find(name);
    return item ? item->property("text").toString() : QString();
  }
  // Dereferences the state at once, so stateOf must have found the page first.
  DialogController* dialogsOf(QObject* state) { return state->property("dialogs").value<DialogController*>(); }
  SnackBarController* snacksOf(QObject* state) { return state->property("snackBars").value<SnackBarController*>(); }
  // Uses kind twice: as the expected reportable_type and as the key of the reported object itself.
  // For "post", a report passes when it is open, is about a post, is not of type new_post and does
  // not have null under "post". Without a match the result is an empty string.
  QString firstOpen(const char* kind) {
    for (const QJsonObject& report : store->reports()) {
      if (report.value(QStringLiteral("status")).toString() == QLatin1String("open") &&
          report.value(QStringLiteral("reportable_type")).toString() == QLatin1String(kind) &&
          report.value(QStringLiteral("type")).toString() != QLatin1String("new_post") &&
          !report.value(QLatin1String(kind)).isNull()) {
        return report.value(QStringLiteral("id")).toString();
      }
    }
    return {};
  }
  // Pushes the detail page on top of the current one, so popping it returns to whatever page the
  // test had open.
  void openReport(const QString& id) {
    open(core::RouteValue{.name = QStringLiteral("ModerationReportDetailRoute"),
                          .args = ModerationReportDetailRouteArgs{.reportId = id}});
  }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::CommentStore> comments;
  std::shared_ptr<devserver::ProfileStore> profiles;
  std::shared_ptr<devserver::ModerationStore> store;
  SnackBarController* windowSnackBars = nullptr;
  std::unique_ptr<SnackBarController> ownedSnackBars;
};

// Follows the three report steps in order, checking that the first cannot be left without a reason
// and that the finished report leaves no first step to go back to.
TEST_F(ModerationUiTest, ReportingAPostTakesAReasonAndDetailsAndEndsOnTheReceivedPage) {
  const QString postId = feed->posts().at(2).value(QStringLiteral("id")).toString();
  open(core::RouteValue{.name = QStringLiteral("ReportRoute"),
                        .args = ReportRouteArgs{.id = postId,
                                                .reportableType = core::BoxedValue<ReportableType>(ReportableType::post)}});
  ASSERT_TRUE(shown(find(QStringLiteral("page:ReportRoute"))));
  EXPECT_FALSE(find(QStringLiteral("nextButton"))->property("enabled").toBool());
  EXPECT_TRUE(shown(find(QStringLiteral("guidelinesFooter"))));
  EXPECT_TRUE(shown(find(QStringLiteral("footerLink:RulesLink"))));

  // The self-harm reason reads its hyphenated keys; choosing it twice clears it.
  QQuickItem* chip = find(QStringLiteral("reason:self_harm_or_suicide"));
  ASSERT_TRUE(shown(chip));
  click(chip);
  EXPECT_TRUE(find(QStringLiteral("nextButton"))->property("enabled").toBool());
  EXPECT_FALSE(shown(find(QStringLiteral("guidelinesFooter"))));
  EXPECT_EQ(find(QStringLiteral("reasonCard"))->property("title").toString(),
            AccountPageState::tr(QStringLiteral("15_2_self-harm_or_suicide_title")));
  // Were the translation missing and the lookup to hand back its key, the comparison above would
  // still match; this check rules that out.
  EXPECT_NE(find(QStringLiteral("reasonCard"))->property("title").toString(),
            QStringLiteral("15_2_self-harm_or_suicide_title"));
  click(chip);
  EXPECT_FALSE(find(QStringLiteral("nextButton"))->property("enabled").toBool());
  // The third click chooses the reason again after the second cleared it, since the next button is
  // disabled without one.
  click(chip);
  click(find(QStringLiteral("nextButton")));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:ReportStep2Route"))); }));

  QObject* details = stateOf(QStringLiteral("page:ReportStep2Route"));
  ASSERT_NE(details, nullptr);
  // One character over the limit: 501 are set and the counter must still read 500 of 500. The text
  // is set on the page's state, not typed, and is replaced below before sending.
  details->setProperty("text", QString(501, QLatin1Char('x')));
  EXPECT_TRUE(textOf(QStringLiteral("detailsCounter")).startsWith(QStringLiteral("500 / 500 - ")));
  details->setProperty("text", QStringLiteral("It tells people how to hurt themselves."));
  click(find(QStringLiteral("sendButton")));
  ASSERT_TRUE(waitUntil([&] { return router->top() && router->top()->name() == QStringLiteral("ReportStep3Route"); }));
  const QJsonObject sent = server.requestLog().matching("POST", QStringLiteral("/api/posts/") + postId + QStringLiteral("/reports")).last().jsonObject();
  // Compares the whole object, so an extra field in the request fails the test as much as a wrong
  // one.
  EXPECT_EQ(sent, (QJsonObject{{"type", "self_harm_or_suicide"}, {"details", "It tells people how to hurt themselves."}}));
  // Looks through the whole stack, not just its top, because a first step left underneath would
  // reappear on going back.
  for (QObject* node : router->stackObjects()) {
    EXPECT_NE(node->property("name").toString(), QStringLiteral("ReportRoute"));
  }
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("doneButton"))); }));
  click(find(QStringLiteral("doneButton")));
  ASSERT_TRUE(waitUntil([&] { return !router->top() || router->top()->name() != QStringLiteral("ReportStep3Route"); }));
}

// Covers lazy loading by comparing the page numbers in the request log with those the store's size
// calls for, then opens a report from the list and finally empties the store.
TEST_F(ModerationUiTest, TheQueueListsReportsPageByPageAndShowsTheEmptyState) {
  open(core::RouteValue{.name = QStringLiteral("ModerationReportsRoute")});
  const QJsonObject newest = store->reports().first();
  QQuickItem* first = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    first = find(QStringLiteral("report:") + newest.value(QStringLiteral("id")).toString());
    return shown(first);
  }));
  // Returns the page numbers in the order they were asked for, and checks on each call that every
  // request wanted 15 reports.
  auto pagesAsked = [&] {
    QStringList pages;
    for (const devserver::HttpRequest& request : server.requestLog().matching("GET", QStringLiteral("/api/reports"))) {
      pages << request.queryItem(QStringLiteral("page"));
      EXPECT_EQ(request.queryItem(QStringLiteral("per_page")), QStringLiteral("15"));
    }
    return pages;
  };
  // Only pages whose first position was built are asked for; the third lies far below the view.
  const int lastPage = int(store->reports().size() + 14) / 15;
  ASSERT_GE(lastPage, 3);
  EXPECT_EQ(pagesAsked().value(0), QStringLiteral("1"));
  EXPECT_FALSE(pagesAsked().contains(QStringLiteral("3")));
  // Scrolling to the end asks for the rest, each page once, until the last report shows.
  QQuickItem* list = find(QStringLiteral("reportList"));
  const QString last = QStringLiteral("report:") + store->reports().last().value(QStringLiteral("id")).toString();
  // The jump is repeated on every poll because the end moves as further pages arrive; a single
  // jump could stop short of the last report.
  ASSERT_TRUE(waitUntil([&] {
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    return shown(find(last));
  }));
  QStringList everyPage;
  for (int page = 1; page <= lastPage; ++page) everyPage << QString::number(page);
  // Comparing the complete list in order catches a page that was skipped, asked for twice or asked
  // for out of turn.
  EXPECT_EQ(pagesAsked(), everyPage);
  EXPECT_EQ(list->property("count").toInt(), store->reports().size());
  // Back at the top (its row was built anew), the newest report opens its detail.
  ASSERT_TRUE(waitUntil([&] {
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    // Looks the row up again on each poll, as the pointer found before scrolling may belong to a
    // row that has since been destroyed.
    first = find(QStringLiteral("report:") + newest.value(QStringLiteral("id")).toString());
    return shown(first);
  }));
  click(first);
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:ModerationReportDetailRoute"))); }));
  router->pop();
  settle();

  // No reports at all.
  for (const QJsonObject& report : store->reports()) store->removeReport(report.value(QStringLiteral("id")).toString());
  // The reports were removed straight from the store, without the page being involved, so it has
  // to be told to load again.
  QMetaObject::invokeMethod(stateOf(QStringLiteral("page:ModerationReportsRoute")), "refresh");
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("emptyState"))); }));
  bool hurray = false;
  // The sentence sits on a child of the empty state. Children without a text property give an
  // empty string and simply do not match.
  for (QObject* child : find(QStringLiteral("emptyState"))->childItems()) {
    hurray = hurray || child->property("text").toString() == QStringLiteral("Hurray! There are no reports.");
  }
  EXPECT_TRUE(hurray);
}

// Takes two reports through their confirmation dialogs: a post report that is accepted and stays
// open as closed, and a comment report whose deletion leaves the page.
TEST_F(ModerationUiTest, AcceptingShowsTheClosedNoticeAndDeletingReturnsToTheQueue) {
  open(core::RouteValue{.name = QStringLiteral("ModerationReportsRoute")});
  const QString postReport = firstOpen("post");
  ASSERT_FALSE(postReport.isEmpty());
  openReport(postReport);
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("decisionCard"))); }));
  EXPECT_EQ(textOf(QStringLiteral("statusLabel")), QStringLiteral("Open"));
  QObject* detail = stateOf(QStringLiteral("page:ModerationReportDetailRoute"));
  // Counted before the decision, so that the later check sees only the reload which the decision
  // causes.
  const qsizetype pageLoads = server.requestLog().matching("GET", QStringLiteral("/api/reports")).size();
  click(find(QStringLiteral("yesButton")));
  DialogController* dialogs = dialogsOf(detail);
  ASSERT_NE(dialogs->top(), nullptr);
  EXPECT_EQ(dialogs->top()->title(), QStringLiteral("Are you sure?"));
  dialogs->top()->pressConfirm();
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("closedNotice"))); }));
  EXPECT_EQ(textOf(QStringLiteral("statusLabel")), QStringLiteral("Accepted"));
  EXPECT_EQ(textOf(QStringLiteral("closedSentence")),
            QStringLiteral("Thanks again for responding to this report and for looking out for others."));
  EXPECT_TRUE(textOf(QStringLiteral("outcome")).startsWith(QStringLiteral("You agreed with this report at ")));
  EXPECT_FALSE(shown(find(QStringLiteral("deleteButton"))));
  // The queue's page and the count were asked again.
  EXPECT_TRUE(waitUntil([&] { return server.requestLog().matching("GET", QStringLiteral("/api/reports")).size() > pageLoads; }));
  router->pop();
  settle();

  const QString commentReport = firstOpen("comment");
  ASSERT_FALSE(commentReport.isEmpty());
  openReport(commentReport);
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("deleteButton"))); }));
  EXPECT_TRUE(shown(find(QStringLiteral("reportedComment"))));
  // The first detail page was popped, so its state must not be used any more; this reads the state
  // of the new page.
  detail = stateOf(QStringLiteral("page:ModerationReportDetailRoute"));
  // Fetched before deleting, because the page and its state go away with the report while the
  // window's controller stays to show the message.
  SnackBarController* snacks = snacksOf(detail);
  click(find(QStringLiteral("deleteButton")));
  dialogs = dialogsOf(detail);
  ASSERT_NE(dialogs->top(), nullptr);
  EXPECT_EQ(dialogs->top()->title(), QStringLiteral("Delete this report?"));
  dialogs->top()->pressConfirm();
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("ModerationReportsRoute"); }));
  // An empty object is how the store answers for an id it no longer holds.
  EXPECT_TRUE(store->report(commentReport).isEmpty());
  EXPECT_EQ(snacks->message(), QStringLiteral("Deleted"));
}

// The details card shows what the reporter wrote, and a sentence in place
// of details that are missing or only blanks.
TEST_F(ModerationUiTest, TheDetailsCardNamesMissingOrBlankDetails) {
  open(core::RouteValue{.name = QStringLiteral("ModerationReportsRoute")});
  const QString id = firstOpen("post");
  ASSERT_FALSE(id.isEmpty());
  // The details are a JSON value rather than a string so that an explicit null can be told apart
  // from an empty string.
  struct Case {
    QJsonValue details;
    const char* shown;
  };
  for (const Case& c : {Case{QStringLiteral("Same link in five channels."), "Same link in five channels."},
                        Case{QJsonValue(QString()), "No details have been entered."},
                        Case{QStringLiteral("  \n "), "No details have been entered."},
                        Case{QJsonValue(QJsonValue::Null), "No details have been entered."}}) {
    SCOPED_TRACE(c.shown);
    store->setDetails(id, c.details);
    // Opens a new page for each case, after the store was changed, and pops it at the end so that
    // the next case loads its own details.
    openReport(id);
    ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("decisionCard"))); }));
    EXPECT_EQ(textOf(QStringLiteral("detailsText")), QString::fromUtf8(c.shown));
    router->pop();
    settle();
  }
}

// Separates two failures: a request without an answer gives the error card with a retry, while an
// id the backend does not know gives the deleted card.
TEST_F(ModerationUiTest, OnlyANotFoundReportReadsDeletedAndAFailedLoadOffersARetry) {
  // No answer at all (the network stack's own resend is dropped as well).
  server.script("GET", QStringLiteral("/api/reports/<id>"), ScriptedAnswer::drop(), devserver::DevServer::kAlways);
  const QString id = firstOpen("post");
  openReport(id);
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("errorCard"))); }));
  EXPECT_FALSE(shown(find(QStringLiteral("deletedCard"))));
  EXPECT_FALSE(shown(find(QStringLiteral("statusLabel"))));
  // Must come before the retry: the dropped answer is scripted for good and would swallow the
  // second request too.
  server.clearScripts();
  click(find(QStringLiteral("retryButton")));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("decisionCard"))); }));
  router->pop();
  settle();

  openReport(QStringLiteral("0190-gone"));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("deletedCard"))); }));
  EXPECT_FALSE(shown(find(QStringLiteral("errorCard"))));
}

// With only view_invites left, both pushes complete without changing the page on top, and the
// queue is never requested, so the refusal comes before any loading.
TEST_F(ModerationUiTest, TheModerationAndUserInfoRoutesNeedTheirPermissions) {
  setPermissions({QStringLiteral("view_invites")});
  const QString member = feed->members().at(1).value(QStringLiteral("id")).toString();
  wait(router->push(core::RouteValue{.name = QStringLiteral("ModerationReportsRoute")}));
  wait(router->push(UserInfoRoute({.userId = member})));
  settle();
  EXPECT_EQ(router->top()->name(), QStringLiteral("InviteOthersRoute"));
  EXPECT_EQ(server.requestLog().matching("GET", QStringLiteral("/api/reports")).size(), 0);
}

// Checks the menu's labels in their order, then a sign-out the backend turns down, whose own
// explanation must reach the snack bar.
TEST_F(ModerationUiTest, AMembersInformationAndASignOutRefusalWithTheServersMessage) {
  const QString refused = feed->members().at(5).value(QStringLiteral("id")).toString();
  open(UserInfoRoute({.userId = refused}));
  // The profile (with the phone number moderators see) and the stats arrive apart.
  ASSERT_TRUE(waitUntil([&] {
    return shown(find(QStringLiteral("statsCard"))) && shown(find(QStringLiteral("userInfoMenuButton"))) &&
           !textOf(QStringLiteral("headerPhone")).isEmpty();
  }));
  QObject* info = stateOf(QStringLiteral("page:UserInfoRoute"));
  QStringList actions;
  for (const QVariant& item : info->property("menuItems").toList()) actions << item.toMap().value("label").toString();
  EXPECT_EQ(actions, (QStringList{"See invites", "Get recovery code", "View activity history", "Block user", "Sign user out"}));
  // Calls the action by name on the page's state, which skips opening the menu but still goes
  // through the confirmation dialog.
  QMetaObject::invokeMethod(info, "act", Q_ARG(QString, QStringLiteral("signOut")));
  DialogController* dialogs = dialogsOf(info);
  ASSERT_NE(dialogs->top(), nullptr);
  EXPECT_EQ(dialogs->top()->title(), QStringLiteral("Sign this user out?"));
  dialogs->top()->pressConfirm();
  SnackBarController* snacks = snacksOf(info);
  ASSERT_TRUE(waitUntil([&] { return snacks->message() == QStringLiteral("This member has no active sessions to end."); }));
}

// Starts from four slots, the first used and the second empty. Giving five more must lead to 4 + 5
// = 9 slots and put the slider back to zero.
TEST_F(ModerationUiTest, AQuotaWithoutATotalHasFourSlotsAndTheSliderGivesFiveMore) {
  const QString noTotal = feed->members().at(1).value(QStringLiteral("id")).toString();
  open(core::RouteValue{.name = QStringLiteral("UserInfoInvitesRoute"),
                        .args = UserInfoInvitesRouteArgs{.userId = noTotal, .userFirstName = QStringLiteral("Daniel"),
                                                         .userFullName = QStringLiteral("Daniel Okafor")}});
  QObject* invites = stateOf(QStringLiteral("page:UserInfoInvitesRoute"));
  ASSERT_TRUE(waitUntil([&] { return invites->property("slotList").toList().size() == 4; }));
  EXPECT_TRUE(shown(find(QStringLiteral("usedSlot:0"))));
  EXPECT_TRUE(shown(find(QStringLiteral("emptySlot:1"))));
  EXPECT_FALSE(find(QStringLiteral("giveMoreButton"))->property("enabled").toBool());
  // At zero there is nothing to give and the button is disabled; moving the slider is what enables
  // it.
  invites->setProperty("slider", 5.0);
  settle();
  EXPECT_TRUE(find(QStringLiteral("giveMoreButton"))->property("enabled").toBool());
  click(find(QStringLiteral("giveMoreButton")));
  ASSERT_TRUE(waitUntil([&] { return snacksOf(invites)->message() == QStringLiteral("5 invites given"); }));
  EXPECT_EQ(server.requestLog().matching("POST", QStringLiteral("/api/invites/") + noTotal + QStringLiteral("/increment")).last().jsonObject(),
            (QJsonObject{{"increment", 5}}));
  EXPECT_EQ(invites->property("slotList").toList().size(), 9);
  EXPECT_EQ(invites->property("slider").toDouble(), 0.0);
}

// Renews the code once with success and once with a server error, then recovers through the retry
// button.
TEST_F(ModerationUiTest, AFailedRecoveryCodeRenewalShowsAnErrorInsteadOfSpinning) {
  const QString member = feed->members().at(2).value(QStringLiteral("id")).toString();
  open(core::RouteValue{.name = QStringLiteral("UserInfoRecoveryCodeRoute"),
                        .args = UserInfoRecoveryCodeRouteArgs{.userId = member, .userFullName = QStringLiteral("Somchai Prasert")}});
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("recoveryCode"))); }));
  const QString first = textOf(QStringLiteral("recoveryCode"));
  EXPECT_TRUE(textOf(QStringLiteral("expiry")).startsWith(QStringLiteral("This recovery code expires at ")));
  click(find(QStringLiteral("generateButton")));
  // Both halves are needed: while the code is not on screen its text may read as empty, which also
  // differs from the first code.
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("recoveryCode"))) && textOf(QStringLiteral("recoveryCode")) != first; }));

  // Scripted for a single request, so the retry below gets the route's normal answer without the
  // script being cleared.
  server.script("POST", QStringLiteral("/api/recovery-codes/<id>"), ScriptedAnswer::status(500), 1);
  click(find(QStringLiteral("generateButton")));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("codeError"))); }));
  EXPECT_FALSE(shown(find(QStringLiteral("codeSpinner"))));
  click(find(QStringLiteral("retryButton")));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("recoveryCode"))); }));
}

}  // namespace
}  // namespace quorvel::testing
