/*
 * Checks how the messenger service keeps the local database in step with the server through plain
 * requests: downloading threads, paging history, sending, marking as read and opening the support
 * chat. Typically a test downloads the threads, changes the server's store or scripts an answer,
 * calls the service and compares the stored rows with the server's threads. Those Thread pointers
 * are live objects, so a message the server has just added can be read from them after the call.
 * Service calls are waited for directly, while work the client starts by itself, such as receipts
 * and repeated downloads, is polled for. The hub is not connected here.
 */
#include "messenger_fixture.h"

#include "core/async/fake_clock.h"
#include "devserver/scripted_answer.h"
#include "env/navigation/app_routes.h"
#include "features/messenger/support_chat.h"
#include "shell/routes/app_route_table.h"

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

class MessengerSyncTest : public MessengerFixture {
 protected:
  // Counts rows in the messages table itself rather than through the thread, so messages left
  // behind by a deleted thread would still be counted.
  int storedMessages(const QString& threadId) {
    const auto rows = wait(dao()->get<MessagesTableData>(
        core::db::SqlCondition::equals(QStringLiteral("message_thread_id"), threadId)));
    return int(rows.size());
  }
};

TEST_F(MessengerSyncTest, TheDownloadStoresThreadsUsersAndAcknowledgesWhatWasNotReceived) {
  sync();
  const QList<devserver::MessengerStore::Thread*> threads = messenger->threadsOf(memberId);
  const std::optional<ThreadModel> first = wait(dao()->findMessengerThread(threads.first()->id));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->memberIds().size(), 2);
  EXPECT_EQ(first->users().size(), 2);
  ASSERT_TRUE(first->latestMessage().has_value());
  EXPECT_EQ(first->latestMessage()->id(), threads.first()->messages.last().value(QStringLiteral("id")).toInteger());
  // The users' pictures came with them.
  bool pictured = false;
  // One picture is enough: the check is that pictures are stored with the users, not that each
  // user has one.
  for (const MessageUserModel& user : first->users()) pictured |= user.profilePicture().has_value();
  EXPECT_TRUE(pictured);
  // The support thread's welcome was not received yet: acknowledged once.
  const QString supportId = messenger->supportThreadOf(memberId);
  const qint64 welcome = messenger->thread(supportId)->messages.last().value(QStringLiteral("id")).toInteger();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return server.requestLog()
                   .matching("POST", QStringLiteral("/Messages/Received/%1/%2").arg(supportId).arg(welcome))
                   .size() == 1;
      },
      5000));
}

TEST_F(MessengerSyncTest, TheDownloadKeepsTheHistoryOfThreadsThatStayAndDropsThoseThatWent) {
  sync();
  devserver::MessengerStore::Thread* thread = otherThread();
  const QString threadId = thread->id;
  // Loads the history that has to outlive the next sync(). The result is the time that serves as
  // key for the following page, so a value above 0 says that messages came.
  EXPECT_GT(wait(service()->fetchMessengerMessages(threadId, std::nullopt)), 0);
  const int history = storedMessages(threadId);
  // The whole seeded history fits on one page; with more messages than that the two counts would
  // differ.
  EXPECT_EQ(history, int(thread->messages.size()));
  // Dropping the thread's rows and writing them anew from the list would lose the history loaded
  // above.
  sync();
  EXPECT_EQ(storedMessages(threadId), history);
  // A thread the server no longer lists goes with its messages.
  const QString gone = messenger->threadsOf(memberId).last()->id;
  ASSERT_NE(gone, threadId);
  // Rows are stored for this thread first, so that the 0 further down comes from their deletion
  // and not from a thread that had none.
  wait(service()->fetchMessengerMessages(gone, std::nullopt));
  ASSERT_GT(storedMessages(gone), 0);
  // Once the member is no longer among its members, the server leaves the thread out of this
  // member's list.
  messenger->thread(gone)->members = {QStringLiteral("someone-else")};
  sync();
  EXPECT_EQ(storedMessages(gone), 0);
  EXPECT_FALSE(wait(dao()->findMessengerThread(gone)).has_value());
  // The deletion is confined to the thread that went.
  EXPECT_EQ(storedMessages(threadId), history);
}

TEST_F(MessengerSyncTest, AnEmptyDownloadKeepsTheStore) {
  sync();
  // A successful answer with an empty list is not taken to mean that all threads are gone. In the
  // test above a thread is dropped because the list still holds others but not that one.
  server.script("GET", QStringLiteral("/Messages/AllMessageThreads"),
                devserver::ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("messageThreads"), QJsonArray{}}}));
  sync();
  EXPECT_EQ(wait(dao()->get<ThreadsTableData>()).size(), messenger->threadsOf(memberId).size());
}

TEST_F(MessengerSyncTest, ASendReplacesTheTemporaryMessageEvenInAThreadNotStoredYet) {
  // Nothing downloaded: the thread row comes with the temporary message.
  devserver::MessengerStore::Thread* thread = otherThread();
  // The temporary id is the current time in milliseconds, while the server gives out its own, so
  // the row has to be replaced and cannot simply be updated.
  const qint64 tempId = QDateTime::currentMSecsSinceEpoch();
  wait(service()->insertTemporaryMessengerMessage(QDateTime::currentDateTime(), tempId, memberId,
                                                  QStringLiteral("Hello there"), thread->id));
  ASSERT_TRUE(stored(tempId).has_value());
  EXPECT_TRUE(stored(tempId)->isTemp());
  // Handing over the temporary id lets the send remove that row, which leaves one copy of the
  // text, under the server's id.
  wait(service()->sendMessengerMessage({}, QStringLiteral("Hello there"), thread->id, tempId));
  EXPECT_FALSE(stored(tempId).has_value());
  // Read after the send, because the server appends the new message to its thread.
  const qint64 serverId = thread->messages.last().value(QStringLiteral("id")).toInteger();
  const std::optional<MessageModel> copy = stored(serverId);
  ASSERT_TRUE(copy.has_value());
  EXPECT_FALSE(copy->isTemp());
  EXPECT_EQ(copy->textContent(), QStringLiteral("Hello there"));
  EXPECT_EQ(wait(dao()->findMessengerThread(thread->id))->latestMessageId(), std::optional<qint64>(serverId));
  const QJsonObject body = server.requestLog().matching("POST", QStringLiteral("/Messages/SendMessage/") + thread->id)
                               .last().jsonObject();
  // Nothing was attached, so the key is left out of the body rather than sent as an empty list.
  EXPECT_FALSE(body.contains(QStringLiteral("fileGuids")));
}

TEST_F(MessengerSyncTest, ASendTheServerAcceptedButTheStoreRefusedSucceedsAndDownloadsAgain) {
  sync();
  keep(messengerThreadsSyncProvider);
  wait(container->future(messengerThreadsSyncProvider));
  devserver::MessengerStore::Thread* thread = otherThread();
  const qint64 tempId = QDateTime::currentMSecsSinceEpoch();
  wait(service()->insertTemporaryMessengerMessage(QDateTime::currentDateTime(), tempId, memberId,
                                                  QStringLiteral("Once only"), thread->id));
  // Accepted, but with statuses the store cannot read.
  const QJsonObject accepted{{QStringLiteral("message"),
                              QJsonObject{{QStringLiteral("id"), 777001},
                                          {QStringLiteral("date"), QDateTime::currentMSecsSinceEpoch()},
                                          {QStringLiteral("sender"), memberId},
                                          {QStringLiteral("textContent"), QStringLiteral("Once only")},
                                          {QStringLiteral("messageThreadId"), thread->id},
                                          {QStringLiteral("statuses"), QJsonObject{{QStringLiteral("read"), 5}}}}}};
  server.script("POST", QStringLiteral("/Messages/SendMessage/<id>"), devserver::ScriptedAnswer::json(200, accepted));
  const int downloads = requests(QStringLiteral("GET"), QStringLiteral("/Messages/AllMessageThreads"));
  // The server already has the message at this point. An error passed on to the caller would look
  // like a failed send and invite a second one, so the store's failure is kept back and exactly
  // one POST is expected.
  EXPECT_NO_THROW(wait(service()->sendMessengerMessage({}, QStringLiteral("Once only"), thread->id, tempId)));
  EXPECT_EQ(server.requestLog().matching("POST", QStringLiteral("/Messages/SendMessage/") + thread->id).size(), 1);
  EXPECT_FALSE(stored(777001).has_value());
  // The temporary row goes although its replacement could not be stored; the download awaited
  // below is how the store catches up.
  EXPECT_FALSE(stored(tempId).has_value());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return requests(QStringLiteral("GET"), QStringLiteral("/Messages/AllMessageThreads")) > downloads; }, 5000));
}

TEST_F(MessengerSyncTest, AFailedSendStoresNothingAndKeepsTheTemporaryMessage) {
  sync();
  devserver::MessengerStore::Thread* thread = otherThread();
  const qint64 tempId = QDateTime::currentMSecsSinceEpoch();
  wait(service()->insertTemporaryMessengerMessage(QDateTime::currentDateTime(), tempId, memberId,
                                                  QStringLiteral("Offline"), thread->id));
  server.script("POST", QStringLiteral("/Messages/SendMessage/<id>"), devserver::ScriptedAnswer::status(500));
  // Here the server did not accept the message, so the error does reach the caller, and the
  // temporary row stays as the only copy of the text.
  EXPECT_THROW(wait(service()->sendMessengerMessage({}, QStringLiteral("Offline"), thread->id, tempId)),
               core::RequestError);
  EXPECT_TRUE(stored(tempId).has_value());
}

TEST_F(MessengerSyncTest, KeyedPagesAskForOneMillisecondEarlierAndMarkingReadStopsAtTheMessage) {
  sync();
  devserver::MessengerStore::Thread* thread = otherThread();
  // Without a key no lastMessageTime is sent. The returned value is the key for the page after it.
  const qint64 key = wait(service()->fetchMessengerMessages(thread->id, std::nullopt));
  wait(service()->fetchMessengerMessages(thread->id, key));
  const auto pages = server.requestLog().matching("GET", QStringLiteral("/Messages/AllMessages/") + thread->id);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(pages[0].queryItem(QStringLiteral("lastMessageTime")).isEmpty());
  // A key of 1700000000500, for example, is asked for as 1700000000499.
  EXPECT_EQ(pages[1].queryItem(QStringLiteral("lastMessageTime")).toLongLong(), key - 1);

  // The second message has neighbours on both sides: the one before it must be marked too, the one
  // after it must not. The thread therefore needs at least three messages.
  const qint64 middle = thread->messages[1].value(QStringLiteral("id")).toInteger();
  wait(service()->markMessengerThreadRead(thread->id, middle, QStringLiteral("reader-2")));
  // Also answers false for a message that is not stored, so the history fetched above has to be
  // there first.
  auto readBy = [&](qint64 id) {
    const std::optional<MessageModel> message = stored(id);  // kept: the loop reads into it
    if (!message) return false;
    for (const auto& status : message->read()) {
      if (status.userId() == QStringLiteral("reader-2")) return true;
    }
    return false;
  };
  EXPECT_TRUE(readBy(thread->messages[0].value(QStringLiteral("id")).toInteger()));
  EXPECT_TRUE(readBy(middle));
  EXPECT_FALSE(readBy(thread->messages[2].value(QStringLiteral("id")).toInteger()));
}

TEST_F(MessengerSyncTest, TheSupportChatAsksForTheThreadEachTimeStoresItAndOpensItsPage) {
  core::StackRouter router(appRouteTable());
  wait(router.start());
  const QString first = wait(chatWithSupport(container.get(), &router, true));
  ASSERT_EQ(router.currentRouteName(), QStringLiteral("ThreadRoute"));
  // The cast gives null when the page was opened with arguments of another type.
  const ThreadRouteArgs* args = router.top()->value().args.as<ThreadRouteArgs>();
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(args->threadId(), first);
  EXPECT_TRUE(args->isChatWithSupport());
  EXPECT_TRUE(args->isBackButton());
  // Without a router no page is opened, but the server is still asked. The counts of 2 below show
  // that the thread stored by the first call is not used as a shortcut.
  const QString second = wait(chatWithSupport(container.get(), nullptr, true));
  EXPECT_EQ(first, messenger->supportThreadOf(memberId));
  // Asking for a new thread with support again leads back to the existing one.
  EXPECT_EQ(second, first);
  EXPECT_EQ(server.requestLog().matching("GET", QStringLiteral("/api/chat/support")).size(), 2);
  EXPECT_EQ(server.requestLog().matching("PUT", QStringLiteral("/Messages/NewMessageThread")).size(), 2);
  const std::optional<ThreadModel> thread = wait(dao()->findMessengerThread(first));
  ASSERT_TRUE(thread.has_value());
  EXPECT_TRUE(thread->memberIds().contains(messenger->supportUserId()));
  EXPECT_EQ(thread->users().size(), 2);
}

TEST_F(MessengerSyncTest, AFailingPictureAddressIsAskedAgainAfterGrowingPauses) {
  core::FakeClock clock;
  core::ScopedClockOverride useClock(clock);
  server.script("GET", QStringLiteral("/Image/<id>"), devserver::ScriptedAnswer::status(500), 3);
  // The subscription keeps the provider in use between the attempts.
  kept.push_back(container->listen(messengerImageUrlProvider(QStringLiteral("att-1")), [](auto, auto&) {}, false));
  auto asked = [&] { return int(server.requestLog().matching("GET", QStringLiteral("/Image/att-1")).size()); };
  ASSERT_TRUE(QTest::qWaitFor([&] { return asked() == 1; }, 5000));
  // The pause doubles with each failure. The first ask and those after 1 s and 2 s use up the
  // three scripted failures, so the fourth, after 4 s, gets the real answer.
  for (const auto pause : {1000ms, 2000ms, 4000ms}) {
    const int before = asked();
    // The next ask waits for the pause once the last one has failed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return clock.nextTimerDueIn() == std::optional<std::chrono::milliseconds>(pause); }, 5000))
        << pause.count() << ": " << (clock.nextTimerDueIn() ? clock.nextTimerDueIn()->count() : -1);
    // One millisecond before the pause ends no request may have gone out; the last millisecond
    // sends exactly one.
    clock.advance(pause - 1ms);
    EXPECT_EQ(clock.nextTimerDueIn(), std::optional<std::chrono::milliseconds>(1ms));
    EXPECT_EQ(asked(), before);
    clock.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked() == before + 1; }, 5000)) << pause.count();
  }
  const QString url = wait(container->future(messengerImageUrlProvider(QStringLiteral("att-1"))));
  EXPECT_TRUE(url.endsWith(QStringLiteral("/seed/images/att-1.png")));
}

}  // namespace
}  // namespace quorvel::testing
