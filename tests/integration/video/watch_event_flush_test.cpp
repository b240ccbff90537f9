// Watch-event flushes take turns: two started together send each row once.

#include "../api/api_fixture.h"

#include "data/services/video_watch_event_service.h"

#include <QTest>

namespace quorvel::testing {
namespace {

class WatchEventFlushes : public SignedInQueueFixture<VideoWatchEventService> {
 protected:
  WatchEventFlushes() : SignedInQueueFixture(videoWatchEventServiceProvider) {}
};

TEST_F(WatchEventFlushes, TwoFlushesStartedTogetherSendEachRowOnce) {
  const QDateTime at = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
  for (int i = 0; i < 10; ++i) {
    // Each record is awaited, so all ten rows, v0 to v9, are queued before a flush begins.
    wait(service()->recordVideoWatchEvent(QStringLiteral("v%1").arg(i), 1000 + i, 60000,
                                          VideoWatchStoppedReason::skipped, at, at.addSecs(5)));
  }
  // Both tasks are started before either is awaited. Awaiting the first one here would run them
  // one after the other and never test the overlap.
  QCoro::Task<void> first = service()->flushVideoWatchEvents();
  QCoro::Task<void> second = service()->flushVideoWatchEvents();
  wait(std::move(first));
  wait(std::move(second));
  const auto sent = server.requestLog().matching("POST", QStringLiteral("/api/video-watch-events"));
  ASSERT_EQ(sent.size(), 1) << "the second flush found nothing left to send";
  // All ten rows travel in the single request, so none was lost or split off to the second flush.
  EXPECT_EQ(sent.first().jsonObject().value(QStringLiteral("data")).toArray().size(), 10);
}

}  // namespace
}  // namespace quorvel::testing
