// The sync engine against the local backend's sync feed, with the encrypted
// mirror on disk: single flight, the first sync, the watermark, re-applied
// pages, the reset on 409 and the acknowledgement of received messages.

#include "messaging_service_fixture.h"

#include "core/async/unawaited.h"
#include "core/http/request_error.h"

#include <QUrlQuery>

namespace quorvel::testing {
namespace {

class MessagingSyncTest : public MessagingServiceFixture {
 protected:
  // An incoming message from the other member of a seeded thread, now.
  QString incoming(int threadIndex, const QString& text) {
    devserver::MessagingStore::Thread& t = store->threads[threadIndex];
    QString other;
    for (const QString& m : t.members) {
      if (m != store->member) other = m;
    }
    return store->post(t, other, QJsonObject{{"text_content", text}}).value("id").toString();
  }
  MessagingSyncResult sync(std::optional<QString> open = std::nullopt) {
    return wait(service()->syncOnce(open, store->member));
  }
  std::optional<QString> watermark() { return wait(dao().readConfigValue(QStringLiteral("syncedAt"))); }
  QList<devserver::HttpRequest> syncRequests() { return server.requestLog().matching("GET", QStringLiteral("/api/v1/sync")); }
};

TEST_F(MessagingSyncTest, TwoConcurrentSyncsRunOneSync) {
  incoming(0, QStringLiteral("hello"));
  auto svc = service();
  std::optional<MessagingSyncResult> first;
  std::optional<MessagingSyncResult> second;
  auto run = [](std::shared_ptr<MessagingService> s, QString me, std::optional<MessagingSyncResult>* into) -> QCoro::Task<void> {
    auto syncing = s->syncOnce(std::nullopt, me);
    *into = co_await std::move(syncing);
  };
  core::unawaited(run(svc, store->member, &first), QStringLiteral("first: "));
  core::unawaited(run(svc, store->member, &second), QStringLiteral("second: "));
  // The second returns at once with nothing, while the first runs.
  ASSERT_TRUE(second.has_value());
  EXPECT_TRUE(second->freshIncoming.isEmpty());
  EXPECT_FALSE(second->initial);
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 10000));
  EXPECT_TRUE(first->initial);
  EXPECT_EQ(syncRequests().size(), 1);
  EXPECT_EQ(server.requestLog().matching("GET", QStringLiteral("/api/v1/threads")).size(), 1);
  EXPECT_FALSE(svc->isSyncing());
}

TEST_F(MessagingSyncTest, AFirstSyncReadsTheInboxAndAsksForAnHourAndTheWatermarkMovesOnlyAfterTheLastPage) {
  const QDateTime before = QDateTime::currentDateTimeUtc();
  const QString id = incoming(0, QStringLiteral("first"));
  const MessagingSyncResult result = sync();
  EXPECT_TRUE(result.initial);
  // The inbox page stored it as its thread's latest message already.
  EXPECT_TRUE(wait(service()->local().findMessageById(id)).has_value());
  // The inbox page came before the pull, which asked for the last hour.
  const auto log = server.requestLog().all();
  qsizetype inbox = -1, pull = -1;
  for (qsizetype i = 0; i < log.size(); ++i) {
    if (log[i].path == QLatin1String("/api/v1/threads") && inbox < 0) inbox = i;
    if (log[i].path == QLatin1String("/api/v1/sync") && pull < 0) pull = i;
  }
  ASSERT_GE(inbox, 0);
  ASSERT_GT(pull, inbox);
  const QString since = log[pull].queryItem(QStringLiteral("since"));
  EXPECT_TRUE(since.endsWith(QLatin1Char('Z'))) << since.toStdString();
  const QDateTime asked = QDateTime::fromString(since, Qt::ISODateWithMs);
  EXPECT_LE(std::abs(asked.secsTo(before.addSecs(-3600))), 60) << since.toStdString();
  EXPECT_EQ(log[pull].queryItem(QStringLiteral("per_page")), QStringLiteral("100"));
  const std::optional<QString> stored = watermark();
  ASSERT_TRUE(stored.has_value());

  // 150 changes come in two pages; the second fails: the first stays
  // applied, the watermark stays.
  for (int i = 0; i < 150; ++i) incoming(1, QStringLiteral("m%1").arg(i));
  server.script("GET", QStringLiteral("/api/v1/sync"), devserver::ScriptedAnswer::passThrough());
  server.script("GET", QStringLiteral("/api/v1/sync"), devserver::ScriptedAnswer::status(500));
  EXPECT_THROW(sync(), core::RequestError);
  EXPECT_EQ(watermark(), stored);
  EXPECT_FALSE(service()->isSyncing());
  const qint64 unreadAfterFailure = wait(dao().sumVisibleUnreadCounts());
  EXPECT_GE(unreadAfterFailure, 100);

  // Again, from the same watermark: page one is applied a second time without
  // counting its messages again; then the watermark moves.
  const MessagingSyncResult again = sync();
  EXPECT_FALSE(again.initial);
  EXPECT_EQ(wait(dao().sumVisibleUnreadCounts()), unreadAfterFailure + 50);
  EXPECT_EQ(again.freshIncoming.size(), 50);
  EXPECT_NE(watermark(), stored);

  // The same pages once more (the old watermark back): nothing counts twice.
  wait(dao().writeConfigValue(QStringLiteral("syncedAt"), *stored));
  const MessagingSyncResult replay = sync();
  EXPECT_TRUE(replay.freshIncoming.isEmpty());
  EXPECT_EQ(wait(dao().sumVisibleUnreadCounts()), unreadAfterFailure + 50);
}

TEST_F(MessagingSyncTest, A409ResetsTheMirrorKeepsUnsentMessagesAndPullsAgainAsInitial) {
  sync();
  ASSERT_TRUE(watermark().has_value());
  const QString thread = store->threads.at(0).id;
  // A message that cannot be sent now.
  server.script("POST", QStringLiteral("/api/v1/threads/<id>/messages"), devserver::ScriptedAnswer::status(503),
                devserver::DevServer::kAlways);
  const MessagingMessageModel pending =
      wait(service()->sendMessagingMessage({}, std::nullopt, store->member, QStringLiteral("unsent"), thread));
  settle();
  const QString received = incoming(0, QStringLiteral("after the reset"));
  server.script("GET", QStringLiteral("/api/v1/sync"), devserver::ScriptedAnswer::status(409));
  const MessagingSyncResult result = sync();
  EXPECT_TRUE(result.initial);
  // The unsent message and its thread survived; the pull ran again.
  const auto kept = wait(dao().findMessageRowByClientId(*pending.clientId()));
  ASSERT_TRUE(kept.has_value());
  EXPECT_TRUE(wait(service()->local().threadExistsLocally(thread)));
  EXPECT_TRUE(wait(service()->local().findMessageById(received)).has_value());
  EXPECT_TRUE(watermark().has_value());
  EXPECT_EQ(syncRequests().size(), 3);  // the first sync, the 409, the pull after the reset
  EXPECT_FALSE(syncRequests().last().query.hasQueryItem(QStringLiteral("cursor")));
}

TEST_F(MessagingSyncTest, OneHundredFiftyReceivedMessagesAreAcknowledgedInTwoSyncsOldestFirst) {
  sync();
  QStringList ids;
  for (int i = 0; i < 150; ++i) ids.append(incoming(2, QStringLiteral("n%1").arg(i)));
  sync();
  sync();
  const auto acks = server.requestLog().matching("POST", QStringLiteral("/api/v1/messages/received"));
  QStringList sent;
  QList<int> sizes;
  for (const auto& ack : acks) {
    const QJsonArray batch = ack.jsonObject().value("ids").toArray();
    sizes.append(batch.size());
    for (const QJsonValue& id : batch) sent.append(id.toString());
  }
  // Earlier seeded messages may be acknowledged first; the new ones follow, oldest first.
  ASSERT_GE(acks.size(), 2);
  for (int size : sizes) EXPECT_LE(size, 100);
  QStringList ours;
  for (const QString& id : sent) {
    if (ids.contains(id)) ours.append(id);
  }
  EXPECT_EQ(ours, ids);
  EXPECT_TRUE(wait(dao().findUnackedReceivedIds(store->member)).isEmpty());
}

}  // namespace
}  // namespace quorvel::testing
