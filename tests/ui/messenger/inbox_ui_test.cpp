// The older messenger's inbox over the local backend, signed in as one of its
// member accounts: the stored threads, where a row and the round button lead,
// and when the threads are downloaded again.

#include "../dashboard/shell_fixture.h"

#include "data/api/user_notifier.h"
#include "data/database/drift_database_provider.h"
#include "data/database/messenger_dao.h"
#include "data/services/auth_service.h"
#include "data/services/messenger_providers.h"
#include "devserver/feed_routes.h"
#include "devserver/messenger_routes.h"
#include "env/localization.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/thread_route_args.h"

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

// The id under which the tests set the current user and ask the store for threads. Both uses have
// to agree, or the rows could not be compared with the store.
const QString kInboxMemberId = QStringLiteral("0190a0b0-0000-7000-8000-000000000001");

class InboxUiTest : public ShellFixture {
 protected:
  // The base fixture goes first because the server, the container and the router are used from
  // here on. The messenger store is built from the feed store, so that one is made before it. The
  // routes have to be installed before the inbox asks for threads.
  void SetUp() override {
    ShellFixture::SetUp();
    feed = std::make_shared<devserver::FeedStore>(8);
    messenger = std::make_shared<devserver::MessengerStore>(*feed, QDateTime::currentDateTimeUtc());
    devserver::installMessengerRoutes(server, messenger, QStringLiteral("/hub"));
    // The callback does nothing: what counts is the subscription, which is kept in userAlive.
    userAlive = container->listen(userProvider, [](const auto*, const auto&) {});
    wait(container->read(authServiceProvider)
             ->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QStringLiteral("123456")));
    // The profile is set by hand after the sign-in, with the id that the store knows as a member
    // of the threads.
    container->notifier(userProvider)
        .setUser(UserModel{.id = kInboxMemberId, .firstName = QStringLiteral("Grace"),
                           .lastName = QStringLiteral("Hopper"), .fullName = QStringLiteral("Grace Hopper")});
    // The tests compare English texts such as "Messages" and "You: ", so the locale is fixed
    // before the router is shown.
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    showRouter(QSize(900, 800));
    // A page below the inbox, which it goes back to.
    wait(router->push(core::RouteValue{.name = QStringLiteral("MessagingInboxRoute")}));
    settle();
  }

  // The page hands out its state object through the pageState property. Without an inbox on screen
  // this is null and rows() is empty, so conditions that poll them wait instead of crashing.
  QObject* inbox() {
    QQuickItem* page = find(QStringLiteral("page:InboxRoute"));
    return page ? page->property("pageState").value<QObject*>() : nullptr;
  }
  QVariantList rows() { return inbox() ? inbox()->property("rows").toList() : QVariantList(); }
  // An unknown thread gives a null string, which differs from any preview text the tests wait for.
  QString previewOf(const QString& threadId) {
    for (const QVariant& row : rows()) {
      if (row.toMap().value(QStringLiteral("id")).toString() == threadId) {
        return row.toMap().value(QStringLiteral("preview")).toString();
      }
    }
    return QString();
  }
  // Counts the requests in the server's log since the start of the test. Callers therefore take
  // the number before a step and compare it with the number afterwards.
  int downloads() const {
    return int(server.requestLog().matching("GET", QStringLiteral("/Messages/AllMessageThreads")).size());
  }
  // Opens the inbox and waits for its download to end and every thread of
  // the member to show, counts included.
  void openInbox() {
    wait(router->push(InboxRoute()));
    settle();
    wait(container->future(messengerThreadsSyncProvider));
    ASSERT_TRUE(waitUntil([&] {
      const QVariantList shown = rows();
      if (shown.size() != messenger->threadsOf(kInboxMemberId).size()) return false;
      for (const QVariant& row : shown) {
        // A negative count means that the unread messages of that thread have not been counted
        // yet, so the row is not ready.
        if (row.toMap().value(QStringLiteral("unread")).toInt() < 0) return false;
      }
      return true;
    }));
  }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::MessengerStore> messenger;
};

TEST_F(InboxUiTest, TheThreadsShowNewestFirstWithTitlesAndCountsAndLeadToTheirPagesAndBack) {
  openInbox();
  QStringList expected;
  // The store's own order is the expected one, so the comparison covers both which threads are
  // listed and their sequence.
  for (const auto* thread : messenger->threadsOf(kInboxMemberId)) expected << thread->id;
  QStringList ids;
  for (const QVariant& row : rows()) ids << row.toMap().value(QStringLiteral("id")).toString();
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(find(QStringLiteral("inboxTitle"))->property("text").toString(), QStringLiteral("Messages"));

  // Each row: the other member's full name, the badge only for unread messages.
  const auto* first = messenger->threadsOf(kInboxMemberId).first();
  QString other;
  // Picks the member who is not signed in. In a thread of two that is the other person, whose full
  // name is the title.
  for (const QString& member : first->members) {
    if (member != kInboxMemberId) other = member;
  }
  QQuickItem* row = find(QStringLiteral("inboxRow:") + first->id);
  ASSERT_TRUE(shown(row));
  EXPECT_EQ(qobject_cast<QQuickItem*>(findIn(row, QStringLiteral("inboxRowTitle")))->property("text").toString(),
            messenger->user(other).value(QStringLiteral("full_name")).toString());
  for (const QVariant& value : rows()) {
    const QVariantMap map = value.toMap();
    QQuickItem* badge = qobject_cast<QQuickItem*>(
        findIn(find(QStringLiteral("inboxRow:") + map.value(QStringLiteral("id")).toString()),
               QStringLiteral("inboxRowBadge")));
    ASSERT_NE(badge, nullptr);
    // The badge item exists in each row and is hidden at zero, so its visibility is compared and
    // not its presence.
    EXPECT_EQ(badge->isVisible(), map.value(QStringLiteral("unread")).toInt() > 0) << map.value("id").toString().toStdString();
  }

  click(row);
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("ThreadRoute"); }));
  const auto* args = router->top()->value().args.as<ThreadRouteArgs>();
  // A different kind of arguments would give null here, so the test stops before reading them.
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(args->threadId(), first->id);
  EXPECT_FALSE(args->isChatWithSupport());
  // Back in view, the inbox downloads the threads again.
  const int before = downloads();
  router->pop();
  settle();
  // Asks for more downloads than before and not for exactly one, since here it matters that coming
  // back triggers a download at all.
  ASSERT_TRUE(waitUntil([&] { return downloads() > before; }));

  click(find(QStringLiteral("inbox_page_fab")));
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("NewMessageRoute"); }));
  router->pop();
  settle();
  // Escape leaves the inbox for the page that SetUp() pushed below it.
  key(Qt::Key_Escape);
  EXPECT_EQ(router->top()->name(), QStringLiteral("MessagingInboxRoute"));
}

TEST_F(InboxUiTest, PullToRefreshDownloadsAgainAndAPendingLatestMessageDownloadsAfterAPause) {
  openInbox();
  QObject* state = inbox();
  ASSERT_NE(state, nullptr);
  int before = downloads();
  // Calls the page state's refresh() directly instead of dragging the list. The flag is set before
  // the call returns, so it can be checked at once.
  QMetaObject::invokeMethod(state, "refresh");
  EXPECT_TRUE(state->property("refreshing").toBool());
  ASSERT_TRUE(waitUntil([&] { return !state->property("refreshing").toBool(); }));
  EXPECT_EQ(downloads(), before + 1);
  EXPECT_TRUE(waitForEvent(QStringLiteral("MESSENGER_INBOX_UPDATE")));

  // A thread's latest message still pending: the download comes 1.2 s after
  // the list showed it.
  const auto* thread = messenger->threadsOf(kInboxMemberId).first();
  // Written straight to the local database with id -1, so the server does not know this message.
  // The sender is the signed-in member, hence the "You: " in front of the preview.
  wait(container->read(messengerDaoProvider)
           ->saveLegacyMessage(MessageModel{.id = -1,
                                            .date = clock.now(),
                                            .senderId = kInboxMemberId,
                                            .textContent = QStringLiteral("On its way"),
                                            .messageThreadId = thread->id},
                               true));
  ASSERT_TRUE(waitUntil([&] { return previewOf(thread->id) == QStringLiteral("You: On its way"); }));
  // Taken after the preview has appeared, because the delay runs from that moment and earlier
  // downloads must not count.
  before = downloads();
  // Tests the edge of the delay: at 1199 ms nothing has been counted yet, and the next millisecond
  // completes the 1200 that start the download.
  clock.advance(1199ms);
  EXPECT_EQ(state->property("pendingRefreshes").toInt(), 0);
  clock.advance(1ms);
  ASSERT_TRUE(waitUntil([&] { return downloads() == before + 1; }));
  // The download replaced the pending message with the server's latest: the
  // count starts again.
  ASSERT_TRUE(waitUntil([&] { return previewOf(thread->id) != QStringLiteral("You: On its way"); }));
  EXPECT_EQ(state->property("pendingRefreshes").toInt(), 0);
}

}  // namespace
}  // namespace quorvel::testing
