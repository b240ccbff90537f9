// The post-view queue over the main database and the local backend: one
// request for all queued views, rows deleted only once the server accepted
// exactly them, and flushes one at a time.

#include "api_fixture.h"

#include "core/async/fake_clock.h"
#include "core/async/unawaited.h"
#include "data/database/drift_database_provider.h"
#include "data/database/news_dao.h"
#include "data/database/support_dao.h"
#include "data/services/view_service.h"

#include <QJsonArray>
#include <QTest>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;

// Checks both ends of a flush: what the view service posts to a scripted server and which rows it
// leaves in the table. The helpers write rows through the news DAO, read them back through the
// support DAO and rebuild the sent batches from the server's request log. An answer has to be
// scripted before the flush that is to meet it starts. The last test sends nothing and follows the
// pending count on a fake clock instead.
class PostViewQueue : public SignedInQueueFixture<ViewService> {
 protected:
  PostViewQueue() : SignedInQueueFixture(viewServiceProvider) {}

  // The upsert is awaited, so the row is in the table before the next statement runs. The version
  // is fixed because the payload test expects it back under meta.
  void queue(const QString& postId, const QDateTime& at) {
    wait(container->read(newsDaoProvider)->upsertViewRow(queuedPostViewRow(postId, QStringLiteral("1.1.9"), at)));
  }
  QList<ViewsTableData> queued() { return wait(container->read(supportDaoProvider)->allViews()); }
  // One entry per logged POST, not per view, so the size of the result counts requests. A body
  // without a data array still adds an entry, an empty one, and so shows up in that count.
  QList<QJsonArray> sentBatches() const {
    QList<QJsonArray> batches;
    for (const auto& request : server.requestLog().matching("POST", QStringLiteral("/api/views"))) {
      batches.append(request.jsonObject().value(QStringLiteral("data")).toArray());
    }
    return batches;
  }
  // Times are built in UTC so that the expected strings do not depend on the machine's time zone:
  // at(3) is 2025-03-01 10:03:00. The minute has to stay within 0 to 59, or the QTime is invalid.
  static QDateTime at(int minute) { return QDateTime(QDate(2025, 3, 1), QTime(10, minute), Qt::UTC); }

};

TEST_F(PostViewQueue, AnEmptyQueueSendsNothing) {
  wait(container->read(viewServiceProvider)->flushViews());
  EXPECT_TRUE(sentBatches().isEmpty());
}

TEST_F(PostViewQueue, OneRowPerPostSentOnceThenDeleted) {
  queue(QStringLiteral("p1"), at(1));
  queue(QStringLiteral("p2"), at(2));
  queue(QStringLiteral("p1"), at(3));  // seen again: the row takes the later time
  // Three upserts with two different ids leave two rows, so the second p1 replaced the first.
  ASSERT_EQ(queued().size(), 2);

  wait(container->read(viewServiceProvider)->flushViews());
  const QList<QJsonArray> batches = sentBatches();
  ASSERT_EQ(batches.size(), 1);
  // Keyed by id because the order of views inside a batch is not part of the check. QMap returns
  // its keys sorted, which is why they can be compared with a fixed list.
  QMap<QString, QJsonObject> byId;
  for (const QJsonValue& view : batches.first()) byId.insert(view[QStringLiteral("id")].toString(), view.toObject());
  ASSERT_EQ(byId.keys(), (QStringList{QStringLiteral("p1"), QStringLiteral("p2")}));
  // The time of the second p1, at(3), and not at(1). The server gets it as plain text with a space
  // and no zone suffix.
  EXPECT_EQ(byId[QStringLiteral("p1")].value(QStringLiteral("viewed_at")), QStringLiteral("2025-03-01 10:03:00"));
  EXPECT_EQ(byId[QStringLiteral("p1")].value(QStringLiteral("type")), QStringLiteral("post"));
  // The whole object is compared, so an additional key under meta would fail here as well.
  EXPECT_EQ(byId[QStringLiteral("p1")].value(QStringLiteral("meta")).toObject(),
            (QJsonObject{{QStringLiteral("version"), QStringLiteral("1.1.9")}, {QStringLiteral("os"), QStringLiteral("windows")}}));
  EXPECT_TRUE(queued().isEmpty());
}

TEST_F(PostViewQueue, AFailedSendKeepsEveryRow) {
  queue(QStringLiteral("p1"), at(1));
  queue(QStringLiteral("p2"), at(2));
  // Two ways to fail: the server answers with an error status, or the connection is dropped
  // without an answer. Both have to surface as a RequestError and leave the table alone.
  for (const ScriptedAnswer& answer : {ScriptedAnswer::status(500), ScriptedAnswer::drop()}) {
    server.script("POST", QStringLiteral("/api/views"), answer, 2);
    EXPECT_THROW(wait(container->read(viewServiceProvider)->flushViews()), core::RequestError);
    EXPECT_EQ(queued().size(), 2);
    // The script covers two requests. If one is left over, it would answer the next round or the
    // final flush, so it is removed here.
    server.clearScripts();
  }
  // The same two rows go out now without being queued again. This also shows that a failed flush
  // does not block the ones after it.
  wait(container->read(viewServiceProvider)->flushViews());
  EXPECT_TRUE(queued().isEmpty());
}

TEST_F(PostViewQueue, AViewQueuedDuringAFlushIsSentLaterAndNothingTwice) {
  queue(QStringLiteral("p1"), at(1));
  queue(QStringLiteral("p2"), at(2));
  // While the server holds the first batch, p1 is seen again and p3 for the first time.
  server.script("POST", QStringLiteral("/api/views"), ScriptedAnswer::passThrough().after(std::chrono::milliseconds(300)));
  // Limits the handler to the first request for the views path, and afterwards proves that the
  // handler ran at all.
  bool queuedMeanwhile = false;
  auto connection = QObject::connect(&server, &devserver::DevServer::requestReceived, &server,
                                     [&](const QString&, const QString& path) {
                                       if (path != QLatin1String("/api/views") || queuedMeanwhile) return;
                                       queuedMeanwhile = true;
                                       // The handler runs inside the server's signal, so the
                                       // upserts are started and not awaited. The 300 ms delay of
                                       // the answer gives them time to reach the table while the
                                       // first batch is still open.
                                       auto dao = container->read(newsDaoProvider);
                                       // This p1 carries 10:05 while the batch under way carries
                                       // p1 at 10:01. Deleting by id alone once the answer arrives
                                       // would lose the newer view.
                                       core::unawaited(dao->upsertViewRow(queuedPostViewRow(QStringLiteral("p1"), QStringLiteral("1.1.9"), at(5))),
                                                       QStringLiteral("queue: "));
                                       core::unawaited(dao->upsertViewRow(queuedPostViewRow(QStringLiteral("p3"), QStringLiteral("1.1.9"), at(6))),
                                                       QStringLiteral("queue: "));
                                     });
  wait(container->read(viewServiceProvider)->flushViews());
  // The lambda refers to a local of this test, and the server outlives the test body, so the
  // connection must not stay.
  QObject::disconnect(connection);
  ASSERT_TRUE(queuedMeanwhile);

  QStringList left;
  for (const ViewsTableData& row : queued()) left.append(row.id);
  // Sorted because the order of rows in the table is not what is being checked. Of the first batch
  // only p2 is gone, since its row did not change while it was being sent.
  left.sort();
  EXPECT_EQ(left, (QStringList{QStringLiteral("p1"), QStringLiteral("p3")})) << "the newer views stay queued";

  wait(container->read(viewServiceProvider)->flushViews());
  const QList<QJsonArray> batches = sentBatches();
  ASSERT_EQ(batches.size(), 2);
  // Id and time together identify one view. p1 is expected twice with different times, which is
  // two views and not a repeat; the same pair twice would make the list longer than four.
  QStringList sent;
  for (const QJsonArray& batch : batches) {
    for (const QJsonValue& view : batch) {
      sent.append(view[QStringLiteral("id")].toString() + QLatin1Char('@') + view[QStringLiteral("viewed_at")].toString());
    }
  }
  sent.sort();
  EXPECT_EQ(sent, (QStringList{QStringLiteral("p1@2025-03-01 10:01:00"), QStringLiteral("p1@2025-03-01 10:05:00"),
                               QStringLiteral("p2@2025-03-01 10:02:00"), QStringLiteral("p3@2025-03-01 10:06:00")}));
  EXPECT_TRUE(queued().isEmpty());
}

TEST_F(PostViewQueue, FlushesRunOneAtATime) {
  queue(QStringLiteral("p1"), at(1));
  server.script("POST", QStringLiteral("/api/views"), ScriptedAnswer::passThrough().after(std::chrono::milliseconds(200)));
  // Both flushes are requested before either is awaited, so the second one arrives while the
  // server holds the answer to the first for 200 ms. Run side by side, they could both read p1 and
  // post it twice.
  auto first = container->read(viewServiceProvider)->flushViews();
  auto second = container->read(viewServiceProvider)->flushViews();
  wait(std::move(first));
  wait(std::move(second));
  EXPECT_EQ(sentBatches().size(), 1) << "the second flush found the queue already sent";
  EXPECT_TRUE(queued().isEmpty());
}

TEST_F(PostViewQueue, ThePendingCountIsPassedOnOnceItHasSettledForFiveSeconds) {
  // The clock is declared before its override and so destroyed after it. The override is in place
  // before the service's stream is listened to, so the quiet period is measured on this clock.
  core::FakeClock clock;
  core::ScopedClockOverride clockOverride{clock};
  auto service = container->read(viewServiceProvider);
  QList<int> settled;
  auto subscription = service->watchPendingViewCount().listen([&settled](const int& count) { settled.append(count); });
  // The table's own count, listened to after the settled one: the database
  // answers both in the order they were subscribed, so once this one has seen
  // a change the settled stream has too.
  QList<int> raw;
  auto rawSubscription =
      container->read(supportDaoProvider)->watchViewRowCount().listen([&raw](const int& count) { raw.append(count); });
  // This limit of 5000 ms is real time and lets the database answer through the event loop. It
  // does not move the fake clock, so the quiet period has not advanced when the next line looks.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !raw.isEmpty(); }, 5000));
  EXPECT_TRUE(settled.isEmpty()) << "nothing before the count has stayed the same for 5 s";
  clock.advance(std::chrono::seconds(5));
  // The first count is passed on too, even though it is zero.
  EXPECT_EQ(settled, QList<int>{0});

  queue(QStringLiteral("p1"), at(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return raw.last() == 1; }, 5000));
  // The count of 1 has stood for 3 s when the second view arrives, so it is not settled yet.
  clock.advance(std::chrono::seconds(3));
  queue(QStringLiteral("p2"), at(2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return raw.last() == 2; }, 5000));
  // At this point 7.999 s have passed since the first view but 4.999 s since the second, one
  // millisecond short of the period.
  clock.advance(std::chrono::milliseconds(4999));
  EXPECT_EQ(settled, QList<int>{0}) << "the second view restarted the quiet period";
  clock.advance(std::chrono::milliseconds(1));
  // The count of 1 was replaced before its five seconds were over and therefore does not appear.
  EXPECT_EQ(settled, (QList<int>{0, 2})) << "one count for the burst, the latest";
}

}  // namespace
}  // namespace quorvel::testing
