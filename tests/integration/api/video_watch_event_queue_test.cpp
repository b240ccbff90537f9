// The video watch-event queue over the main database and the local backend:
// events stored with this device's details, sent in one request, deleted by
// the ids that were sent, kept when the send fails.

#include "api_fixture.h"

#include "core/async/fake_clock.h"
#include "core/async/unawaited.h"
#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"
#include "data/services/video_watch_event_service.h"

#include <QJsonArray>
#include <QTest>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;

// Drives the watch-event service from recording to sending and looks at both ends: the rows in the
// database and the requests in the backend's log. The helpers record an event with fixed times,
// read the queue through the DAO and unpack the logged batches. Recording and flushing are
// separate steps, so a test decides what is queued before a send, during it or after a failure.
class VideoWatchEventQueue : public SignedInQueueFixture<VideoWatchEventService> {
 protected:
  VideoWatchEventQueue() : SignedInQueueFixture(videoWatchEventServiceProvider) {}

  // Each event gets a video length of 60000 and the same start and stop, 12:01:00 and 12:01:30
  // local time, so tests vary only the video, the watched time and the reason.
  VideoWatchEventModel record(const QString& videoId, qint64 watched, VideoWatchStoppedReason reason) {
    return wait(service()->recordVideoWatchEvent(videoId, watched, 60000, reason, at(1, 0), at(1, 30)));
  }
  QList<VideoWatchEventsTableData> queued() { return wait(container->read(supportDaoProvider)->allWatchEvents()); }
  // One entry per logged request, so the size of the outer list tells how many sends there were
  // and the inner arrays what each carried.
  QList<QJsonArray> sentBatches() const {
    QList<QJsonArray> batches;
    for (const auto& request : server.requestLog().matching("POST", QStringLiteral("/api/video-watch-events"))) {
      batches.append(request.jsonObject().value(QStringLiteral("data")).toArray());
    }
    return batches;
  }
  // A local time two hours east of UTC, so that the conversion shows.
  static QDateTime at(int minute, int second) {
    return QDateTime(QDate(2025, 3, 1), QTime(12, minute, second), Qt::OffsetFromUTC, 2 * 3600);
  }

};

TEST_F(VideoWatchEventQueue, RecordingStoresTheEventWithThisDevicesDetails) {
  const VideoWatchEventModel event = record(QStringLiteral("v1"), 12345, VideoWatchStoppedReason::skipped);
  ASSERT_TRUE(event.id().has_value());
  EXPECT_EQ(event.deviceType(), QStringLiteral("windows"));
  EXPECT_EQ(event.appVersion(), QStringLiteral("1.1.9")) << "the package information's version";
  EXPECT_EQ(event.stoppedReasonString(), QStringLiteral("skipped"));
  EXPECT_EQ(event.startedAt().timeSpec(), Qt::UTC);

  const QList<VideoWatchEventsTableData> rows = queued();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first().id, *event.id());
  EXPECT_EQ(rows.first().videoId, QStringLiteral("v1"));
  EXPECT_EQ(rows.first().durationWatched, 12345);
  // QDateTime compares moments, not clock readings, so 12:01:30 at +02:00 equals a stored 10:01:30
  // UTC.
  EXPECT_EQ(rows.first().stoppedAt, at(1, 30));
}

TEST_F(VideoWatchEventQueue, AFlushSendsEveryEventInItsApiFormThenDeletesThem) {
  // The watched times are the two ends of the range, nothing and the full 60000.
  record(QStringLiteral("v1"), 0, VideoWatchStoppedReason::closedPage);
  record(QStringLiteral("v2"), 60000, VideoWatchStoppedReason::completed);
  wait(service()->flushVideoWatchEvents());

  const QList<QJsonArray> batches = sentBatches();
  ASSERT_EQ(batches.size(), 1);
  ASSERT_EQ(batches.first().size(), 2);
  const QJsonObject first = batches.first().at(0).toObject();
  // QJsonObject returns its keys sorted, so this list has to be alphabetical; a field added to the
  // API form must go in at its sorted place.
  EXPECT_EQ(first.keys(), (QStringList{"app_version", "device_type", "duration_watched", "started_at", "stopped_at",
                                       "stopped_reason", "video_duration", "video_id"}))
      << "no id is sent";
  // Recorded as 12:01:00 at two hours east of UTC, hence 10:01:00; the text itself carries no
  // offset.
  EXPECT_EQ(first.value(QStringLiteral("started_at")), QStringLiteral("2025-03-01 10:01:00"));
  EXPECT_EQ(first.value(QStringLiteral("stopped_at")), QStringLiteral("2025-03-01 10:01:30"));
  // A zero has to be sent as a value: a field left out would read as undefined, which doesn't
  // equal 0.
  EXPECT_EQ(first.value(QStringLiteral("duration_watched")), 0);
  EXPECT_EQ(first.value(QStringLiteral("stopped_reason")), QStringLiteral("closedPage"));
  EXPECT_EQ(batches.first().at(1)[QStringLiteral("video_id")], QStringLiteral("v2"));
  EXPECT_TRUE(queued().isEmpty());

  wait(service()->flushVideoWatchEvents());
  EXPECT_EQ(sentBatches().size(), 1) << "an empty queue sends nothing";
}

TEST_F(VideoWatchEventQueue, AFailedSendKeepsEveryEvent) {
  record(QStringLiteral("v1"), 500, VideoWatchStoppedReason::skipped);
  record(QStringLiteral("v2"), 900, VideoWatchStoppedReason::skipped);
  // Two ways to fail, an error status and a connection dropped without an answer; both must reach
  // the caller as RequestError and leave the rows alone.
  for (const ScriptedAnswer& answer : {ScriptedAnswer::status(500), ScriptedAnswer::drop()}) {
    server.script("POST", QStringLiteral("/api/video-watch-events"), answer, 2);
    EXPECT_THROW(wait(service()->flushVideoWatchEvents()), core::RequestError);
    EXPECT_EQ(queued().size(), 2);
    // Removes whatever is left of the script, so that the next round and the final flush don't
    // meet it.
    server.clearScripts();
  }
  wait(service()->flushVideoWatchEvents());
  EXPECT_TRUE(queued().isEmpty());
}

TEST_F(VideoWatchEventQueue, AnEventStoredDuringASendWaitsForTheNextFlush) {
  record(QStringLiteral("v1"), 500, VideoWatchStoppedReason::skipped);
  // The delayed answer keeps the send open long enough for a second event to be recorded after the
  // batch was put together.
  server.script("POST", QStringLiteral("/api/video-watch-events"),
                ScriptedAnswer::passThrough().after(std::chrono::milliseconds(300)));
  bool recordedMeanwhile = false;
  auto connection = QObject::connect(&server, &devserver::DevServer::requestReceived, &server,
                                     [&](const QString&, const QString& path) {
                                       // The signal also reports other paths, and the flag keeps a
                                       // repeated request from recording a second extra event.
                                       if (path != QLatin1String("/api/video-watch-events") || recordedMeanwhile) return;
                                       recordedMeanwhile = true;
                                       // Not waited for, so the handler returns to the server and
                                       // the first request can go on.
                                       core::unawaited(service()->recordVideoWatchEvent(
                                                           QStringLiteral("v2"), 700, 60000,
                                                           VideoWatchStoppedReason::skipped, at(2, 0), at(2, 5)),
                                                       QStringLiteral("record: "));
                                     });
  wait(service()->flushVideoWatchEvents());
  QObject::disconnect(connection);
  ASSERT_TRUE(recordedMeanwhile);
  // The recording may still be under way when the flush ends, so the queue is polled. One row must
  // remain: v1 went by its sent id, while v2 was never in that batch.
  ASSERT_TRUE(QTest::qWaitFor([&] { return queued().size() == 1; }, 5000));
  EXPECT_EQ(queued().first().videoId, QStringLiteral("v2"));
}

TEST_F(VideoWatchEventQueue, ThePendingCountIsPassedOnOnceItHasSettledForFiveSeconds) {
  core::FakeClock clock;
  core::ScopedClockOverride clockOverride{clock};
  QList<int> settled;
  auto subscription = service()->watchPendingVideoEventsCount().listen([&](const int& count) { settled.append(count); });
  // Subscribed after the settled stream, so it sees each change second.
  QList<int> raw;
  auto rawSubscription =
      container->read(supportDaoProvider)->countVideoWatchEvents().listen([&raw](const int& count) { raw.append(count); });
  // The first count has to arrive before anything is recorded, so that the change to 1 is seen as
  // a change. These waits run on real time and don't move the fake clock.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !raw.isEmpty(); }, 5000));
  record(QStringLiteral("v1"), 500, VideoWatchStoppedReason::skipped);
  ASSERT_TRUE(QTest::qWaitFor([&] { return raw.last() == 1; }, 5000));
  // 4999 ms is one short of the five seconds, and the single millisecond below completes them.
  clock.advance(std::chrono::milliseconds(4999));
  EXPECT_TRUE(settled.isEmpty());
  clock.advance(std::chrono::milliseconds(1));
  // Only the 1 comes through: the clock stood still between the first count and the recording, so
  // the earlier value never had time to settle.
  EXPECT_EQ(settled, QList<int>{1});
}

}  // namespace
}  // namespace quorvel::testing
