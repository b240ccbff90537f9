// The member's channel pages over the local backend: the channel page and its
// membership actions, channel posts and missed posts, Discover and the share
// pages. What they send, what they show and where they lead.

#include "../dashboard/shell_fixture.h"

#include "data/database/channel_local_repository.h"
#include "data/database/post_dao.h"
#include "data/database/support_dao.h"
#include "data/services/channel_service.h"
#include "devserver/channel_admin_routes.h"
#include "devserver/channel_routes.h"
#include "devserver/compose_routes.h"
#include "devserver/feed_routes.h"
#include "devserver/post_routes.h"
#include "devserver/auth_routes.h"
#include "env/app_state_providers.h"
#include "env/localization.h"
#include "env/navigation/app_routes.h"
#include "features/post/post_list_model.h"
#include "kit/dialog_controller.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <QUrlQuery>

namespace quorvel::testing {
namespace {

// Shared set-up for the tests below. The local backend is made of three stores over one FeedStore,
// so a channel or post changed in feed is what the feed, admin, channel and compose routes then
// answer from. The tests drive a page through its state object (properties and invokable methods)
// and check three places: the request log for what was sent, the local repository for what was
// cached, and the router for where the member ends up.
class ChannelsUiTest : public ShellFixture {
 protected:
  // The order matters: each store is built from the one before it, and the routes are installed
  // before signIn and showRouter, so that whatever those two request already has a route to answer
  // it. The predicate accepts each request, which keeps the tests about the pages and not about
  // authentication.
  void SetUp() override {
    ShellFixture::SetUp();
    feed = std::make_shared<devserver::FeedStore>();
    admin = std::make_shared<devserver::ChannelAdminStore>(feed);
    channels = std::make_shared<devserver::ChannelStore>(admin);
    auto yes = [](const devserver::HttpRequest&) { return true; };
    devserver::installMemberRoutes(server, yes);
    devserver::installFeedRoutes(server, feed, yes);
    devserver::installChannelAdminRoutes(server, admin, yes);
    devserver::installChannelRoutes(server, channels, yes);
    devserver::installComposeRoutes(server, feed, std::make_shared<devserver::ComposeStore>(), yes);
    devserver::installPostRoutes(server, feed, yes);
    signIn();
    showRouter(QSize(900, 800));
  }

  // Walks the store's channels and returns the id of the first one with exactly this name. An
  // unknown name records a failure but does not stop the test: the caller goes on with an empty
  // id, so the first failure in the output is the one to read.
  QString idOf(const QString& name) const {
    for (const QJsonObject& c : feed->channels()) {
      if (c.value(QStringLiteral("name")).toString() == name) return c.value(QStringLiteral("id")).toString();
    }
    ADD_FAILURE() << "no channel " << name.toStdString();
    return {};
  }
  // Lays the given top-level values over the stored channel and puts it back; keys not given keep
  // their value, and a nested object is replaced whole. Only the backend's store changes, not the
  // app's cache, so the tests call this before openChannel, whose refresh then fetches the new
  // values.
  void change(const QString& id, const QJsonObject& values) {
    QJsonObject channel = feed->channel(id);
    for (auto it = values.begin(); it != values.end(); ++it) channel.insert(it.key(), it.value());
    feed->putChannel(channel);
  }

  // Opens the channel's page and waits for its first refresh.
  QObject* openChannel(const QString& id) {
    wait(router->push(ChannelDetailRoute({.channelId = id})));
    settle();
    QObject* state = nullptr;
    // The state is looked up again on each round because the page may not be in the tree yet.
    // Waiting for loaded alone would not do: a channel cached earlier can be loaded while its
    // refresh still runs. This is an EXPECT because the function has to return a value, so a page
    // that did not appear comes back as null.
    EXPECT_TRUE(waitUntil([&] {
      state = channelPageState(id);
      return state && state->property("loaded").toBool() && !state->property("refreshing").toBool();
    })) << (state ? "refreshing" : "no page");
    return state;
  }
  // The state of the shown page of that channel (a page popped a moment ago
  // may still be in the tree until it is deleted).
  QObject* channelPageState(const QString& id) {
    QObject* found = nullptr;
    // Depth-first search that stops at the first match. It follows both the QObject children and
    // the visual child items, because in Qt Quick the two trees can differ: an item can be shown
    // under a parent that does not own it. It is a std::function so that it can call itself.
    std::function<void(QObject*)> visit = [&](QObject* object) {
      if (!object || found) return;
      if (object->objectName() == QLatin1String("page:ChannelDetailRoute")) {
        QObject* state = object->property("detail").value<QObject*>();
        auto* item = qobject_cast<QQuickItem*>(object);
        // Visibility and the channel id together tell the wanted page from another channel page
        // that is still in the tree. Without the id, a test that opens one channel after another
        // could be given the state of the previous one.
        if (state && item && item->isVisible() && state->property("channelId").toString() == id) found = state;
      }
      for (QObject* child : object->children()) visit(child);
      if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems()) visit(child);
      }
    };
    // The page found by name may be the outgoing one, so it only serves as a way into the tree:
    // from it the search climbs to the topmost item and starts there. With no such page top is
    // null, visit returns at once and the result is null.
    QQuickItem* top = find(QStringLiteral("page:ChannelDetailRoute"));
    while (top && top->parentItem()) top = top->parentItem();
    visit(top);
    return found;
  }
  // Reads the state object that a page exposes under the given property. It takes whatever page
  // find returns for the route name, without the visibility and id checks of channelPageState, so
  // it suits routes that are open once. It gives null while the page is missing, which lets
  // callers poll it in waitUntil.
  QObject* pageState(const QString& route, const char* property) {
    QQuickItem* page = find(QStringLiteral("page:") + route);
    return page ? page->property(property).value<QObject*>() : nullptr;
  }
  // Gives the topmost dialog of the controller this page uses, or null when none is open. Tests
  // call it again after each step instead of keeping the pointer, since null here is how they see
  // that a dialog has closed.
  static DialogState* dialogOf(QObject* state) {
    auto* dialogs = state->property("dialogs").value<DialogController*>();
    return dialogs ? dialogs->top() : nullptr;
  }
  static QVariantMap channelOf(QObject* state) { return state->property("channel").toMap(); }
  // Every request so far, for failure messages.
  std::string requestTrail() const {
    QStringList lines;
    for (const auto& r : server.requestLog().all()) lines << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
    return lines.join(QLatin1Char('\n')).toStdString();
  }
  QList<devserver::HttpRequest> requests(const char* method, const QString& path) const {
    return server.requestLog().matching(method, path);
  }
  // Reads the app's own local repository, not the backend, so it shows what a refresh has written
  // down. It is empty when the channel has no local row.
  std::optional<ChannelModel> cached(const QString& id) {
    return wait(container->read(channelLocalRepositoryProvider)->findChannel(id));
  }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::ChannelAdminStore> admin;
  std::shared_ptr<devserver::ChannelStore> channels;
};

TEST_F(ChannelsUiTest, TheBlocksMenusAndMemberViewFollowTheChannelsFlags) {
  // An invitation hides the pending block whatever the flags say.
  const QString invited = idOf(QStringLiteral("Great Commission Nairobi"));
  // A private channel with a request under way would otherwise be a case for the pending block, so
  // these flags put the two rules in conflict: the table expects only the invitation block.
  change(invited, {{"privacy", "private"}, {"has_pending_request", true}});
  // A member who runs the channel may invite people.
  const QString runs = idOf(QStringLiteral("Lagos Young Adults"));
  change(runs, {{"can_edit", true}});
  struct Case {
    const char* name;
    QStringList blocks;
    bool memberView;
    QStringList menu;
    bool joinMenu;
  };
  // The menu and joinMenu columns are separate on purpose. Each channel the member has not joined
  // lists a join row, yet only Grace Community Prayer, which also has the join block, offers the
  // menu that would show it. The rows alone therefore do not tell whether a menu is visible.
  const QList<Case> cases{
      {"Green Valley Fellowship", {"request"}, false, {"join"}, false},
      {"Grace Community Prayer", {"join"}, false, {"join"}, true},
      {"Grandparents Who Pray", {"pending"}, false, {"join"}, false},
      {"Graduates in Ministry", {"invitation"}, false, {"join"}, false},
      {"Great Commission Nairobi", {"invitation"}, false, {"join"}, false},
      // The default channel is member view though it cannot be left: no bell, no invite.
      {"Morning Prayer Circle", {}, true, {"edit", "notificationsOff"}, false},
      {"Lagos Young Adults", {"invite"}, true, {"edit", "notificationsOff", "leave"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QObject* state = openChannel(idOf(QLatin1String(c.name)));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->property("blocks").toStringList(), c.blocks);
    EXPECT_EQ(state->property("memberView").toBool(), c.memberView);
    EXPECT_EQ(state->property("menuRows").toStringList(), c.menu);
    EXPECT_EQ(state->property("showJoinMenu").toBool(), c.joinMenu);
    EXPECT_EQ(state->property("showMemberMenu").toBool(), c.memberView);
    // Each case closes its page before the next one opens, so the stack does not grow and the next
    // lookup does not meet a visible page of the previous channel.
    router->pop();
    settle();
  }
}

TEST_F(ChannelsUiTest, APendingPostAnywhereHidesTheCreateButtonAndOnlyItsChannelShowsTheBanner) {
  const QString lagos = idOf(QStringLiteral("Lagos Young Adults"));
  QObject* state = openChannel(lagos);
  ASSERT_TRUE(state->property("showCreateButton").toBool());
  EXPECT_TRUE(shown(find(QStringLiteral("channel_detail2_page_fab"))));

  auto dao = container->read(postDaoProvider);
  // The row is written straight into the local database, with no request and no call on the page.
  // The button can only go away because the page watches the pending posts, and the channel id
  // "other" shows that it watches those of other channels too.
  wait(dao->upsertPendingPostRow({.id = qint64(1000), .type = "post", .body = "elsewhere", .channelId = "other"}));
  // Waiting for the button first gives the banner check below its meaning: by then the page has
  // seen the pending row, so a banner that is still absent is a decision and not a delay.
  ASSERT_TRUE(waitUntil([&] { return !state->property("showCreateButton").toBool(); }));
  EXPECT_FALSE(state->property("showUploadBanner").toBool());
  EXPECT_FALSE(shown(find(QStringLiteral("channel_detail2_page_fab"))));

  // The first row has to go before the second is added. Otherwise the hidden button at the end
  // could still be the work of the post for the other channel.
  wait(dao->deleteAllPendingPosts());
  wait(dao->upsertPendingPostRow({.id = qint64(1001), .type = "post", .body = "here", .channelId = lagos}));
  EXPECT_TRUE(waitUntil([&] { return state->property("showUploadBanner").toBool(); }));
  EXPECT_FALSE(state->property("showCreateButton").toBool());
}

TEST_F(ChannelsUiTest, ANotFoundFromAnyPartOfTheRefreshShowsTheNotFoundPageOtherFailuresKeepTheCache) {
  const QString lagos = idOf(QStringLiteral("Lagos Young Adults"));
  // These are three of the requests a refresh makes: the invitation, the first posts and the
  // channel itself. Each round makes one of them answer 404, so each has to lead to the not found
  // page on its own.
  for (const char* part : {"/api/groups/<id>/invitationV1022", "/api/groups/<id>/posts/paginate", "/api/groups/<id>"}) {
    SCOPED_TRACE(part);
    // Starts each round from the dashboard alone. This takes the previous round's NotFoundRoute
    // off the stack, so the wait at the end of the round can only be met by a new one.
    wait(router->replaceAll({DashboardRoute()}));
    settle();
    server.script("GET", QLatin1String(part), devserver::ScriptedAnswer::status(404));
    wait(router->push(ChannelDetailRoute({.channelId = lagos})));
    EXPECT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("NotFoundRoute"); }));
  }

  // A server error keeps the cached channel on the page.
  wait(router->replaceAll({DashboardRoute()}));
  settle();
  server.script("GET", QStringLiteral("/api/groups/<id>"), devserver::ScriptedAnswer::status(500));
  wait(router->push(ChannelDetailRoute({.channelId = lagos})));
  QObject* state = nullptr;
  // Not refreshing is also true of a page whose refresh has not begun, so the number of channel
  // fetches is checked as well. The three rounds above and this visit, at one fetch each, make
  // four; only then has the failing request really been sent.
  ASSERT_TRUE(waitUntil([&] {
    state = pageState(QStringLiteral("ChannelDetailRoute"), "detail");
    return state && !state->property("refreshing").toBool() &&
           requests("GET", QStringLiteral("/api/groups/") + lagos).size() >= 4;
  }));
  EXPECT_EQ(router->currentRouteName(), QStringLiteral("ChannelDetailRoute"));
  EXPECT_TRUE(state->property("loaded").toBool());  // cached by the earlier visits
}

TEST_F(ChannelsUiTest, JoiningAskingAndCancellingChangeThePageThroughWhatTheServerReturns) {
  // Joining a public channel from its block: the confirm is not destructive.
  const QString grace = idOf(QStringLiteral("Grace Community Prayer"));
  QObject* state = openChannel(grace);
  // The argument says whether the call comes from the menu sheet. False stands for the block on
  // the page and gives a plain confirm; the same call with true, further down, gives a destructive
  // one.
  QMetaObject::invokeMethod(state, "join", Q_ARG(bool, false));
  DialogState* dialog = dialogOf(state);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->destructive());
  dialog->pressConfirm();
  // The page turns to member view only after the join has been answered, hence the wait. On
  // failure the message prints the channel as the page, the cache and the backend have it, which
  // shows at which of the three the change stopped.
  ASSERT_TRUE(waitUntil([&] { return state->property("memberView").toBool(); }))
      << QJsonDocument(QJsonObject::fromVariantMap(channelOf(state))).toJson().toStdString() << " cached canLeave "
      << cached(grace)->canLeave() << " server " << QJsonDocument(feed->channel(grace)).toJson().toStdString();
  EXPECT_EQ(requests("GET", QStringLiteral("/api/groups/") + grace + QStringLiteral("/join")).size(), 1);
  EXPECT_TRUE(waitUntil([&] { return !requests("GET", QStringLiteral("/api/my-channels")).isEmpty(); }));
  EXPECT_EQ(dialogOf(state), nullptr);
  EXPECT_TRUE(waitForEvent(QStringLiteral("CHANNEL_JOIN")));
  router->pop();
  settle();

  // Joining from the menu sheet asks with the destructive confirm.
  const QString grove = idOf(QStringLiteral("Grove Street Church"));
  state = openChannel(grove);
  QMetaObject::invokeMethod(state, "join", Q_ARG(bool, true));
  ASSERT_NE(dialogOf(state), nullptr);
  EXPECT_TRUE(dialogOf(state)->destructive());
  dialogOf(state)->pressCancel();
  // Settling gives a request that was wrongly sent time to reach the log, so that the empty list
  // below proves that cancelling sends nothing.
  settle();
  EXPECT_TRUE(requests("GET", QStringLiteral("/api/groups/") + grove + QStringLiteral("/join")).isEmpty());
  router->pop();
  settle();

  // Asking to join a private channel: the pending block shows from the
  // channel the server returned; cancelling brings the request block back.
  const QString valley = idOf(QStringLiteral("Green Valley Fellowship"));
  state = openChannel(valley);
  QMetaObject::invokeMethod(state, "requestToJoin");
  ASSERT_NE(dialogOf(state), nullptr);
  dialogOf(state)->pressConfirm();
  // The whole list is compared, not just searched for pending: the request block has to give way
  // to the pending one, so that the two are not shown together.
  ASSERT_TRUE(waitUntil([&] { return state->property("blocks").toStringList() == QStringList{"pending"}; }));
  EXPECT_EQ(requests("POST", QStringLiteral("/api/groups/") + valley + QStringLiteral("/request")).size(), 1);
  // The pending flag has to be in the local row as well, not only on the page, so that a page
  // opened later from the cache shows the request too.
  EXPECT_TRUE(cached(valley)->hasPendingRequest());
  QMetaObject::invokeMethod(state, "cancelRequest");  // no confirmation
  ASSERT_TRUE(waitUntil([&] { return state->property("blocks").toStringList() == QStringList{"request"}; }));
  EXPECT_EQ(requests("DELETE", QStringLiteral("/api/groups/") + valley + QStringLiteral("/request")).size(), 1);
}

TEST_F(ChannelsUiTest, AcceptingAnInvitationJoinsWithoutLeavingThePage) {
  const QString id = idOf(QStringLiteral("Graduates in Ministry"));
  QObject* state = openChannel(id);
  // The invitation is copied before it is accepted, because the page's own copy is empty
  // afterwards and its id is still needed to check the path of the accept request.
  const QVariantMap invitation = state->property("invitation").toMap();
  ASSERT_FALSE(invitation.isEmpty());
  EXPECT_FALSE(invitation.value("fromName").toString().isEmpty());
  QMetaObject::invokeMethod(state, "acceptInvitation");
  // The channel may turn up as joined before the page's refresh has asked
  // for the (now gone) invitation again.
  ASSERT_TRUE(waitUntil([&] {
    return state->property("memberView").toBool() && state->property("invitation").toMap().isEmpty();
  })) << requestTrail();
  EXPECT_EQ(requests("GET", QStringLiteral("/api/group-invitations/") + invitation.value("id").toString() +
                                QStringLiteral("/accept"))
                .size(),
            1);
  EXPECT_EQ(router->currentRouteName(), QStringLiteral("ChannelDetailRoute"));
}

TEST_F(ChannelsUiTest, DecliningAndLeavingCloseThePageOrTheirDialogBeforeTheRequestIsSent) {
  // The decline answers late: the page must already be gone when it is sent.
  // The channel page opens over the dashboard, as in the client: the router
  // never pops its last route, so a page opened alone could not be left.
  push(QStringLiteral("DashboardRoute"));
  const QString invited = idOf(QStringLiteral("Georgetown Prayer Group"));
  QObject* state = openChannel(invited);
  // The path is built while the invitation is still on the page. Once the decline is confirmed the
  // page is gone, and its state can no longer be asked for the id.
  const QString reject = QStringLiteral("/api/group-invitations/") +
                         state->property("invitation").toMap().value("id").toString() + QStringLiteral("/reject");
  // Answers come late: what the page did before them shows.
  const auto late = devserver::ScriptedAnswer::passThrough().after(std::chrono::milliseconds(1500));
  server.script("GET", QStringLiteral("/api/group-invitations/<id>/reject"), late);
  QMetaObject::invokeMethod(state, "declineInvitation");
  ASSERT_NE(dialogOf(state), nullptr);
  EXPECT_TRUE(dialogOf(state)->destructive());
  dialogOf(state)->pressConfirm();
  ASSERT_TRUE(waitUntil([&] { return !requests("GET", reject).isEmpty(); })) << requestTrail();
  // The names of the whole stack are checked and not just the top one, so a channel page left
  // lying under another route would fail as well.
  EXPECT_FALSE(router->currentRouteNames().contains(QStringLiteral("ChannelDetailRoute")));

  // Leaving: the confirmation and the menu close first, then the request goes.
  const QString lagos = idOf(QStringLiteral("Lagos Young Adults"));
  state = openChannel(lagos);
  QQuickItem* memberMenu = find(QStringLiteral("channelMemberMenu"));
  click(memberMenu);
  QObject* sheet = find<QObject>(QStringLiteral("channelMenuSheet"));
  ASSERT_NE(sheet, nullptr);
  // The sheet has to be fully open before leave is called. Otherwise the later check that it is no
  // longer visible could pass for a sheet that had not been shown yet.
  ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
  server.script("GET", QStringLiteral("/api/groups/<id>/leave"), late);
  QMetaObject::invokeMethod(state, "leave");
  ASSERT_NE(dialogOf(state), nullptr);
  dialogOf(state)->pressConfirm();
  ASSERT_TRUE(waitUntil([&] { return !requests("GET", QStringLiteral("/api/groups/") + lagos + QStringLiteral("/leave")).isEmpty(); }));
  // No wait here: the leave request is in the log, and the confirmation has to be closed by the
  // time it is sent. The sheet below is given time, since it may still be visible while it closes.
  EXPECT_EQ(dialogOf(state), nullptr);
  EXPECT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); }));
  EXPECT_TRUE(cached(lagos).has_value());  // nothing deleted before the answer
  // Unlike declining, leaving keeps the page open. Once the late answer is in, the same state
  // object shows the join block of a channel the member is no longer in.
  EXPECT_TRUE(waitUntil([&] { return state->property("blocks").toStringList() == QStringList{"join"}; }));
}

TEST_F(ChannelsUiTest, TheMenuSheetStaysUnderTheConfirmationItsRowOpens) {
  push(QStringLiteral("DashboardRoute"));
  const QString lagos = idOf(QStringLiteral("Lagos Young Adults"));
  QObject* state = openChannel(lagos);
  ASSERT_NE(state, nullptr);
  // The window's dialogs above the routes, as the client's shell lays them out.
  QQuickItem* page = find(QStringLiteral("page:ChannelDetailRoute"));
  ASSERT_NE(page, nullptr);
  // Builds a DialogHost from a QML string and binds it to the page's own controller through a
  // context property. The context and the component are declared before the host, so they are
  // destroyed after it; a host that outlived its context would lose the controller its binding
  // reads.
  QQmlContext context(qmlEngine(page)->rootContext());
  context.setContextProperty(QStringLiteral("hostDialogs"), state->property("dialogs").value<QObject*>());
  QQmlComponent component(qmlEngine(page));
  component.setData("import QtQuick\nimport Quorvel\nDialogHost { controller: hostDialogs }\n",
                    QUrl(QStringLiteral("qrc:/channels_dialog_host.qml")));
  std::unique_ptr<QQuickItem> host(qobject_cast<QQuickItem*>(component.create(&context)));
  ASSERT_NE(host, nullptr) << component.errorString().toStdString();
  // The visual parent puts the host into the window but does not own it; the unique_ptr does, and
  // takes it out again when the test ends. The size is set once and does not follow the window,
  // which is enough because the window is not resized here.
  host->setParentItem(page->window()->contentItem());
  host->setSize(page->window()->contentItem()->size());
  settle();

  click(find(QStringLiteral("channelMemberMenu")));
  auto* sheet = find<QObject>(QStringLiteral("channelMenuSheet"));
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
  // A real click on the row, where the test before this one calls leave on the state directly.
  // Only the click shows that the row is wired to the confirmation and that opening it leaves the
  // sheet in place.
  click(find(QStringLiteral("channelMenu:leave")));
  ASSERT_NE(dialogOf(state), nullptr);
  EXPECT_EQ(state->property("dialogKind").toString(), QStringLiteral("leave"));
  // The sheet waits behind the confirmation until the action closes both.
  EXPECT_TRUE(sheet->property("opened").toBool());

  // One click on the confirm button reaches the dialog.
  QQuickItem* confirm = qobject_cast<QQuickItem*>(findIn(host.get(), QStringLiteral("confirmDialogConfirm")));
  ASSERT_TRUE(shown(confirm));
  click(confirm);
  EXPECT_TRUE(waitUntil([&] {
    return !requests("GET", QStringLiteral("/api/groups/") + lagos + QStringLiteral("/leave")).isEmpty();
  })) << requestTrail();
  // Neither check waits: the confirmation and the sheet have to be closed by the time the request
  // is in the log, which fixes the order of closing first and sending second.
  EXPECT_EQ(dialogOf(state), nullptr);
  EXPECT_FALSE(sheet->property("opened").toBool());
  EXPECT_TRUE(waitUntil([&] { return state->property("blocks").toStringList() == QStringList{"join"}; }));
}

// Escape closes the sheet, then the confirmation over it, and once they are
// gone it still reaches the page, which it leaves.
TEST_F(ChannelsUiTest, EscapeLeavesThePageAgainAfterItsSheetAndADialogClosed) {
  push(QStringLiteral("DashboardRoute"));
  const QString lagos = idOf(QStringLiteral("Lagos Young Adults"));
  QObject* state = openChannel(lagos);
  ASSERT_NE(state, nullptr);
  QQuickItem* page = find(QStringLiteral("page:ChannelDetailRoute"));
  ASSERT_NE(page, nullptr);
  QQmlContext context(qmlEngine(page)->rootContext());
  context.setContextProperty(QStringLiteral("hostDialogs"), state->property("dialogs").value<QObject*>());
  QQmlComponent component(qmlEngine(page));
  component.setData("import QtQuick\nimport Quorvel\nDialogHost { controller: hostDialogs }\n",
                    QUrl(QStringLiteral("qrc:/channels_escape_dialog_host.qml")));
  std::unique_ptr<QQuickItem> host(qobject_cast<QQuickItem*>(component.create(&context)));
  ASSERT_NE(host, nullptr) << component.errorString().toStdString();
  host->setParentItem(page->window()->contentItem());
  host->setSize(page->window()->contentItem()->size());
  settle();
  auto* sheet = find<QObject>(QStringLiteral("channelMenuSheet"));
  ASSERT_NE(sheet, nullptr);
  // Names the route on top of the stack, or gives an empty string when the stack is empty, so that
  // it can be compared and printed without a null check.
  auto top = [&] { return router->top() ? router->top()->name() : QString(); };

  // The sheet alone.
  click(find(QStringLiteral("channelMemberMenu")));
  ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return !sheet->property("opened").toBool(); }));
  EXPECT_EQ(top(), QStringLiteral("ChannelDetailRoute"));
  // Closing the sheet is not enough: the focus has to return to the page, because key events go to
  // the item that has it. If it stayed on the closed sheet, the last Escape of this test would not
  // reach the page.
  EXPECT_TRUE(waitUntil([&] { return page->hasActiveFocus(); }));

  // The sheet and the confirmation one of its rows opens.
  click(find(QStringLiteral("channelMemberMenu")));
  ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
  click(find(QStringLiteral("channelMenu:leave")));
  ASSERT_NE(dialogOf(state), nullptr);
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return dialogOf(state) == nullptr; }));
  // Both outcomes of the first Escape are accepted: it may close the confirmation alone or the
  // sheet along with it. A second Escape is sent only if the sheet is still open, since an extra
  // one would already leave the page.
  if (sheet->property("opened").toBool()) {
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !sheet->property("opened").toBool(); }));
  }
  EXPECT_EQ(top(), QStringLiteral("ChannelDetailRoute"));
  // Escape on the confirmation counts as cancelling: the dialog is gone and nothing was sent to
  // the backend.
  EXPECT_TRUE(requests("GET", QStringLiteral("/api/groups/") + lagos + QStringLiteral("/leave")).isEmpty());

  auto focused = [&] {
    QQuickItem* item = page->window()->activeFocusItem();
    return item ? (item->objectName() + QLatin1Char(' ') + QString::fromLatin1(item->metaObject()->className())).toStdString()
                : std::string("none");
  };
  EXPECT_TRUE(waitUntil([&] { return page->hasActiveFocus(); })) << focused();
  // Noted before the key is pressed, because a page that closes gives up the focus. The failure
  // message can then name the item that received the key.
  const std::string before = focused();
  key(Qt::Key_Escape);
  EXPECT_TRUE(waitUntil([&] { return top() == QLatin1String("DashboardRoute"); }))
      << top().toStdString() << "; the keys went to " << before;
}

TEST_F(ChannelsUiTest, LeavingDeletesTheChannelThenShowsItAsTheServerNowHasIt) {
  const QString lagos = idOf(QStringLiteral("Lagos Young Adults"));
  QObject* state = openChannel(lagos);
  QMetaObject::invokeMethod(state, "leave");
  dialogOf(state)->pressConfirm();
  // Waiting for the join block also waits for the channel to be fetched again. The checks after it
  // need that: the local row has to be back, now as a channel that can be joined.
  ASSERT_TRUE(waitUntil([&] { return state->property("blocks").toStringList() == QStringList{"join"}; }));
  EXPECT_FALSE(state->property("memberView").toBool());
  EXPECT_TRUE(cached(lagos)->canJoin());
  EXPECT_TRUE(waitForEvent(QStringLiteral("CHANNEL_LEAVE")));
}

TEST_F(ChannelsUiTest, TheBellChangesOnlyWhenTheRefreshHasFetchedTheChannel) {
  const QString lagos = idOf(QStringLiteral("Lagos Young Adults"));
  QObject* state = openChannel(lagos);
  // The precondition of the whole test: the bell has to be on, or the last wait would pass without
  // any change.
  ASSERT_TRUE(channelOf(state).value("isSubscribed").toBool());
  // The refresh's channel fetch answers late: the answer of the switch
  // itself must not change the bell.
  server.script("GET", QStringLiteral("/api/groups/<id>"),
                devserver::ScriptedAnswer::passThrough().after(std::chrono::milliseconds(1500)));
  QMetaObject::invokeMethod(state, "notificationsOff");
  ASSERT_NE(dialogOf(state), nullptr);
  EXPECT_TRUE(dialogOf(state)->destructive());
  dialogOf(state)->pressConfirm();
  // Opening the page made the first fetch, the refresh after the switch makes the second. With the
  // second one logged but its answer held back, the DELETE has been sent and the bell still has to
  // show the old value.
  ASSERT_TRUE(waitUntil([&] { return requests("GET", QStringLiteral("/api/groups/") + lagos).size() >= 2; }));
  EXPECT_EQ(requests("DELETE", QStringLiteral("/api/channels/") + lagos + QStringLiteral("/subscribe")).size(), 1);
  EXPECT_TRUE(channelOf(state).value("isSubscribed").toBool());
  EXPECT_EQ(dialogOf(state), nullptr);

  // With the fetch answered, the bell follows.
  EXPECT_TRUE(waitUntil([&] { return !channelOf(state).value("isSubscribed").toBool(); }));
}

TEST_F(ChannelsUiTest, MissedPostsPageOnceAtATimeAndTheirEndMarksThemViewedOnce) {
  const QString id = idOf(QStringLiteral("Growing in Faith"));
  // Seven unread posts at five to a page make one full page and one of two, the smallest set-up
  // here in which a second page also ends the list. The loop over the sent views at the end comes
  // back to the same seven.
  ASSERT_EQ(channels->unread().value(id).size(), 7);
  QObject* state = openChannel(id);
  ASSERT_EQ(cached(id)->unseenPostCount(), 7);

  // The explanation: Not now brings it back, Got it ends it.
  QMetaObject::invokeMethod(state, "selectFilter", Q_ARG(QString, QStringLiteral("missed")));
  ASSERT_TRUE(waitUntil([&] { return state->property("dialogKind").toString() == QLatin1String("missedPosts"); }));
  // The secondary button puts the explanation off, so going to all and back to missed has to bring
  // it up again. The primary button below stores missedDialogShown, and that stored value is what
  // the test takes as the end of it.
  dialogOf(state)->pressSecondary();
  QMetaObject::invokeMethod(state, "selectFilter", Q_ARG(QString, QStringLiteral("all")));
  QMetaObject::invokeMethod(state, "selectFilter", Q_ARG(QString, QStringLiteral("missed")));
  ASSERT_TRUE(waitUntil([&] { return state->property("dialogKind").toString() == QLatin1String("missedPosts"); }));
  dialogOf(state)->pressPrimary();
  ASSERT_TRUE(waitUntil([&] {
    return wait(container->read(supportDaoProvider)->getConfig(QStringLiteral("missedDialogShown"))).has_value();
  }));
  // The switch to missed counts the channel's unseen posts (the switch to all
  // counts the cached ones and may arrive later).
  EXPECT_TRUE(waitUntil([&] {
    // Several analytics requests may be in the log, in either order, so the loop looks for one
    // with the right description and a count of 7 instead of taking the last. A later report about
    // the switch to all therefore does not disturb it.
    for (const auto& r : server.requestLog().matching("POST", QStringLiteral("/api/analytics"))) {
      const QJsonObject e = r.jsonObject();
      if (e.value("description").toString() != QLatin1String("switched channel post filter to missed")) continue;
      const QJsonValue count = e.value("meta").toObject().value("posts_count");
      if (count.isDouble() && count.toInt() == 7) return true;
    }
    return false;
  }));

  // The first page of five, then two calls at once append one page.
  auto* rows = state->property("missedRows").value<PostListModel*>();
  ASSERT_TRUE(waitUntil([&] { return rows->count() == 5; }));
  EXPECT_EQ(state->property("missedEnd").toString(), QStringLiteral("more"));
  const int pagesBefore = int(requests("GET", QStringLiteral("/api/groups/") + id + QStringLiteral("/posts/unread")).size());
  // The two calls follow each other without a return to the event loop, so the second one meets
  // the first still loading and has to be dropped. One request more and 5 + 2 = 7 rows prove it;
  // two loads would show as a second request or as repeated rows.
  QMetaObject::invokeMethod(state, "loadMoreMissed");
  QMetaObject::invokeMethod(state, "loadMoreMissed");
  ASSERT_TRUE(waitUntil([&] { return state->property("missedEnd").toString() == QLatin1String("marker"); }));
  settle();
  EXPECT_EQ(rows->count(), 7);
  EXPECT_EQ(int(requests("GET", QStringLiteral("/api/groups/") + id + QStringLiteral("/posts/unread")).size()), pagesBefore + 1);
  const auto unread = requests("GET", QStringLiteral("/api/groups/") + id + QStringLiteral("/posts/unread"));
  // The first page is asked for without a cursor, since there is no earlier answer to take one
  // from.
  EXPECT_FALSE(unread.first().query.hasQueryItem(QStringLiteral("cursor")));

  // The end seen: the posts are viewed, the unseen count reset and the views sent.
  QMetaObject::invokeMethod(state, "missedEndSeen");
  ASSERT_TRUE(waitUntil([&] { return !requests("POST", QStringLiteral("/api/views")).isEmpty(); }));
  EXPECT_TRUE(waitUntil([&] { return cached(id)->unseenPostCount() == 0; }));
  int sent = 0;
  // The views are added up over the requests instead of being read from one, so this sum holds
  // however they are batched: each entry in a request's data array is one viewed post.
  for (const auto& r : requests("POST", QStringLiteral("/api/views"))) {
    sent += int(r.jsonObject().value(QStringLiteral("data")).toArray().size());
  }
  EXPECT_EQ(sent, 7);
  QMetaObject::invokeMethod(state, "missedEndSeen");  // nothing left unviewed
  settle();
  // Still one request after the second call: a member who scrolls to the end again does not report
  // the same posts twice. It also shows that the seven views went out together.
  EXPECT_EQ(requests("POST", QStringLiteral("/api/views")).size(), 1);
}

TEST_F(ChannelsUiTest, DiscoverWaitsForTwoCharactersAndTheQuietTimeThenPagesItsResults) {
  push(QStringLiteral("ChannelsRoute"));
  QObject* state = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (state = pageState(QStringLiteral("ChannelsRoute"), "discover")) != nullptr; }));
  auto searches = [&] { return requests("GET", QStringLiteral("/api/search")); };

  state->setProperty("searchText", QStringLiteral("g"));
  // 900 ms is longer than the quiet time of 800 ms checked below, so the missing search is due to
  // the single character and not to the clock. In this state the page shows neither results nor
  // its sections.
  advance(std::chrono::milliseconds(900));
  EXPECT_TRUE(searches().isEmpty());
  EXPECT_FALSE(state->property("showResults").toBool());
  EXPECT_FALSE(state->property("showSections").toBool());

  state->setProperty("searchText", QStringLiteral("gr"));
  // Steps up to the exact edge of the quiet time: 799 ms after the last change nothing is sent,
  // and one more millisecond sends the search. The test moves the clock itself, so the edge is
  // exact and the test does not have to sleep.
  advance(std::chrono::milliseconds(799));
  EXPECT_TRUE(searches().isEmpty());
  advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(waitUntil([&] { return state->property("rowCount").toInt() > 30; }));
  const QUrlQuery first = searches().first().query;
  EXPECT_EQ(first.queryItemValue(QStringLiteral("q")), QStringLiteral("gr"));
  EXPECT_EQ(first.queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
  EXPECT_EQ(first.queryItemValue(QStringLiteral("per_page")), QStringLiteral("15"));
  EXPECT_TRUE(waitForEvent(QStringLiteral("DISCOVER_SEARCH")));
  EXPECT_EQ(analyticsEvents().count(QStringLiteral("CHANNEL_SEARCH")), 1);

  // The first rows are channels in one card; row 15 fetches pages 2 and 3.
  QVariantMap row0;
  QMetaObject::invokeMethod(state, "row", Q_RETURN_ARG(QVariantMap, row0), Q_ARG(int, 0));
  EXPECT_EQ(row0.value("kind").toString(), QStringLiteral("channel"));
  EXPECT_TRUE(row0.value("roundTop").toBool());
  QVariantMap row15;
  // At 15 results a page, rows 0 to 14 belong to page 1 and row 15 is the first of page 2. Merely
  // reading that row starts the fetch, and page 3 is fetched along with it so that scrolling has
  // the next rows ready.
  QMetaObject::invokeMethod(state, "row", Q_RETURN_ARG(QVariantMap, row15), Q_ARG(int, 15));
  EXPECT_TRUE(waitUntil([&] {
    QSet<QString> pages;
    for (const auto& r : searches()) pages.insert(r.query.queryItemValue(QStringLiteral("page")));
    return pages.contains(QStringLiteral("2")) && pages.contains(QStringLiteral("3"));
  }));

  // Choosing the slot again clears the search.
  container->notifier(discoverResetProvider).set(container->read(discoverResetProvider) + 1);
  settle();
  EXPECT_EQ(state->property("searchText").toString(), QString());
  EXPECT_TRUE(state->property("showSections").toBool());
}

TEST_F(ChannelsUiTest, APostFoundBySearchShowsItsAuthorChannelMarkedBodyAndThumbnailAndOpens) {
  // One post with a picture and one whose first attachment is a video, both
  // with a word no other post has.
  QJsonObject withImage, withVideo;
  for (const QJsonObject& post : feed->posts()) {
    const QJsonArray attachments = post.value(QStringLiteral("attachments")).toArray();
    if (attachments.isEmpty()) continue;
    const QString first = attachments.first().toObject().value(QStringLiteral("attachment_type")).toString();
    // The picture post needs a non-empty images list as well as an image attachment, because the
    // expected thumbnail id is read from images further down. For a video the first attachment is
    // enough. The else keeps one post from filling both places.
    if (withImage.isEmpty() && first == QLatin1String("image") && !post.value(QStringLiteral("images")).toArray().isEmpty()) {
      withImage = post;
    } else if (withVideo.isEmpty() && first == QLatin1String("video")) {
      withVideo = post;
    }
  }
  ASSERT_FALSE(withImage.isEmpty());
  ASSERT_FALSE(withVideo.isEmpty());
  // Values taken out of a QJsonObject are copies, so the changed owner has to be inserted into the
  // post again, and the post put back into the store, before the search can find the new name.
  QJsonObject owner = withImage.value(QStringLiteral("owner")).toObject();
  owner.insert(QStringLiteral("full_name"), QStringLiteral("Priscilla Ann Marsh"));
  withImage.insert(QStringLiteral("owner"), owner);
  withImage.insert(QStringLiteral("body"), QStringLiteral("Thank you for the Zebulon harvest supper."));
  withVideo.insert(QStringLiteral("body"), QStringLiteral("Our Zebulon choir sang on Sunday."));
  feed->putPost(withImage);
  feed->putPost(withVideo);

  // The card's title is compared as English text, so the translations are loaded and the locale is
  // set before the page is opened.
  quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
  quorvel::localization().setLocale(QStringLiteral("en-US"));
  push(QStringLiteral("ChannelsRoute"));
  QObject* state = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (state = pageState(QStringLiteral("ChannelsRoute"), "discover")) != nullptr; }));
  // The blanks around the word are deliberate: the search still has to find exactly the two posts,
  // and the marking in the body has to hit the word without them.
  state->setProperty("searchText", QStringLiteral(" Zebulon "));
  advance(std::chrono::milliseconds(800));
  ASSERT_TRUE(waitUntil([&] { return state->property("rowCount").toInt() == 2; }));
  QVariantMap rows[2];
  for (int i = 0; i < 2; ++i) QMetaObject::invokeMethod(state, "row", Q_RETURN_ARG(QVariantMap, rows[i]), Q_ARG(int, i));
  QVariantMap image, video;
  for (const QVariantMap& row : rows) {
    ASSERT_EQ(row.value("kind").toString(), QStringLiteral("post"));
    // Sorts the two rows by post id, because the order of the results is not part of what is
    // tested. If both rows were the same post, one of the maps would stay empty and the checks
    // below would stop the test.
    const QString id = row.value("post").toMap().value("id").toString();
    (id == withImage.value(QStringLiteral("id")).toString() ? image : video) = row;
  }
  ASSERT_FALSE(image.isEmpty());
  ASSERT_FALSE(video.isEmpty());
  // The first word of the owner's name; the first picture; the video of the
  // first attachment.
  EXPECT_EQ(image.value("search").toMap().value("title").toString(), QStringLiteral("Priscilla's post"));
  // The initials come from the first two words of the name: Priscilla Ann Marsh gives PA, not PM.
  EXPECT_EQ(image.value("search").toMap().value("ownerInitials").toString(), QStringLiteral("PA"));
  const QVariantMap picture = image.value("search").toMap().value("thumbnail").toMap();
  EXPECT_EQ(picture.value("kind").toString(), QStringLiteral("image"));
  EXPECT_EQ(picture.value("id").toString(),
            withImage.value(QStringLiteral("images")).toArray().first().toObject().value(QStringLiteral("id")).toString());
  const QVariantMap clip = video.value("search").toMap().value("thumbnail").toMap();
  EXPECT_EQ(clip.value("kind").toString(), QStringLiteral("video"));
  EXPECT_EQ(clip.value("id").toString(), withVideo.value(QStringLiteral("attachments")).toArray().first().toObject()
                                              .value(QStringLiteral("attachment_id")).toString());

  // The card as shown: title, channel and age, the searched word marked.
  const QString id = withImage.value(QStringLiteral("id")).toString();
  QQuickItem* card = nullptr;
  ASSERT_TRUE(waitUntil([&] { return shown(card = find(QStringLiteral("postSearchResult:") + id)); }));
  EXPECT_EQ(card->findChild<QQuickItem*>("postSearchTitle")->property("text").toString(), QStringLiteral("Priscilla's post"));
  // Only the beginning is compared, the channel's name and the separator. What follows is the
  // post's age, which depends on when the test runs.
  EXPECT_TRUE(card->findChild<QQuickItem*>("postSearchSubtitle")->property("text").toString().startsWith(
      withImage.value(QStringLiteral("group")).toObject().value(QStringLiteral("name")).toString() + QStringLiteral(" • ")));
  const QString body = card->findChild<QQuickItem*>("postSearchBody")->property("text").toString();
  // The angle brackets show that the word stands alone between two tags. The test leaves open
  // which tag marks it, so the styling can change without breaking this.
  EXPECT_TRUE(body.contains(QStringLiteral(">Zebulon<"))) << "marked: " << body.toStdString();
  EXPECT_TRUE(shown(card->findChild<QQuickItem*>("postSearchImage")));
  EXPECT_FALSE(shown(card->findChild<QQuickItem*>("postSearchVideo")));

  // What a tap on the card does (the page's announcement may lie over it).
  QMetaObject::invokeMethod(card, "open");
  EXPECT_TRUE(waitUntil([&] { return router->top() && router->top()->name() == QLatin1String("PostDetailRoute"); }));
}

TEST_F(ChannelsUiTest, PinningOnTheChannelPageRefreshesThatPageAndNotTheHomeFeed) {
  const QString id = feed->myChannels().first().value(QStringLiteral("id")).toString();
  // A post of the channel that the member may pin.
  QJsonObject post;
  for (const QJsonObject& p : feed->postsOfChannel(id)) {
    // An unpinned post may have pinned_at as null or lack the key. Both have to be tested, because
    // QJsonObject gives an undefined value for a missing key, and isNull is false for that.
    if (p.value(QStringLiteral("pinned_at")).isNull() || !p.contains(QStringLiteral("pinned_at"))) {
      post = p;
      break;
    }
  }
  ASSERT_FALSE(post.isEmpty());
  post.insert(QStringLiteral("is_pinnable"), true);
  feed->putPost(post);
  const QString postId = post.value(QStringLiteral("id")).toString();
  QObject* state = openChannel(id);
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(waitUntil([&] {
    // The clock is moved on inside the condition because the rows appear only as the test's time
    // passes; waiting without it could run out with an empty list.
    advance(std::chrono::milliseconds(60));
    return state->property("rows").value<PostListModel*>()->count() > 0;
  }));
  const QString pages = QStringLiteral("/api/groups/") + id + QStringLiteral("/posts/paginate");
  const qsizetype before = requests("GET", pages).size();
  // The listener does nothing but keep the provider in use between the two reads. Without it the
  // provider could be disposed and built again, and the comparison of the tokens would then say
  // nothing about a refresh.
  auto homeAlive = container->listen(homeRefreshProvider, [](const auto*, const auto&) {});
  const RefreshToken homeToken = container->read(homeRefreshProvider);

  QMetaObject::invokeMethod(state, "menuChosen", Q_ARG(QString, postId), Q_ARG(QString, QStringLiteral("pin")),
                            Q_ARG(QString, QString()));
  ASSERT_TRUE(waitUntil([&] { return requests("POST", QStringLiteral("/api/posts/") + postId + QStringLiteral("/pin")).size() == 1; }));
  EXPECT_TRUE(waitUntil([&] { return requests("GET", pages).size() > before; })) << "the open channel page reloads";
  EXPECT_TRUE(waitForEvent(QStringLiteral("PIN_POST")));
  EXPECT_EQ(container->read(homeRefreshProvider), homeToken) << "the home feed is not behind this page";

  // Unpinning there refreshes nothing.
  ASSERT_TRUE(waitUntil([&] { return !state->property("refreshing").toBool(); }));
  const qsizetype afterPin = requests("GET", pages).size();
  QMetaObject::invokeMethod(state, "menuChosen", Q_ARG(QString, postId), Q_ARG(QString, QStringLiteral("unpin")),
                            Q_ARG(QString, QString()));
  ASSERT_TRUE(waitUntil([&] { return requests("DELETE", QStringLiteral("/api/posts/") + postId + QStringLiteral("/pin")).size() == 1; }));
  EXPECT_TRUE(waitForEvent(QStringLiteral("UNPIN_POST")));
  settle();
  EXPECT_EQ(requests("GET", pages).size(), afterPin);
}

TEST_F(ChannelsUiTest, ASearchWithoutResultsShowsOneNothingFoundRow) {
  push(QStringLiteral("ChannelsRoute"));
  QObject* state = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (state = pageState(QStringLiteral("ChannelsRoute"), "discover")) != nullptr; }));
  state->setProperty("searchText", QStringLiteral("zzqx"));
  advance(std::chrono::milliseconds(800));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("discoverNothingFound"))); }));
  // The nothing found row is itself a row of the list, so an empty result counts as 1 and not 0.
  // The event for a successful search, expected in the test with results, has to be missing here.
  EXPECT_EQ(state->property("rowCount").toInt(), 1);
  EXPECT_FALSE(analyticsEvents().contains(QStringLiteral("DISCOVER_SEARCH")));
}

TEST_F(ChannelsUiTest, TheDiscoverAnnouncementShowsUntilGotIt) {
  push(QStringLiteral("ChannelsRoute"));
  QObject* state = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (state = pageState(QStringLiteral("ChannelsRoute"), "discover")) != nullptr; }));
  settle();
  // The announcement does not open together with the page: after settling there is still no
  // dialog, and it comes only once the clock has moved on by 500 ms.
  EXPECT_TRUE(state->property("dialogKind").toString().isEmpty());
  advance(std::chrono::milliseconds(500));
  ASSERT_TRUE(waitUntil([&] { return state->property("dialogKind").toString() == QLatin1String("discoverAnnouncement"); }));
  dialogOf(state)->pressPrimary();
  EXPECT_TRUE(waitUntil([&] {
    return wait(container->read(supportDaoProvider)->getConfig(QStringLiteral("discoverDialogShown"))).has_value();
  }));
}

// Shown as the dashboard's tab, Discover shows its announcement in the
// window's dialogs, where the member sees it.
TEST_F(ChannelsUiTest, TheDiscoverSlotShowsItsAnnouncementInTheWindowsDialogs) {
  push(QStringLiteral("DashboardRoute"));
  push(QStringLiteral("ChannelsRoute"));
  QObject* state = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (state = pageState(QStringLiteral("ChannelsRoute"), "discover")) != nullptr; }));
  settle();
  EXPECT_EQ(scope->dialogs()->top(), nullptr);
  advance(std::chrono::milliseconds(500));
  ASSERT_TRUE(waitUntil([&] { return state->property("dialogKind").toString() == QLatin1String("discoverAnnouncement"); }));
  ASSERT_NE(scope->dialogs()->top(), nullptr);
  // The same dialog object has to be on top of both controllers, which shows that the page uses
  // the window's controller here and does not open a second copy in one of its own.
  EXPECT_EQ(scope->dialogs()->top(), dialogOf(state));
  scope->dialogs()->top()->pressPrimary();
  EXPECT_TRUE(waitUntil([&] {
    return wait(container->read(supportDaoProvider)->getConfig(QStringLiteral("discoverDialogShown"))).has_value();
  }));
}

TEST_F(ChannelsUiTest, TheSharePageSearchesOnEveryChangeAndHandsTheChosenChannelOn) {
  std::optional<ChannelModel> chosen;
  // The callback writes into chosen by reference, so chosen is declared before the route is pushed
  // and stays alive for the whole test.
  wait(router->push(PostShareChannelRoute(
      {.postType = core::BoxedValue<PostType>(PostType::prayer),
       .onChannelSelected = [&chosen](const ChannelModel& channel) { chosen = channel; }})));
  QObject* state = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    state = pageState(QStringLiteral("PostShareChannelRoute"), "share");
    // Waits for both lists. A property the state does not have reads as invalid, and joined also
    // has to be non-null, since its first entry is chosen below.
    return state && state->property("recent").isValid() && state->property("joined").isValid() &&
           !state->property("joined").isNull();
  }));
  auto searches = [&] { return requests("GET", QStringLiteral("/api/communities/search")); };
  state->setProperty("query", QStringLiteral("g"));
  // The two changes come directly after each other, and both have to send a search: unlike
  // Discover, this page has neither a quiet time nor a minimum of two characters.
  state->setProperty("query", QStringLiteral("gr"));
  ASSERT_TRUE(waitUntil([&] { return searches().size() == 2; }));
  EXPECT_EQ(searches().at(0).query.queryItemValue(QStringLiteral("q")), QStringLiteral("g"));
  EXPECT_EQ(searches().at(1).query.queryItemValue(QStringLiteral("q")), QStringLiteral("gr"));
  ASSERT_TRUE(waitUntil([&] { return !state->property("results").toList().isEmpty(); }));
  state->setProperty("query", QString());
  settle();
  // Clearing the field sends no search for an empty word, so the count stays at two. The recent
  // channels were also fetched just once, however often the query changed.
  EXPECT_EQ(searches().size(), 2);
  EXPECT_EQ(requests("GET", QStringLiteral("/api/communities/recent")).size(), 1);

  const QVariantMap tile = state->property("joined").toList().first().toMap();
  QMetaObject::invokeMethod(state, "choose", Q_ARG(QString, tile.value("id").toString()));
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->id(), tile.value("id").toString());
  EXPECT_EQ(router->currentRouteName(), QStringLiteral("PostShareChannelRoute"));  // the callback closes it
}

// A channel's name heads each of its post cards: a name that fits is drawn
// whole, whatever fraction of a pixel its width ends in; one that does not is
// elided at the card's edge, not before it.
TEST_F(ChannelsUiTest, AChannelNameInAPostCardIsElidedOnlyWhereTheCardEnds) {
  const struct {
    const char* channel;
    const char* name;
    bool fits;
  } cases[] = {
      {"Growing in Faith", "Morning Prayer Circle", true},
      {"Gospel Reach Manila", "Grace Community Prayer", true},
      {"Women's Bible Study Group", "Wednesday Night Intercessors of the Lakeside Valley", true},
      {"Harvest Greenfield",
       "Sunrise Worship, Prayer and Bible Study Fellowship of the Greater Manchester Area Churches Together", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = idOf(QString::fromUtf8(c.channel));
    // The rename has to come before the page is opened, so that the posts it fetches carry the new
    // name.
    change(id, {{"name", QString::fromUtf8(c.name)}});
    ASSERT_NE(openChannel(id), nullptr);
    // The first card of the channel's posts drawn, once its rows are in.
    QQuickItem* title = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      advance(std::chrono::milliseconds(60));
      // Looks through the channel's posts for the first card whose title is shown, and is
      // satisfied only when that title has the new name. A card that still shows the old one keeps
      // the wait going, so the widths are not measured on the wrong text.
      for (const QJsonObject& post : feed->postsOfChannel(id)) {
        QQuickItem* card = find(QStringLiteral("postCard:") + post.value(QStringLiteral("id")).toString());
        title = card ? qobject_cast<QQuickItem*>(findIn(card, QStringLiteral("postHeaderTitle"))) : nullptr;
        if (shown(title)) return title->property("text").toString() == QString::fromUtf8(c.name);
      }
      return false;
    })) << (title ? title->property("text").toString().toStdString() : std::string("no card"));
    // The implicit width is what the text would take without eliding. A title given even a
    // fraction of a pixel less is cut, so the checks compare the exact widths without rounding.
    const qreal natural = title->implicitWidth();
    if (c.fits) {
      EXPECT_FALSE(title->property("truncated").toBool()) << title->width() << " for " << natural;
      EXPECT_GE(title->width(), natural);
    } else {
      EXPECT_TRUE(title->property("truncated").toBool());
      // Nothing but the row's spacing beside an unpinned title: it has the
      // rest of the row.
      const qreal spacing = title->parentItem()->property("spacing").toReal();
      // A long name has to use the whole row except one spacing, with one pixel allowed for
      // rounding. In a row 400 wide with a spacing of 8 the title has to be at least 391 wide; a
      // narrower one would have been elided too early.
      EXPECT_GE(title->width(), title->parentItem()->width() - spacing - 1);
    }
    router->pop();
    settle();
  }
}

// The channel page's sheet of post types: each row's label and icon stand
// clear of the sheet's edges.
TEST_F(ChannelsUiTest, ThePostTypeSheetOfAChannelKeepsItsRowsClearOfItsEdges) {
  ASSERT_NE(openChannel(idOf(QStringLiteral("Growing in Faith"))), nullptr);
  QQuickItem* create = nullptr;
  ASSERT_TRUE(waitUntil([&] { return shown(create = find(QStringLiteral("channel_detail2_page_fab"))); }));
  click(create);
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("channelPostType:prayer"))); }));
  for (const char* type : {"prayer", "praise", "obedience", "salvation", "baptism", "post"}) {
    SCOPED_TRACE(type);
    QQuickItem* row = find(QStringLiteral("channelPostType:") + QLatin1String(type));
    ASSERT_TRUE(shown(row));
    auto* content = row->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(content, nullptr);
    EXPECT_GE(content->x(), 16);
    // The space on the right is what remains of the row after the content's offset and width. In a
    // row 320 wide, content that starts at 16 and is 288 wide leaves 320 - 16 - 288 = 16, which
    // just passes.
    EXPECT_GE(row->width() - content->x() - content->width(), 16);
    EXPECT_GE(content->y(), 8);
  }
}

}  // namespace
}  // namespace quorvel::testing
