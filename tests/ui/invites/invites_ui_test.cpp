// The invite screens over the local backend, signed in as its returning
// member: the main action by quota, the choice of channels remembered on the
// device, the invitation QR code and the invites listing.

#include "ui/dashboard/shell_fixture.h"

#include "data/services/auth_service.h"
#include "data/services/user_invite_channel_service.h"
#include "devserver/feed_routes.h"
#include "devserver/invite_routes.h"
#include "devserver/messenger_routes.h"
#include "env/navigation/app_routes.h"
#include "features/invites/qr_code.h"

#include <QJsonArray>

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

// The id both sides of a test share: grace() looks up the backend's member by it, and SetUp puts
// the same id into the signed-in user model. If the two differed, a test would change a record
// that is not the signed-in member's.
const QString kGraceId = QStringLiteral("0190a0b0-0000-7000-8000-000000000001");

// The location is a JSON value rather than an object so that a channel without a place can pass
// null. The key is there either way.
QJsonObject inviteChannel(const QString& id, const QString& name, const QString& privacy, const QJsonValue& location) {
  return QJsonObject{{"id", id}, {"name", name}, {"privacy", privacy}, {"location", location}};
}

// A test first changes the member's record through grace() or scripts an answer, then pushes a
// route, so that the page loads what was prepared. It then clicks items found by object name and
// checks the router, the page's state object, the server's request log or the ticks stored on the
// device.
class InvitesUiTest : public ShellFixture {
 protected:
  // The order matters: the routes and the member's channels are in place before the sign-in, and
  // the user is set before the window opens. A page pushed by a test thus finds a signed-in member
  // and a backend that can answer.
  void SetUp() override {
    ShellFixture::SetUp();
    // The pages translate through the application's localisation.
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    // The tests compare English wording such as "Invite someone", so the locale is fixed rather
    // than left to the machine.
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    // Kept as a member because the support conversation test builds its messenger store from the
    // same feed.
    feed = std::make_shared<devserver::FeedStore>(12);
    invites = std::make_shared<devserver::InviteStore>(*feed);
    devserver::installInviteRoutes(server, invites);
    // Three invite channels: a private one with a place, a public one whose
    // place has no country, and one without a place.
    grace().channels = {
        inviteChannel("c1", "Lagos Prayer", "private",
                      QJsonObject{{"id", 1}, {"address", "Lagos, Nigeria"}, {"country", "Nigeria"}}),
        inviteChannel("c2", "Quiet Hour", "public", QJsonObject{{"id", 2}, {"address", "Somewhere"}, {"country", ""}}),
        inviteChannel("c3", "mentors", "private", QJsonValue::Null),
    };
    // The callback does nothing. The subscription itself is wanted: a standing listener on the
    // user provider before the user is set in it below.
    userAlive = container->listen(userProvider, [](const auto*, const auto&) {});
    wait(container->read(authServiceProvider)
             ->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QStringLiteral("123456")));
    // Set by hand after the sign-in, so that the pages see a user whose id is the one grace()
    // uses.
    container->notifier(userProvider)
        .setUser(UserModel{.id = kGraceId, .firstName = QStringLiteral("Grace"), .lastName = QStringLiteral("Hopper"),
                           .fullName = QStringLiteral("Grace Hopper")});
    // The landing page stays at the bottom of the stack, so a test can pop the page it pushed and
    // still have one underneath.
    showRouter(QSize(900, 800));
    push(QStringLiteral("LandingRoute"));
  }

  // Returns a reference into the store behind the invite routes. Assigning to its fields changes
  // the member's record there, so do it before the page that reads it is pushed.
  devserver::InviteStore::Member& grace() { return invites->of(kGraceId); }
  // The item must exist already, since the result of find is used without a check. Wait for it
  // first.
  QString text(const QString& objectName) { return find(objectName)->property("text").toString(); }
  QString topName() const { return router->top() ? router->top()->name() : QString(); }
  // Waits for the router and the window together: the route must be on top and its page item
  // visible, so that items on the page can be clicked next.
  bool waitForRoute(const QString& name) {
    return waitUntil([&] { return topName() == name && shown(find(QStringLiteral("page:") + name)); });
  }
  // Returns null while the page does not exist. The object belongs to one page instance, so fetch
  // it again after popping the route and pushing it anew. Tests read its properties by name and
  // need no page class.
  QObject* stateOf(const QString& route) {
    QQuickItem* page = find(QStringLiteral("page:") + route);
    return page ? page->property("pageState").value<QObject*>() : nullptr;
  }
  // The log covers the whole test so far. A test that posts more than once has to compare against
  // an earlier count.
  QList<devserver::HttpRequest> invitationPosts() const {
    return server.requestLog().matching("POST", QStringLiteral("/api/invitations"));
  }
  // Reads the ticks through the service, not from the page, so it shows what was really stored. A
  // channel without a row has never been changed.
  QList<UserInviteChannelModel> storedTicks() {
    return wait(container->read(userInviteChannelServiceProvider)->allChannelSelections());
  }
  // The text of the QR code the window shows, read from its pixels.
  std::optional<QString> shownQrCode() { return readQrCode(grabWindow()); }

  std::shared_ptr<devserver::FeedStore> feed;
  // Shared with the installed routes, which answer from this same store.
  std::shared_ptr<devserver::InviteStore> invites;
};

// Each round pushes a fresh invite page for one quota and checks which of the two main buttons it
// shows, then pops it.
TEST_F(InvitesUiTest, TheMainActionInvitesWhileInvitesAreLeftAndAsksForMoreOtherwise) {
  struct Case {
    int used;
    int total;
    bool quotaFails;
    const char* shownButton;
    const char* shownText;
  };
  // 3 of 4 leaves one invite and 4 of 4 none. 5 of 4 guards against a test for equality alone, as
  // an overdrawn quota must also count as used up. In the last case the stored 0 of 4 would leave
  // four invites, so only the failed request can explain the button asking for more.
  for (const Case& c : {Case{3, 4, false, "inviteButton", "Invite someone"},
                        Case{4, 4, false, "moreInvitesButton", "Ask for more invites"},
                        Case{5, 4, false, "moreInvitesButton", "Ask for more invites"},
                        // A quota that cannot be read counts as 0 of 0.
                        Case{0, 4, true, "moreInvitesButton", "Ask for more invites"}}) {
    // The rounds share the same lines, so a failure has to name the quota it happened with.
    SCOPED_TRACE(::testing::Message() << c.used << " of " << c.total << (c.quotaFails ? " (failing)" : ""));
    grace().used = c.used;
    grace().total = c.total;
    // Scripted before the push, because the page asks for the quota itself. The failing case is
    // the last one, so its scripted answer cannot reach another round.
    if (c.quotaFails) server.script("GET", "/api/invites", devserver::ScriptedAnswer::status(500));
    wait(router->push(InviteOthersRoute()));
    ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("inviteOthersBottom"))); }));
    ASSERT_TRUE(shown(find(QString::fromLatin1(c.shownButton))));
    // Only the end is compared, so the button may carry something in front of the words.
    EXPECT_TRUE(text(QString::fromLatin1(c.shownButton)).endsWith(QString::fromLatin1(c.shownText)));
    EXPECT_TRUE(shown(find(QStringLiteral("seeMyInvitesButton"))));
    // Removes this round's page, so that the next push builds one that reads the new quota.
    router->pop();
    settle();
  }
}

// With every invite used, the main action opens the member's support
// conversation with a back button, as a plain conversation rather than the
// support chat; one press asks once, and back returns to the invite page.
TEST_F(InvitesUiTest, WithEveryInviteUsedTheMainActionOpensTheSupportConversation) {
  // Only this test needs the messenger routes. They must be installed before the press that calls
  // them.
  auto messenger = std::make_shared<devserver::MessengerStore>(*feed, QDateTime::currentDateTimeUtc());
  devserver::installMessengerRoutes(server, messenger, QStringLiteral("/hub"));
  grace().used = 4;
  grace().total = 4;
  wait(router->push(InviteOthersRoute()));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("moreInvitesButton"))); }));
  click(find(QStringLiteral("moreInvitesButton")));
  ASSERT_TRUE(waitUntil([&] { return topName() == QStringLiteral("ThreadRoute"); }));
  const auto* args = router->top()->value().args.as<ThreadRouteArgs>();
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(args->threadId(), messenger->supportThreadOf(kGraceId));
  EXPECT_TRUE(args->isBackButton());
  EXPECT_FALSE(args->isChatWithSupport());
  // Besides proving that one press asks once, this fixes the count the second press is measured
  // against below.
  EXPECT_EQ(server.requestLog().matching("GET", QStringLiteral("/api/chat/support")).size(), 1);
  router->pop();
  ASSERT_TRUE(waitForRoute(QStringLiteral("InviteOthersRoute")));
  EXPECT_TRUE(find(QStringLiteral("moreInvitesButton"))->property("enabled").toBool())
      << "the button is free again once the conversation has opened";

  // A support conversation that cannot be loaded opens nothing and leaves
  // the page usable.
  server.script("GET", "/api/chat/support", devserver::ScriptedAnswer::status(500));
  click(find(QStringLiteral("moreInvitesButton")));
  // The second request is awaited before the button is looked at. Right after the click the button
  // could still be enabled from before, and the next wait would pass without the failure having
  // been handled.
  ASSERT_TRUE(waitUntil([&] { return server.requestLog().matching("GET", QStringLiteral("/api/chat/support")).size() == 2; }));
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("moreInvitesButton"))->property("enabled").toBool(); }));
  EXPECT_EQ(topName(), QStringLiteral("InviteOthersRoute"));
}

// Without channels there is nothing to choose, so the main action skips the channel page. The test
// then follows the invitation link from the server's answer to the pixels in the window.
TEST_F(InvitesUiTest, AMemberOfNoChannelsGoesStraightToTheQrCodeWhichEncodesTheAnswerUnchanged) {
  grace().channels.clear();
  wait(router->push(InviteOthersRoute()));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("inviteButton"))); }));
  // The press picks its destination by the channel list: the choice page with channels, the QR
  // page without. The list must therefore have loaded before the click.
  ASSERT_TRUE(waitUntil([&] { return !stateOf("InviteOthersRoute")->property("channelsLoading").toBool(); }));
  click(find(QStringLiteral("inviteButton")));
  ASSERT_TRUE(waitForRoute(QStringLiteral("InviteDiscipleMakerRoute")));
  EXPECT_EQ(router->top()->argsText(), QStringLiteral("InviteDiscipleMakerRouteArgs{channels: [], key: null}"));

  click(find(QStringLiteral("showQrCodeButton")));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("qrCode"))); }));
  ASSERT_EQ(invitationPosts().size(), 1);
  // A missing key would read as an undefined JSON value, which is not equal to an empty array, so
  // this comparison tells the two apart.
  EXPECT_EQ(invitationPosts().first().jsonObject().value("groups"), QJsonValue(QJsonArray()))
      << "an empty list, not a missing key";
  EXPECT_TRUE(waitForEvent(QStringLiteral("INVITE_OTHERS_QRCODE")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("INVITE_OTHERS_QRCODE")).value("description").toString(),
            QStringLiteral("viewed the \"QR code\" page"));

  // The code shown is the answer's text itself, read back from the window.
  const QString answer = QStringLiteral("https://www.quorvel.app/qr-download?code=QV000001");
  // The property shows which text the item was given. The next check decodes the window's image
  // and so proves that the drawn code can be read and holds the same text.
  EXPECT_EQ(find(QStringLiteral("qrCode"))->property("text").toString(), answer);
  EXPECT_EQ(shownQrCode(), std::optional<QString>(answer));
  EXPECT_EQ(find(QStringLiteral("qrCode"))->width(), 240);
  // The sheet's own panel spans the window and half its height.
  QQuickItem* sheet = find(QStringLiteral("invitationQrSheet"));
  EXPECT_EQ(sheet->width(), window()->width());
  // The 1 allows for rounding: in a window 800 high the sheet must be at least 399.
  EXPECT_GE(sheet->height(), window()->height() / 2.0 - 1);

  // Finished closes the sheet; the page stays and makes a new invitation on
  // the next press.
  click(find(QStringLiteral("qrFinishedButton")));
  ASSERT_TRUE(waitUntil([&] { return scope->sheets()->openCount() == 0; }));
  EXPECT_EQ(topName(), QStringLiteral("InviteDiscipleMakerRoute"));
  click(find(QStringLiteral("showQrCodeButton")));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("qrCode"))); }));
  // The number has gone from 1 to 2, so the second press made a new invitation instead of showing
  // the first answer again.
  EXPECT_EQ(find(QStringLiteral("qrCode"))->property("text").toString(),
            QStringLiteral("https://www.quorvel.app/qr-download?code=QV000002"));
  // Escape closes the sheet too.
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return scope->sheets()->openCount() == 0; }));
  EXPECT_EQ(topName(), QStringLiteral("InviteDiscipleMakerRoute"));
}

// The page is pushed directly with two channels, which skips the choice page and also shows that
// the ids reach the request in order.
TEST_F(InvitesUiTest, TheShowQrCodeButtonIsBusyWhileItsRequestRunsSoADoubleTapMakesOneInvitation) {
  wait(router->push(InviteDiscipleMakerRoute(InviteDiscipleMakerRouteArgs{.channels = QStringList{"c1", "c3"}})));
  ASSERT_TRUE(waitForRoute(QStringLiteral("InviteDiscipleMakerRoute")));
  // The usual answer still comes, but 400 ms late. That leaves time for the second click while the
  // first request is running.
  server.script("POST", "/api/invitations", devserver::ScriptedAnswer::passThrough().after(400ms));
  QQuickItem* button = find(QStringLiteral("showQrCodeButton"));
  click(button);
  // Checked without waiting: the button has to be disabled as part of handling the click, since
  // any gap would let a quick second tap through.
  EXPECT_FALSE(button->isEnabled());
  EXPECT_TRUE(shown(find(QStringLiteral("showQrCodeBusy"))));
  click(button);
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("qrCode"))); }));
  // The page stays under the sheet, so the same button pointer is still good, and the button is
  // free by the time the code is shown.
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(invitationPosts().size(), 1);
  EXPECT_EQ(invitationPosts().first().jsonObject().value("groups"), QJsonValue(QJsonArray{"c1", "c3"}));
  EXPECT_EQ(analyticsEvents().count(QStringLiteral("INVITE_OTHERS_QRCODE")), 1);
}

TEST_F(InvitesUiTest, ATextAnswerIsRequiredAndAFailedInvitationLeavesThePageAsItWas) {
  wait(router->push(InviteDiscipleMakerRoute(InviteDiscipleMakerRouteArgs{})));
  ASSERT_TRUE(waitForRoute(QStringLiteral("InviteDiscipleMakerRoute")));
  // The first answer succeeds with status 200 and even contains a link, but wrapped in an object,
  // so only a check of the answer's type can reject it. The second is a plain server error. Both
  // must end the same way.
  for (const devserver::ScriptedAnswer& answer :
       {devserver::ScriptedAnswer::json(200, QJsonObject{{"data", "https://www.quorvel.app/qr-download?code=X"}}),
        devserver::ScriptedAnswer::status(500)}) {
    // The log keeps the first round's request, so the second round starts from 1 and waits for 2.
    const qsizetype before = invitationPosts().size();
    server.script("POST", "/api/invitations", answer);
    click(find(QStringLiteral("showQrCodeButton")));
    // Both conditions are needed. The button is also enabled before the click takes effect, so the
    // logged request shows that the press counted and the button that its answer was dealt with.
    ASSERT_TRUE(waitUntil([&] {
      return invitationPosts().size() == before + 1 && find(QStringLiteral("showQrCodeButton"))->isEnabled();
    }));
    EXPECT_EQ(scope->sheets()->openCount(), 0) << "no QR code for an answer that is no text";
    EXPECT_EQ(topName(), QStringLiteral("InviteDiscipleMakerRoute"));
  }
}

// Follows one set of ticks through the page's state, the storage on the device and a second
// instance of the page, and finally into the arguments of the next route.
TEST_F(InvitesUiTest, TheChoiceOfChannelsStartsTickedAndEveryChangeIsRemembered) {
  wait(router->push(InviteWhichChannelsRoute()));
  ASSERT_TRUE(waitForRoute(QStringLiteral("InviteWhichChannelsRoute")));
  QObject* ps = stateOf("InviteWhichChannelsRoute");
  ASSERT_TRUE(waitUntil([&] { return !ps->property("loading").toBool(); }));
  // With no rows stored, all three channels are selected: a channel counts as ticked until a row
  // says otherwise.
  EXPECT_EQ(ps->property("selectionSummary").toString(), QStringLiteral("All"));
  EXPECT_EQ(ps->property("selectedChannelIds").toStringList(), (QStringList{"c1", "c2", "c3"}));
  EXPECT_TRUE(storedTicks().isEmpty()) << "nothing is written before a change";
  // Subtitles: privacy, then " • " and the country when there is a place.
  const QVariantList rows = ps->property("channels").toList();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].toMap().value("subtitle").toString(), QStringLiteral("Private channel • Nigeria"));
  // c2 has a place with an empty country, so the separator stays with nothing after it. c3 has no
  // place at all and loses the separator too.
  EXPECT_EQ(rows[1].toMap().value("subtitle").toString(), QStringLiteral("Public channel • "));
  EXPECT_EQ(rows[2].toMap().value("subtitle").toString(), QStringLiteral("Private channel"));
  // The channel is called "mentors", so the initial is put in capitals.
  EXPECT_EQ(rows[2].toMap().value("initial").toString(), QStringLiteral("M"));

  // Ticking one off by its row: Some, one row stored.
  click(find(QStringLiteral("inviteChannel:c2")));
  ASSERT_TRUE(waitUntil([&] { return ps->property("selectionSummary").toString() == QStringLiteral("Some"); }));
  EXPECT_EQ(ps->property("selectedChannelIds").toStringList(), (QStringList{"c1", "c3"}));
  // Only the changed channel gets a row. c1 and c3 stay without one and are still selected.
  EXPECT_EQ(storedTicks(), (QList<UserInviteChannelModel>{{.channelId = "c2", .isChecked = false}}));

  // The untick outlives the page.
  router->pop();
  settle();
  wait(router->push(InviteWhichChannelsRoute()));
  ASSERT_TRUE(waitForRoute(QStringLiteral("InviteWhichChannelsRoute")));
  // The earlier state object belonged to the popped page and must not be used any more.
  ps = stateOf("InviteWhichChannelsRoute");
  ASSERT_TRUE(waitUntil([&] { return !ps->property("loading").toBool(); }));
  EXPECT_EQ(ps->property("selectionSummary").toString(), QStringLiteral("Some"));
  // Index 1 is c2, as the rows keep the order seen above. The state and the box on screen are
  // checked separately, since either could be wrong alone.
  EXPECT_FALSE(ps->property("channels").toList()[1].toMap().value("checked").toBool());
  auto* box = find(QStringLiteral("inviteChannel:c2"))->findChild<QQuickItem*>(QStringLiteral("channelCheck"));
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->property("checked").toBool());

  // None, then All: every channel written, one row each.
  click(find(QStringLiteral("segment:None")));
  ASSERT_TRUE(waitUntil([&] { return ps->property("selectionSummary").toString() == QStringLiteral("None"); }));
  EXPECT_TRUE(ps->property("selectedChannelIds").toStringList().isEmpty());
  click(find(QStringLiteral("segment:All")));
  ASSERT_TRUE(waitUntil([&] { return ps->property("selectionSummary").toString() == QStringLiteral("All"); }));
  // Read once without waiting, so the rows must be written by the time the summary says All. They
  // are sorted because the test does not rely on the order in which the storage returns them.
  QList<UserInviteChannelModel> ticks = storedTicks();
  std::sort(ticks.begin(), ticks.end(), [](const auto& a, const auto& b) { return a.channelId() < b.channelId(); });
  // c2 had a row with false from the earlier untick. Three rows in the end mean that it was
  // replaced, not joined by a second one.
  EXPECT_EQ(ticks, (QList<UserInviteChannelModel>{{.channelId = "c1", .isChecked = true},
                                                  {.channelId = "c2", .isChecked = true},
                                                  {.channelId = "c3", .isChecked = true}}));

  // Ticking off by the box; continuing takes the ticked channels.
  click(find(QStringLiteral("inviteChannel:c1"))->findChild<QQuickItem*>(QStringLiteral("channelCheck")));
  // Continuing passes on the current selection, so the untick of c1 must have arrived before the
  // button is pressed.
  ASSERT_TRUE(waitUntil([&] { return ps->property("selectedChannelIds").toStringList() == QStringList{"c2", "c3"}; }));
  click(find(QStringLiteral("continueButton")));
  ASSERT_TRUE(waitForRoute(QStringLiteral("InviteDiscipleMakerRoute")));
  EXPECT_EQ(router->top()->argsText(), QStringLiteral("InviteDiscipleMakerRouteArgs{channels: [c2, c3], key: null}"));
  EXPECT_TRUE(waitForEvent(QStringLiteral("INVITE_OTHERS_SELECT_CHANNELS")));
}

TEST_F(InvitesUiTest, TheMainActionWithInviteChannelsLeadsToTheirChoice) {
  wait(router->push(InviteOthersRoute()));
  // The destination depends on the channel list, so a click before it has loaded would not test
  // the case with channels.
  ASSERT_TRUE(waitUntil([&] { return !stateOf("InviteOthersRoute")->property("channelsLoading").toBool(); }));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("inviteButton"))); }));
  click(find(QStringLiteral("inviteButton")));
  ASSERT_TRUE(waitForRoute(QStringLiteral("InviteWhichChannelsRoute")));
  // Back, and the close (x) leaves the invite page.
  click(find(QStringLiteral("page:InviteWhichChannelsRoute"))->findChild<QQuickItem*>(QStringLiteral("backButton")));
  ASSERT_TRUE(waitForRoute(QStringLiteral("InviteOthersRoute")));
  // Several pages have an item named backButton, so it is looked up inside the page that is meant.
  QQuickItem* close = find(QStringLiteral("page:InviteOthersRoute"))->findChild<QQuickItem*>(QStringLiteral("backButton"));
  EXPECT_EQ(close->property("text").toString(), QStringLiteral("\u2715"));
  // Taken before the click, so that the wait below can require exactly one page less. Closing must
  // not unwind the stack any further.
  const qsizetype depth = router->stack().size();
  click(close);
  ASSERT_TRUE(waitUntil([&] { return router->stack().size() == depth - 1; })) << router->describe().join("|").toStdString();
  EXPECT_NE(topName(), QStringLiteral("InviteOthersRoute"));
}

TEST_F(InvitesUiTest, TheListingGroupsTheInviteesAndOpensOnlyNamedProfiles) {
  // A (qr, day 2), B (no way given, day 1), C (qr, day 1), D (channel code),
  // E ("QR" in capitals counts as other), P (no name yet, no place).
  const auto day = [](int d) { return QDateTime(QDate(2025, 3, d), QTime(9, 0), Qt::UTC).toString(Qt::ISODate); };
  const QJsonObject place{{"id", 7}, {"address", "Accra, Ghana"}, {"country", "Ghana"}};
  // The entries are deliberately not in the expected order: a comes before c but is a day later,
  // and e carries an earlier day than p. The page has to group and sort them itself.
  grace().invitees = {
      devserver::InviteStore::invitee("a", "Ada", day(2), "qr", place, QJsonValue::Null),
      devserver::InviteStore::invitee("b", "Bo", day(1), QJsonValue::Null, QJsonObject{{"id", 8}, {"address", ""}}, QJsonValue::Null),
      devserver::InviteStore::invitee("c", "Cy", day(1), "qr", place, QJsonValue::Null),
      devserver::InviteStore::invitee("d", "Di", day(3), "channel_code", place, QJsonValue::Null),
      devserver::InviteStore::invitee("e", "Ed", day(4), "QR", place, QJsonValue::Null),
      devserver::InviteStore::invitee("p", "+44 7700 900123", day(5), "qr", QJsonValue::Null, QJsonValue::Null),
  };
  grace().used = 2;
  grace().total = 4;
  wait(router->push(InvitesListingRoute()));
  ASSERT_TRUE(waitForRoute(QStringLiteral("InvitesListingRoute")));
  QObject* ps = stateOf("InvitesListingRoute");
  // The invitees and the quota load separately. The rows need the first and the count text the
  // second, so both must be finished.
  ASSERT_TRUE(waitUntil([&] { return !ps->property("inviteesLoading").toBool() && !ps->property("quotaLoading").toBool(); }));
  EXPECT_TRUE(waitForEvent(QStringLiteral("VIEW_YOUR_INVITES")));
  EXPECT_EQ(text(QStringLiteral("invitesTitle")), QStringLiteral("Your invites"));
  EXPECT_EQ(text(QStringLiteral("inviteCountText")), QStringLiteral("You have used 2 of your 4 invites."));

  // Flattens the rows into one list, with headers by their text and invitees by their id, so that
  // a single comparison covers the groups, their order and the order inside them.
  QStringList order;
  for (const QVariant& row : ps->property("rows").toList()) {
    const QVariantMap r = row.toMap();
    order << (r.value("kind") == "header" ? r.value("text").toString() : r.value("id").toString());
  }
  // Inside a group the earliest day comes first: c (day 1), a (day 2), p (day 5) under the QR
  // header, and b (day 1), e (day 4) under the last one. A missing way and an unknown one share
  // that last group.
  EXPECT_EQ(order, (QStringList{"Invited with a QR code", "c", "a", "p", "Invited with a channel code", "d",
                                "Joined another way", "b", "e"}));

  auto row = [&](const char* id) { return find(QStringLiteral("invitee:") + QString::fromLatin1(id)); };
  ASSERT_TRUE(waitUntil([&] { return shown(row("a")) && shown(row("p")); }));
  // The mark goes with a name: a has one, while p is still listed by a phone number.
  EXPECT_TRUE(shown(row("a")->findChild<QQuickItem*>(QStringLiteral("inviteeVerified"))));
  EXPECT_FALSE(shown(row("p")->findChild<QQuickItem*>(QStringLiteral("inviteeVerified"))));
  // p has no place at all and gets the placeholder. b below has a place whose address is empty,
  // and that must not turn into the placeholder.
  EXPECT_EQ(row("p")->findChild<QQuickItem*>(QStringLiteral("inviteePlace"))->property("text").toString(),
            QStringLiteral("No location yet"));
  EXPECT_EQ(row("b")->findChild<QQuickItem*>(QStringLiteral("inviteePlace"))->property("text").toString(), QString())
      << "an empty address stays empty";

  // A name beginning with "+" does not react; a named invitee opens their profile.
  click(row("p"));
  EXPECT_EQ(topName(), QStringLiteral("InvitesListingRoute"));
  click(row("a"));
  ASSERT_TRUE(waitUntil([&] { return topName() == QStringLiteral("ProfileViewRoute"); }));
  // The id in the arguments shows that the profile is that of the row clicked.
  EXPECT_EQ(router->top()->argsText(), QStringLiteral("ProfileViewRouteArgs{userId: a, key: null}"));
}

TEST_F(InvitesUiTest, AMemberWithoutInviteesSeesTheTitleTheCountAndTheActionOnly) {
  grace().invitees.clear();
  // The list request fails outright, so the page has to end its loading and show no rows after an
  // error as well.
  server.script("GET", "/api/invites/usersV1020", devserver::ScriptedAnswer::status(500));
  wait(router->push(InviteOthersRoute()));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("seeMyInvitesButton"))); }));
  click(find(QStringLiteral("seeMyInvitesButton")));
  ASSERT_TRUE(waitForRoute(QStringLiteral("InvitesListingRoute")));
  QObject* ps = stateOf("InvitesListingRoute");
  ASSERT_TRUE(waitUntil([&] { return !ps->property("inviteesLoading").toBool(); }));
  EXPECT_TRUE(ps->property("rows").toList().isEmpty()) << "a failed list shows as empty";
  EXPECT_TRUE(shown(find(QStringLiteral("invitesTitle"))));
  // The count comes from the quota request, not from the failed list, so it has its own wait and
  // must still appear.
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("inviteCountText"))); }));
  // This test sets no quota, so 3 of 4 is what the store starts the member with. One invite is
  // left, which is why the inviting button is expected next.
  EXPECT_EQ(text(QStringLiteral("inviteCountText")), QStringLiteral("You have used 3 of your 4 invites."));
  // Searched inside the listing page, because the invite page below it in the stack has a button
  // of the same name.
  EXPECT_TRUE(shown(find(QStringLiteral("page:InvitesListingRoute"))->findChild<QQuickItem*>(QStringLiteral("inviteButton"))));
}

}  // namespace
}  // namespace quorvel::testing
