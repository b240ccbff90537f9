// The notifications page as a member sees it: reached from the bell, two
// sections by age, rows that open what they are about and count as read.

#include "../dashboard/shell_fixture.h"

#include "data/database/notification_providers.h"
#include "data/services/messaging_notification_service.h"
#include "data/services/messaging_view_state.h"
#include "data/services/notification_service.h"
#include "env/navigation/app_routes.h"
#include "features/notifications/notifications_page_state.h"
#include "devserver/feed_routes.h"
#include "devserver/notification_routes.h"

#include <QJsonDocument>

namespace quorvel::testing {
namespace {

// Runs the notifications page against stores of the local backend: a feed that supplies people,
// posts and channels, and a notification store built from it. A test empties the notification
// store, puts in rows whose age is measured from the fixture's clock, opens the page and clicks
// rows, then checks the route stack and the request log, where read marks and date updates show
// up. The last two tests take another way in and hand a payload to the messaging service, where
// the window's width decides between one pane and two.
class NotificationsUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The pages' own texts come from the application's localisation layer.
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    feed = std::make_shared<devserver::FeedStore>(20);
    // Both route sets are given a check that accepts each request, so no test here depends on
    // credentials.
    auto open = [](const devserver::HttpRequest&) { return true; };
    devserver::installFeedRoutes(server, feed, open);
    // Seeded from the feed and dated from the fixture's clock, so the feed has to exist first and
    // the seeded ages do not drift with real time.
    notes = std::make_shared<devserver::NotificationStore>(*feed, clock.now());
    devserver::installNotificationRoutes(server, notes, open);
    signIn();
    // The subscription is kept in a member so the count goes on being observed for the whole test.
    // A state without a value leaves the last count in place, and count stays empty until the
    // first one arrives.
    countAlive = container->listen(notificationCountProvider, [this](const auto*, const auto& value) {
      if (value.hasValue()) count = *value.valueOrNull();
    });
  }
  void TearDown() override {
    // The callback writes to this fixture, so listening ends before the base fixture is torn down.
    countAlive.close();
    ShellFixture::TearDown();
  }

  // Names from the bottom of the stack to the top: last() is the page in front, first() the one
  // everything else lies on.
  QStringList stackNames() const {
    QStringList names;
    for (core::RouteNode* node : router->stack()) names << node->name();
    return names;
  }

  // Builds the user object of a payload from a seeded member. The full name is cut at its spaces
  // and the first and last words are used, so a single word would serve as both. The index has to
  // lie within the seeded members.
  QJsonObject person(int member) const {
    const QJsonObject m = feed->members().at(member);
    const QStringList names = m.value(QStringLiteral("full_name")).toString().split(QLatin1Char(' '));
    return QJsonObject{{QStringLiteral("id"), m.value(QStringLiteral("id"))},
                       {QStringLiteral("full_name"), m.value(QStringLiteral("full_name"))},
                       {QStringLiteral("first_name"), names.first()},
                       {QStringLiteral("last_name"), names.last()}};
  }
  // Takes the person by value, so the caller's object stays without a picture. The file id differs
  // from the picture id by its suffix, which lets a test tell from the image's address which of
  // the two was used.
  static QJsonObject withPicture(QJsonObject person, const QString& pictureId) {
    person.insert(QStringLiteral("profile_picture"),
                  QJsonObject{{QStringLiteral("id"), pictureId}, {QStringLiteral("file_id"), pictureId + QStringLiteral("-file")}, {QStringLiteral("blur_hash"), QStringLiteral("L00000fQfQfQfQfQfQfQfQfQfQfQ")},
                              {QStringLiteral("ratio"), 1.0}});
    return person;
  }
  // data is a QJsonValue and not an object, so that a test can also send a payload of the wrong
  // shape, such as a plain string. The age is subtracted from the fixture's clock and written in
  // UTC with milliseconds.
  QJsonObject notification(const QString& id, const QString& type, const QJsonValue& data, qint64 secondsAgo,
                           bool read = false) {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("data"), data},
                       {QStringLiteral("is_read"), read},
                       {QStringLiteral("created_at"),
                        clock.now().addSecs(-secondsAgo).toUTC().toString(Qt::ISODateWithMs)}};
  }
  // The pages a post opens in: video, media or plain.
  bool onPostPage() const {
    // The stack must not be empty, as last() needs an element. Which of the three routes opens
    // depends on the seeded post, so the tests accept each of them.
    const QString top = stackNames().last();
    return top == QLatin1String("PostDetailRoute") || top == QLatin1String("PostDetailPlainRoute") ||
           top == QLatin1String("VideoPostRoute");
  }
  QString postId(int n) const { return feed->posts().at(n).value(QStringLiteral("id")).toString(); }

  // Shows the page over the dashboard and waits for its rows.
  void openPage() {
    showRouter(QSize(900, 800));
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("DashboardRoute"));
    push(QStringLiteral("NotificationsRoute"));
    // What is awaited is the single post of the read date, so a caller still waits for the row it
    // needs. The count covers the whole log, so this works for the first opening in a test only.
    ASSERT_TRUE(waitUntil([&] { return server.requestLog().count("POST", QStringLiteral("/api/notifications/date")) == 1; }));
  }
  QQuickItem* row(const QString& id) { return find(QStringLiteral("notification:") + id); }
  // A row that is not there gives an empty text, so a comparison fails with a message instead of
  // following a null pointer.
  QString label(const QString& id) {
    QQuickItem* r = row(id);
    return r ? r->findChild<QQuickItem*>(QStringLiteral("notificationLabel"))->property("text").toString() : QString();
  }
  // Scene coordinates make rows and section headers comparable even when they have different
  // parents.
  qreal sceneY(QQuickItem* item) { return item ? item->mapToScene(QPointF(0, 0)).y() : -1; }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::NotificationStore> notes;
  core::ProviderSubscription countAlive;
  std::optional<int> count;
};

TEST_F(NotificationsUiTest, TheBellShowsADotAndOpensThePageWithEveryKind) {
  showRouter(QSize(900, 800));
  push(QStringLiteral("LandingRoute"));
  push(QStringLiteral("DashboardRoute"));
  // The server has never been told of a last read: the epoch counts everything.
  wait(container->notifier(lastReadAtProvider).setLastReadAt(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)));
  features->calls.clear();
  // The refresh makes the count follow the epoch just set, which the dot on the bell then shows.
  wait(container->read(notificationServiceProvider)->refreshNotifications());
  auto* bell = find(QStringLiteral("notificationBellButton"));
  ASSERT_TRUE(waitUntil([&] { return bell->findChild<QQuickItem*>(QStringLiteral("dot"))->isVisible(); }));

  click(bell);
  ASSERT_TRUE(waitUntil([&] { return stackNames().last() == QStringLiteral("NotificationsRoute"); }));
  auto* page = find(QStringLiteral("page:NotificationsRoute"));
  ASSERT_TRUE(shown(page));
  ASSERT_TRUE(waitUntil([&] { return server.requestLog().count("POST", QStringLiteral("/api/notifications/date")) == 1; }));
  EXPECT_EQ(server.requestLog().count("GET", QStringLiteral("/api/notifications/date")), 1);
  // Everything is seen once the server's date is stored: the dot goes.
  EXPECT_TRUE(waitUntil([&] { return count == 0; }));
  EXPECT_TRUE(waitUntil([&] { return !bell->findChild<QQuickItem*>(QStringLiteral("dot"))->isVisible(); }));

  EXPECT_TRUE(shown(find(QStringLiteral("notificationsNewHeader"))));
  EXPECT_TRUE(shown(find(QStringLiteral("notificationsEarlierHeader"))));
  EXPECT_FALSE(shown(find(QStringLiteral("notificationsBlankSlate"))));
  // Every seeded row has a label of its own kind, none the neutral one.
  for (const QJsonObject& n : notes->notifications()) {
    const QString id = n.value(QStringLiteral("id")).toString();
    EXPECT_TRUE(waitUntil([&] { return row(id) != nullptr; })) << id.toStdString();
    EXPECT_FALSE(label(id).isEmpty()) << id.toStdString();
    EXPECT_FALSE(label(id).startsWith(QStringLiteral("10_0_"))) << label(id).toStdString();
    EXPECT_NE(label(id), QStringLiteral("Something new happened in your community")) << n.value("type").toString().toStdString();
  }

  click(find(QStringLiteral("notificationsBack")));
  EXPECT_EQ(stackNames().last(), QStringLiteral("DashboardRoute"));
}

TEST_F(NotificationsUiTest, RowsSplitAtFiveHoursAndOddPayloadsStayNeutral) {
  // Drops the seeded rows, so the order and the sections below depend only on what is put in here.
  notes->clear();
  // 4 h 59 min is 17940 s, a minute under the 18000 s of five hours; the next row, at 18060 s, is
  // a minute over. The pair pins the boundary from both sides.
  notes->put(notification(QStringLiteral("fresh"), QStringLiteral("postLiked"),
                          QJsonObject{{QStringLiteral("user"), person(0)}, {QStringLiteral("post_id"), postId(0)}},
                          4 * 3600 + 59 * 60));
  notes->put(notification(QStringLiteral("older"), QStringLiteral("postPrayed"),
                          QJsonObject{{QStringLiteral("user"), withPicture(person(1), QStringLiteral("pic-daniel"))},
                                      {QStringLiteral("post_id"), postId(1)}},
                          5 * 3600 + 60));
  // Differs from the known postLiked only in its capital P, so this row also shows that kinds are
  // matched by case.
  notes->put(notification(QStringLiteral("alien"), QStringLiteral("PostLiked"), QJsonObject{}, 6 * 3600));
  // The data is a string that does not parse as JSON, under a kind the page does know.
  notes->put(notification(QStringLiteral("broken"), QStringLiteral("postLiked"), QStringLiteral("{not json"), 7 * 3600));
  // The oldest of the five, so it comes last in the list; the row's height is checked on that
  // ground at the end.
  notes->put(notification(QStringLiteral("nobody"), QStringLiteral("postLiked"),
                          QJsonObject{{QStringLiteral("post_id"), postId(2)}}, 8 * 3600));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return row(QStringLiteral("nobody")) != nullptr; }));

  const qreal earlier = sceneY(find(QStringLiteral("notificationsEarlierHeader")));
  EXPECT_LT(sceneY(row(QStringLiteral("fresh"))), earlier) << "4 h 59 min old is new";
  EXPECT_GT(sceneY(row(QStringLiteral("older"))), earlier) << "5 h 1 min old is earlier";
  EXPECT_EQ(label(QStringLiteral("fresh")), QStringLiteral("Grace Adeyemi liked your post"));
  EXPECT_EQ(label(QStringLiteral("older")), QStringLiteral("Daniel Okafor prayed for your post"));
  EXPECT_EQ(row(QStringLiteral("fresh"))->findChild<QQuickItem*>("notificationInitials")->property("text"), "GA");
  // Without a picture the initials show; with one the person's picture covers them.
  EXPECT_FALSE(row(QStringLiteral("fresh"))->findChild<QQuickItem*>("notificationPicture")->isVisible());
  // The expected address carries pic-daniel, the picture's id, and not the file id with its
  // suffix.
  QQuickItem* pictured = row(QStringLiteral("older"))->findChild<QQuickItem*>("notificationPicture");
  EXPECT_TRUE(pictured->isVisible());
  EXPECT_EQ(pictured->property("imageSource").toUrl().toString(), QStringLiteral("image://authorized/image/pic-daniel?width=80"));
  // A kind the page does not know and a payload it cannot read: neutral rows.
  EXPECT_EQ(label(QStringLiteral("alien")), QStringLiteral("Something new happened in your community"));
  EXPECT_EQ(label(QStringLiteral("broken")), QStringLiteral("Something new happened in your community"));
  // No person: the row draws nothing but, as the last row, keeps the card's end.
  EXPECT_EQ(row(QStringLiteral("nobody"))->height(), 12);
}

TEST_F(NotificationsUiTest, APostRowOpensThePostAndIsMarkedRead) {
  notes->clear();
  const QString post = postId(3);
  // The kind is commentTagged although the row's id says liked: with a comment id beside the post
  // id, the click still has to end on a post page.
  notes->put(notification(QStringLiteral("liked"), QStringLiteral("commentTagged"),
                          QJsonObject{{QStringLiteral("user"), person(2)},
                                      {QStringLiteral("post_id"), post},
                                      {QStringLiteral("comment_id"), QStringLiteral("c7")}},
                          600));
  // Stored as read already, for the second half of the test.
  notes->put(notification(QStringLiteral("seen"), QStringLiteral("postPraised"),
                          QJsonObject{{QStringLiteral("user"), person(2)}, {QStringLiteral("post_id"), post}}, 900,
                          true));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return row(QStringLiteral("liked")) != nullptr; }));
  click(row(QStringLiteral("liked")));
  ASSERT_TRUE(waitUntil([&] { return onPostPage(); })) << stackNames().join(' ').toStdString();
  // The row's fetch, then the post page's own refresh of the post.
  EXPECT_TRUE(waitUntil([&] { return server.requestLog().count("GET", QStringLiteral("/api/posts/") + post) == 2; }))
      << server.requestLog().count("GET", QStringLiteral("/api/posts/") + post);
  // The row's id is part of the path, so the count belongs to this row alone.
  EXPECT_TRUE(waitUntil([&] {
    return server.requestLog().count("POST", QStringLiteral("/api/notifications/liked/readV1004")) == 1;
  }));
  // The request was sent; this checks that the backend also stored it.
  EXPECT_TRUE(notes->notification(QStringLiteral("liked")).value(QStringLiteral("is_read")).toBool());

  // An already read row sends no read mark.
  router->pop();
  settle();
  ASSERT_TRUE(waitUntil([&] { return row(QStringLiteral("seen")) != nullptr; }));
  click(row(QStringLiteral("seen")));
  ASSERT_TRUE(waitUntil([&] { return onPostPage(); }));
  // A request sent after the tap has been answered; no read mark came before it.
  wait(container->read(notificationServiceProvider)->refreshNotifications());
  // The refresh before this line gives a wrongly sent mark time to reach the log; a check right
  // after the click could pass too early.
  EXPECT_EQ(server.requestLog().count("POST", QStringLiteral("/api/notifications/seen/readV1004")), 0);
}

TEST_F(NotificationsUiTest, APostThatIsGoneShowsNotFoundAndTheRowIsStillRead) {
  notes->clear();
  // The id contains a slash and a space. Both have to be escaped, as %2F and %20, or the slash
  // would split the id into two path segments and ask for something else.
  notes->put(notification(QStringLiteral("gone"), QStringLiteral("postLiked"),
                          QJsonObject{{QStringLiteral("user"), person(4)}, {QStringLiteral("post_id"), QStringLiteral("no/such post")}},
                          60));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return row(QStringLiteral("gone")) != nullptr; }));
  click(row(QStringLiteral("gone")));
  ASSERT_TRUE(waitUntil([&] { return stackNames().last() == QStringLiteral("NotFoundRoute"); }));
  EXPECT_FALSE(stackNames().contains(QStringLiteral("NotificationsRoute"))) << "the not-found page took its place";
  EXPECT_EQ(server.requestLog().count("GET", QStringLiteral("/api/posts/no%2Fsuch%20post")), 1);
  // The read mark does not depend on the post being found: it is sent although the fetch failed.
  EXPECT_TRUE(waitUntil([&] { return server.requestLog().count("POST", QStringLiteral("/api/notifications/gone/readV1004")) == 1; }));
}

TEST_F(NotificationsUiTest, ChannelAndPersonRowsOpenTheirPages) {
  notes->clear();
  const QJsonObject channel = feed->channels().at(1);
  // Here the channel comes as flat group_ fields, while the join request below carries it as a
  // nested group object; the labels have to find the name in both shapes.
  notes->put(notification(QStringLiteral("invite"), QStringLiteral("groupInvitationRequested"),
                          QJsonObject{{QStringLiteral("user"), person(5)},
                                      {QStringLiteral("group_id"), channel.value(QStringLiteral("id"))},
                                      {QStringLiteral("group_name"), channel.value(QStringLiteral("name"))},
                                      {QStringLiteral("group_privacy"), QStringLiteral("public")}},
                          60));
  notes->put(notification(QStringLiteral("accepted"), QStringLiteral("inviteAccepted"),
                          QJsonObject{{QStringLiteral("user"), person(6)},
                                      {QStringLiteral("user_id"), person(6).value(QStringLiteral("id"))}},
                          120));
  notes->put(notification(QStringLiteral("request"), QStringLiteral("joinRequestReceived"),
                          QJsonObject{{QStringLiteral("group"), channel}, {QStringLiteral("user"), person(7)}}, 180));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return row(QStringLiteral("request")) != nullptr; }));
  EXPECT_EQ(label(QStringLiteral("invite")),
            QStringLiteral("Priya Banerjee invited you to join the channel Lagos Young Adults"));
  EXPECT_EQ(label(QStringLiteral("request")), QStringLiteral("Hannah Cole asked to join Lagos Young Adults"));
  // HA is the first two letters of the first name, not the HC that first and last name would give.
  EXPECT_EQ(row(QStringLiteral("request"))->findChild<QQuickItem*>("notificationInitials")->property("text"), "HA");

  // Ties a row's id to the route its click must end on; both point to string literals, which
  // outlive the loop.
  struct Case {
    const char* id;
    const char* route;
  };
  for (const Case& c : {Case{"invite", "ChannelDetailRoute"}, Case{"accepted", "ProfileViewRoute"},
                        Case{"request", "ChannelJoinRequestRoute"}}) {
    // Names the row in the message of a failure inside the loop.
    SCOPED_TRACE(c.id);
    // The list settles after a row was read and the page above it left: the
    // row is clicked where it stays, not where it was a moment ago (two polls
    // of the wait, a frame apart, see it in one place).
    QPointF last(-1, -1);
    // last lives outside the lambda to carry the position from one poll to the next. It starts at
    // (-1, -1), so the first poll that sees the row only records where it is and the second can
    // accept it at the earliest.
    ASSERT_TRUE(waitUntil([&] {
      QQuickItem* r = row(QString::fromLatin1(c.id));
      if (!shown(r)) return false;
      const QPointF now = r->mapToScene(QPointF(0, 0));
      const bool still = now == last;
      last = now;
      return still;
    }));
    click(row(QString::fromLatin1(c.id)));
    ASSERT_TRUE(waitUntil([&] { return stackNames().last() == QLatin1String(c.route); }));
    EXPECT_TRUE(waitUntil([&] {
      return server.requestLog().count("POST", QStringLiteral("/api/notifications/%1/readV1004").arg(QLatin1String(c.id))) == 1;
    }));
    // The channel page asks its server again when it opens; this backend has
    // no channel routes, so it ends on the not-found page. Leave once that is
    // settled, so the test's back and the page's own navigation never cross.
    if (QLatin1String(c.route) == QLatin1String("ChannelDetailRoute")) {
      ASSERT_TRUE(waitUntil([&] { return stackNames().last() == QLatin1String("NotFoundRoute"); }));
    }
    // One pop is enough for the channel row as well, since the not-found page replaced the channel
    // page and does not lie on top of it.
    router->pop();
    settle();
  }
  EXPECT_EQ(stackNames().last(), QStringLiteral("NotificationsRoute"));
}

TEST_F(NotificationsUiTest, AnEmptyListShowsTheBlankSlateAndBackLeadsHomeFromAnOnlyPage) {
  notes->clear();
  showRouter(QSize(900, 800));
  // Replaces the whole stack, so nothing lies below the page and going back cannot be a plain pop.
  wait(router->replaceAll({core::RouteValue{.name = QStringLiteral("NotificationsRoute")}}));
  settle();
  // The blank slate is judged only after the list was asked for, not in the state before loading.
  ASSERT_TRUE(waitUntil([&] { return server.requestLog().count("GET", QStringLiteral("/api/notificationsV1004")) == 1; }));
  EXPECT_TRUE(shown(find(QStringLiteral("notificationsBlankSlate"))));
  EXPECT_FALSE(shown(find(QStringLiteral("notificationsNewHeader"))));
  EXPECT_FALSE(shown(find(QStringLiteral("notificationsEarlierHeader"))));

  // Pulling down reloads the list; the indicator closes when it is done.
  notes->put(notification(QStringLiteral("late"), QStringLiteral("postPraised"),
                          QJsonObject{{QStringLiteral("user"), person(3)}, {QStringLiteral("post_id"), postId(4)}}, 30));
  auto* state = find(QStringLiteral("page:NotificationsRoute"))->findChild<NotificationsPageState*>();
  ASSERT_NE(state, nullptr);
  // The new row is in the store but not on the page, so only a reload can show it. refreshing()
  // has to be true as soon as refresh() returns, before an answer can have come in.
  state->refresh();
  EXPECT_TRUE(state->refreshing());
  // Both are awaited together, as the row and the end of the refresh need not come in the same
  // poll.
  ASSERT_TRUE(waitUntil([&] { return row(QStringLiteral("late")) != nullptr && !state->refreshing(); }));
  EXPECT_FALSE(shown(find(QStringLiteral("notificationsBlankSlate"))));
  // The scripted 500 answers the list request in place of the store, which still holds the row.
  server.script("GET", QStringLiteral("/api/notificationsV1004"), devserver::ScriptedAnswer::status(500));
  state->refresh();
  ASSERT_TRUE(waitUntil([&] { return !state->refreshing(); })) << "a failed refresh closes the indicator too";
  EXPECT_NE(row(QStringLiteral("late")), nullptr) << "and keeps the list";

  click(find(QStringLiteral("notificationsBack")));
  // The dashboard is looked for at the bottom of the stack: it has to be the new base and not a
  // page laid over the notifications.
  EXPECT_TRUE(waitUntil([&] { return stackNames().first() == QStringLiteral("DashboardRoute"); }));
}

TEST_F(NotificationsUiTest, ATappedMessageNotificationOpensTheInboxAndItsConversation) {
  showRouter(QSize(900, 800));
  push(QStringLiteral("LandingRoute"));
  MessagingNotificationService service(*container);
  service.onTap(QString());
  ASSERT_TRUE(waitUntil([&] { return stackNames().last() == QStringLiteral("MessagingInboxRoute"); }));
  // The landing page is no longer below: the tap leaves a stack of the dashboard and the inbox,
  // whatever was shown before.
  EXPECT_EQ(stackNames(), (QStringList{QStringLiteral("DashboardRoute"), QStringLiteral("MessagingInboxRoute")}))
      << "an empty payload leads to the inbox";
  // The second tap comes while the inbox is already open, so it has to choose a conversation
  // without adding another inbox.
  service.onTap(QStringLiteral("thread-7"));
  // The window is wide enough for two panes: the conversation's page moves
  // into the inbox's second pane.
  ASSERT_TRUE(waitUntil([&] {
    // The selection may be empty until the tap has been handled, so it is tested before the thread
    // id is read.
    const auto selected = container->read(messagingSelectedThreadProvider);
    return selected && selected->threadId() == QStringLiteral("thread-7");
  }));
  EXPECT_TRUE(waitUntil([&] { return stackNames().last() == QStringLiteral("MessagingInboxRoute"); }));
  // Still two pages: the conversation's page does not stay on the stack once the second pane shows
  // it.
  EXPECT_EQ(stackNames().size(), 2);
}

TEST_F(NotificationsUiTest, OnANarrowWindowATappedMessageNotificationOpensTheConversationOverTheInbox) {
  // 600 wide instead of 900, the one difference from the test above that changes where the
  // conversation ends up.
  showRouter(QSize(600, 800));
  push(QStringLiteral("LandingRoute"));
  MessagingNotificationService service(*container);
  service.onTap(QStringLiteral("thread-7"));
  ASSERT_TRUE(waitUntil([&] { return stackNames().last() == QStringLiteral("MessagingThreadRoute"); }));
  // The dashboard, the inbox and the conversation, so going back from the conversation leads to
  // the inbox.
  EXPECT_EQ(stackNames().size(), 3);
  // The payload itself has to arrive as the route's thread id.
  EXPECT_EQ(router->top()->value().args.as<MessagingThreadRouteArgs>()->threadId(), QStringLiteral("thread-7"));
}

}  // namespace
}  // namespace quorvel::testing
