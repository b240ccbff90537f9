/*
 * Exercises the client's live messenger connection against the local backend. A test pushes an
 * event through the server's hub or breaks the connection there, then looks at the local database,
 * the providers and the server's request log for the effect. The effects arrive asynchronously, so
 * they are polled for with a timeout. Tests that expect a message to be stored call sync() before
 * connectHub(), since a message of a thread that is not in the database is dropped. Reconnect
 * pauses run on a fake clock and pass only when the test advances it. The last test checks the
 * retry policy alone, without a server.
 */
#include "messenger_fixture.h"

#include "core/async/fake_clock.h"
#include "core/log/log.h"
#include "devserver/scripted_answer.h"
#include "env/event_provider.h"

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

class MessengerHubTest : public MessengerFixture {};

TEST_F(MessengerHubTest, AnotherMembersMessageIsStoredAcknowledgedAndAnnounced) {
  sync();
  connectHub();
  devserver::MessengerStore::Thread* thread = otherThread();
  ASSERT_NE(thread, nullptr);
  const QJsonObject sent = deliverFromOther(*thread, QStringLiteral("Are you there?"));
  const qint64 id = sent.value(QStringLiteral("id")).toInteger();
  ASSERT_TRUE(waitStored(id));
  // The path names both thread and message, so a receipt for some other message cannot satisfy the
  // wait.
  const QString receipt = QStringLiteral("/Messages/Received/%1/%2").arg(thread->id).arg(id);
  // The receipt is a request of its own and may reach the server after the row is stored, hence a
  // second wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requestLog().matching("POST", receipt).isEmpty(); }, 5000));
  EXPECT_EQ(container->read(eventProvider), EventData::newMessage(thread->id));
  const std::optional<ThreadModel> local = wait(dao()->findMessengerThread(thread->id));
  // Ends the test when the thread or its latest message is missing, so the dereferences below do
  // not meet an empty optional.
  ASSERT_TRUE(local && local->latestMessage());
  EXPECT_EQ(local->latestMessage()->id(), id);
  EXPECT_EQ(local->latestMessage()->textContent(), QStringLiteral("Are you there?"));
  // The server's statuses came with it: sent by the other member.
  ASSERT_EQ(local->latestMessage()->sent().size(), 1);
  EXPECT_EQ(local->latestMessage()->sent().first().userId(), otherMemberOf(*thread, memberId));
}

TEST_F(MessengerHubTest, AMessageOfAnUnknownThreadStoresNothingAndDownloadsTheThreads) {
  connectHub();
  // Kept for the whole test, because its error state is read and it is invalidated further down.
  // sync() calls the service directly and would not give the test this provider to look at.
  keep(messengerThreadsSyncProvider);
  wait(container->future(messengerThreadsSyncProvider));
  // Counted after the first download has finished, so that exactly one more can be demanded below.
  const int downloads = requests(QStringLiteral("GET"), QStringLiteral("/Messages/AllMessageThreads"));
  // A thread made on the server after the download.
  devserver::MessengerStore::Thread* fresh =
      messenger->threadOfMembers(memberId, {messenger->searchUsers(memberId, {}).last().value("id").toString()});
  // The download it starts fails, so that what the event itself stored shows.
  server.script("GET", QStringLiteral("/Messages/AllMessageThreads"), devserver::ScriptedAnswer::status(500), 1);
  const QJsonObject sent = deliverFromOther(*fresh, QStringLiteral("New here"));
  const qint64 id = sent.value(QStringLiteral("id")).toInteger();
  // The scripted 500 shows up as the provider's error. That marks the moment when the event has
  // started its download and the download has ended, which the checks for missing rows rely on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return container->read(messengerThreadsSyncProvider).hasError(); }, 5000));
  EXPECT_EQ(requests(QStringLiteral("GET"), QStringLiteral("/Messages/AllMessageThreads")), downloads + 1);
  EXPECT_FALSE(stored(id).has_value());
  EXPECT_FALSE(wait(dao()->findMessengerThread(fresh->id)).has_value());
  // A receipt for a message the device did not keep would tell the server that it had arrived.
  const QString receipt = QStringLiteral("/Messages/Received/%1/%2").arg(fresh->id).arg(id);
  EXPECT_TRUE(server.requestLog().matching("POST", receipt).isEmpty());
  // The next download brings the thread and its latest message, and
  // acknowledges that once.
  container->invalidate(messengerThreadsSyncProvider);
  // The failure was scripted for one answer only, so this download gets the real list.
  wait(container->future(messengerThreadsSyncProvider));
  EXPECT_TRUE(stored(id).has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestLog().matching("POST", receipt).size() == 1; }, 5000));
}

TEST_F(MessengerHubTest, TheMembersOwnMessageIsStoredWithoutReceiptOrEvent) {
  sync();
  connectHub();
  QList<EventData> events;
  // Collects the announcements in order, so one for the own message would stand as an extra entry
  // in the comparison at the end.
  kept.push_back(container->listen(eventProvider, [&](const EventData*, const EventData& next) { events << next; }));
  // The own message in one thread, then another member's in a second one.
  QList<devserver::MessengerStore::Thread*> threads;
  for (devserver::MessengerStore::Thread* thread : messenger->threadsOf(memberId)) {
    if (!thread->members.contains(messenger->supportUserId())) threads << thread;
  }
  // Two threads are needed so that the receipts and events of the two messages can be told apart
  // by thread id.
  ASSERT_GE(threads.size(), 2);
  devserver::MessengerStore::Thread* thread = threads[0];
  // Added and sent by hand, because deliverFromOther() would put another member in as the sender.
  const QJsonObject own =
      messenger->addMessage(*thread, memberId, QStringLiteral("From my phone"), {}, QDateTime::currentMSecsSinceEpoch());
  hub->send(memberId, QStringLiteral("NewMessage"), QJsonArray{QJsonObject{{QStringLiteral("message"), own}}});
  const qint64 id = own.value(QStringLiteral("id")).toInteger();
  ASSERT_TRUE(waitStored(id));
  const std::optional<ThreadModel> local = wait(dao()->findMessengerThread(thread->id));
  // The own message still becomes the thread's latest one, although it causes neither a receipt
  // nor an announcement.
  EXPECT_EQ(local->latestMessageId(), std::optional<qint64>(id));
  // Events are handled in order: once the later one is acknowledged, the own
  // one has been handled completely.
  const QJsonObject other = deliverFromOther(*threads[1], QStringLiteral("Got it"));
  const QString otherReceipt =
      QStringLiteral("/Messages/Received/%1/%2").arg(threads[1]->id).arg(other["id"].toInteger());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requestLog().matching("POST", otherReceipt).isEmpty(); }, 5000));
  EXPECT_TRUE(server.requestLog()
                  .matching("POST", QStringLiteral("/Messages/Received/%1/%2").arg(thread->id).arg(id))
                  .isEmpty());
  EXPECT_EQ(events, QList<EventData>{EventData::newMessage(threads[1]->id)});
}

TEST_F(MessengerHubTest, AReadMarkIsStoredAtItsMicrosecondTimeAndAnUnknownMessageDownloadsTheThreads) {
  sync();
  connectHub();
  devserver::MessengerStore::Thread* thread = otherThread();
  // The thread download has stored this message already, so the mark finds a row to change without
  // the history being loaded.
  const qint64 latest = thread->messages.last().value(QStringLiteral("id")).toInteger();
  const QString other = otherMemberOf(*thread, memberId);
  // Dividing and multiplying by 1000 drops the milliseconds: 1700000000123 becomes 1700000000000.
  // The comparison below then does not depend on how finely the store keeps dates.
  const qint64 readAtMs = QDateTime::currentMSecsSinceEpoch() / 1000 * 1000;
  // readAt travels in microseconds, so 1700000000000 ms is sent as 1700000000000000. Read as
  // milliseconds it would give a date far from readAtMs.
  hub->send(memberId, QStringLiteral("MessageRead"),
            QJsonArray{QJsonObject{{QStringLiteral("messageId"), latest},
                                   {QStringLiteral("userId"), QStringLiteral("reader-1")},
                                   {QStringLiteral("messageThreadId"), thread->id},
                                   {QStringLiteral("readAt"), readAtMs * 1000}}});
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Held in a local so that the message outlives the loop over its statuses.
        const auto message = stored(latest);
        if (!message) return false;
        for (const auto& status : message->read()) {
          if (status.userId() == QStringLiteral("reader-1")) return true;
        }
        return false;
      },
      5000));
  const std::optional<MessageModel> message = stored(latest);
  for (const auto& status : message->read()) {
    if (status.userId() == QStringLiteral("reader-1")) EXPECT_EQ(status.date().toMSecsSinceEpoch(), readAtMs);
  }
  // Only a read mark was sent for this user, yet the message must list the user as having received
  // it too.
  bool received = false;
  for (const auto& status : message->received()) received |= status.userId() == QStringLiteral("reader-1");
  EXPECT_TRUE(received);

  keep(messengerThreadsSyncProvider);
  wait(container->future(messengerThreadsSyncProvider));
  // Counted after the provider's own first download, so a rise can be put down to the second mark.
  const int downloads = requests(QStringLiteral("GET"), QStringLiteral("/Messages/AllMessageThreads"));
  hub->send(memberId, QStringLiteral("MessageRead"),
            QJsonArray{QJsonObject{{QStringLiteral("messageId"), 987654},
                                   {QStringLiteral("userId"), other},
                                   {QStringLiteral("messageThreadId"), thread->id},
                                   {QStringLiteral("readAt"), readAtMs * 1000}}});
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return requests(QStringLiteral("GET"), QStringLiteral("/Messages/AllMessageThreads")) > downloads; },
      5000));
  // The mark must not create a row out of an id alone.
  EXPECT_FALSE(stored(987654).has_value());
}

TEST_F(MessengerHubTest, TheTokenGoesInTheHeadersAndTextsNeverReachTheLog) {
  configure(QStringLiteral("DEBUG_MESSAGE_HUB=true\n"));
  QStringList lines;
  const core::LogSink previous = core::setLogSink([&lines](const QString& line) { lines.append(line); });
  sync();
  connectHub();
  devserver::MessengerStore::Thread* thread = otherThread();
  const QJsonObject sent = deliverFromOther(*thread, QStringLiteral("a private sentence"));
  ASSERT_TRUE(waitStored(sent.value(QStringLiteral("id")).toInteger()));
  // The sink writes into the local list, so the former one is put back before that list goes away.
  core::setLogSink(previous);
  const QString token = currentToken(container->read(tokenProvider)).value_or(QString());
  // Each string contains the empty string, so with an empty token the checks below would fail for
  // the wrong reason.
  ASSERT_FALSE(token.isEmpty());
  bool upgraded = false;
  for (const auto& request : server.requestLog().all()) {
    // The target is searched rather than the path, because it also holds the query, where a token
    // could have been placed.
    EXPECT_FALSE(QString::fromUtf8(request.target).contains(token)) << request.target.toStdString();
    if (request.path == QStringLiteral("/hub")) {
      upgraded = true;
      EXPECT_EQ(request.header("Authorization"), "Bearer " + token.toUtf8());
    }
  }
  // Without a request to /hub the header comparison in the loop would not have run at all.
  EXPECT_TRUE(upgraded);
  // An empty list would let the next loop pass without looking at a single line.
  EXPECT_FALSE(lines.isEmpty());
  for (const QString& line : lines) {
    EXPECT_FALSE(line.contains(QStringLiteral("private sentence"))) << line.toStdString();
    EXPECT_FALSE(line.contains(token)) << line.toStdString();
  }
}

TEST_F(MessengerHubTest, ANewTokenStopsTheConnectionAndBuildsAnother) {
  const std::shared_ptr<core::SignalRHubConnection> first = connectHub();
  ASSERT_TRUE(QTest::qWaitFor([&] { return hub->connectionCount() == 1; }, 5000));
  const int negotiations = hub->negotiations();
  storeToken(*container, QStringLiteral("not-a-member-token"));
  container->flush();
  // Both conditions matter: the old connection has to be gone and a new negotiation begun, not one
  // without the other.
  ASSERT_TRUE(QTest::qWaitFor([&] { return hub->connectionCount() == 0 && hub->negotiations() > negotiations; }, 5000));
  // The test's own pointer keeps the old connection alive, so its final state can still be read.
  EXPECT_EQ(first->state(), core::SignalRHubConnection::State::disconnected);
  const auto negotiate = server.requestLog().matching("POST", QStringLiteral("/hub/negotiate"));
  EXPECT_EQ(negotiate.last().header("Authorization"), QByteArray("Bearer not-a-member-token"));
  // The server refuses that token: the provider holds the failed start.
  ASSERT_TRUE(QTest::qWaitFor([&] { return container->read(hubConnectionProvider).hasError(); }, 5000));
}

TEST_F(MessengerHubTest, ALostConnectionReconnectsWithGrowingPausesAndDownloadsTheThreadsEachTime) {
  core::FakeClock clock;
  // Installed before the connection is built, so that its retry timers land on the fake clock. The
  // limits given to qWaitFor remain real time.
  core::ScopedClockOverride useClock(clock);
  keep(messengerThreadsSyncProvider);
  wait(container->future(messengerThreadsSyncProvider));
  const std::shared_ptr<core::SignalRHubConnection> connection = connectHub();
  using State = core::SignalRHubConnection::State;
  // The second round shows that a successful reconnect resets the pauses: they start at 0 again
  // instead of going on from 3 s.
  for (int round = 0; round < 2; ++round) {
    const int downloads = requests(QStringLiteral("GET"), QStringLiteral("/Messages/AllMessageThreads"));
    // Set before the connections are dropped, so that no attempt can get ahead of it.
    hub->refuseNegotiations(3);
    hub->dropAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection->state() == State::reconnecting; }, 5000));
    // Attempts after 0, 1 and 2 s fail; the one 3 s after that succeeds.
    const std::chrono::milliseconds pauses[] = {0ms, 1000ms, 2000ms, 3000ms};
    for (int attempt = 0; attempt < 4; ++attempt) {
      // Taken before the clock moves, so a rise means that this very attempt reached the server.
      const int before = hub->negotiations();
      // The attempt is scheduled once the previous one has failed.
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return clock.nextTimerDueIn() == std::optional<std::chrono::milliseconds>(pauses[attempt]); }, 5000))
          << attempt << ": " << (clock.nextTimerDueIn() ? clock.nextTimerDueIn()->count() : -1);
      if (pauses[attempt] > 0ms) {
        // Stops 1 ms short: at 1999 of 2000 ms the timer must still be pending, which rules out an
        // early attempt. The last millisecond then fires it.
        clock.advance(pauses[attempt] - 1ms);
        EXPECT_EQ(clock.nextTimerDueIn(), std::optional<std::chrono::milliseconds>(1ms)) << attempt;
        EXPECT_EQ(connection->state(), State::reconnecting);
      }
      // A pause of 0 has nothing to step through; advancing by 0 ms just runs the timer that is
      // already due.
      clock.advance(pauses[attempt] > 0ms ? 1ms : 0ms);
      ASSERT_TRUE(QTest::qWaitFor([&] { return hub->negotiations() > before; }, 5000)) << attempt;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection->state() == State::connected; }, 5000));
    EXPECT_EQ(hub->connectionCount(), 1);
    // Events the hub sent while the connection was down did not reach this client; the download
    // makes up for them.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return requests(QStringLiteral("GET"), QStringLiteral("/Messages/AllMessageThreads")) > downloads; },
        5000));
  }
}

TEST_F(MessengerHubTest, ACloseMessageThatForbidsReconnectingEndsTheConnection) {
  const std::shared_ptr<core::SignalRHubConnection> connection = connectHub();
  std::optional<QString> closedWith;
  // An empty optional means not closed yet, an empty string closed without an error, so the wait
  // can tell the two apart.
  connection->onClose([&](const std::optional<QString>& error) { closedWith = error.value_or(QString()); });
  const int negotiations = hub->negotiations();
  // The false forbids reconnecting. dropAll() in the test above gives no such order and leads to
  // retries.
  hub->closeAll(QStringLiteral("Signed out elsewhere"), false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return closedWith.has_value(); }, 5000));
  EXPECT_EQ(*closedWith, QStringLiteral("Server returned an error on close: Signed out elsewhere"));
  EXPECT_EQ(connection->state(), core::SignalRHubConnection::State::disconnected);
  EXPECT_EQ(hub->negotiations(), negotiations);
}

TEST(MessengerHubRetryPolicy, PausesGrowBySecondsUpToTenAndNeverStop) {
  const MessengerHubRetryPolicy policy;
  // The delay is the previous retry count in seconds, capped at 10: 9 gives 9 s, while 10 and 11
  // both give 10 s. Even 500 yields a delay and not an empty optional, which would end the
  // retries.
  const struct {
    int previous;
    std::chrono::milliseconds delay;
  } cases[] = {{0, 0ms}, {1, 1000ms}, {5, 5000ms}, {9, 9000ms}, {10, 10000ms}, {11, 10000ms}, {500, 10000ms}};
  for (const auto& c : cases) {
    EXPECT_EQ(policy.nextRetryDelay({.previousRetryCount = c.previous}), std::optional(c.delay)) << c.previous;
  }
}

}  // namespace
}  // namespace quorvel::testing
