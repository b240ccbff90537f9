// The media-engine player on a real short clip from the local backend:
// pictures are drawn, the position advances, the end is reported (or,
// looping, the clip starts again), and an opening ends with its player.

#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"
#include "devserver/video_routes.h"
#include "features/video/mpv_video_controller.h"
#include "support/task_result.h"

#include <QTest>
#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

// The first three tests each start a local backend, serve the clip with a check that admits
// requests without signing in, and open it by its full address. Progress is polled from the
// player's value inside qWaitFor, which keeps the event loop running so that loading and playback
// can move on; the times given are upper limits, not delays. The last test needs no backend, since
// the addresses must be refused before anything is opened.
TEST(RealClip, PlaysDrawsAdvancesAndReportsItsEnd) {
  devserver::DevServer server;
  ASSERT_TRUE(server.start());
  auto store = std::make_shared<devserver::VideoStore>(devserver::FeedStore(8));
  devserver::installVideoRoutes(server, store, [](const devserver::HttpRequest&) { return true; });
  const QString address = server.baseUrl().toString() + QStringLiteral("/seed/videos/clip.mp4");

  MpvVideoController player(address);
  int frames = 0;
  QObject::connect(&player, &VideoController::frameChanged, [&] { ++frames; });
  player.setFrameSize(QSize(160, 90));
  resultOf(player.initialise());
  // The seek further down is worked out from the length, which counts as zero until the clip has
  // reported it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().duration.count() > 0; }, 10000)) << "the length is known";
  player.play();

  ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().position > std::chrono::milliseconds(500); }, 10000));
  EXPECT_GT(frames, 0);
  EXPECT_FALSE(player.frame().isNull());
  EXPECT_TRUE(player.value().playing);

  // Stopping 300 ms short lets the player reach the end by playing, not by the seek itself.
  player.seekTo(player.value().duration - std::chrono::milliseconds(300));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().completed; }, 10000)) << "the end is reported";
  EXPECT_FALSE(player.value().playing);
}

TEST(RealClip, ALoopingPlayerStartsAgainWithoutReportingAnEnd) {
  devserver::DevServer server;
  ASSERT_TRUE(server.start());
  auto store = std::make_shared<devserver::VideoStore>(devserver::FeedStore(8));
  devserver::installVideoRoutes(server, store, [](const devserver::HttpRequest&) { return true; });
  MpvVideoController player(server.baseUrl().toString() + QStringLiteral("/seed/videos/clip.mp4"));
  player.setFrameSize(QSize(160, 90));
  resultOf(player.initialise());
  player.setLooping(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().duration.count() > 0; }, 10000));
  const auto length = player.value().duration;
  player.play();
  player.seekTo(length - std::chrono::milliseconds(300));
  // Passing the middle first matters: a position still near the start would meet the next wait at
  // once, without any loop. For a 4 s clip, the position must exceed 2 s and then be found between
  // 0 and 1 s.
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().position > length / 2; }, 10000));
  bool endReported = false;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Remembers an end seen at any poll, even if the player has cleared it by the time the
        // wait finishes.
        endReported = endReported || player.value().completed;
        return player.value().position < length / 4 && player.value().position.count() > 0;
      },
      10000))
      << "it plays on from the start";
  EXPECT_FALSE(endReported);
  EXPECT_TRUE(player.value().playing);
}

TEST(RealClip, APlayerDiscardedWhileItOpensEndsItsOpening) {
  devserver::DevServer server;
  ASSERT_TRUE(server.start());
  auto store = std::make_shared<devserver::VideoStore>(devserver::FeedStore(8));
  devserver::installVideoRoutes(server, store, [](const devserver::HttpRequest&) { return true; });
  auto player = std::make_unique<MpvVideoController>(server.baseUrl().toString() + QStringLiteral("/seed/videos/clip.mp4"));
  QCoro::Task<void> opening = player->initialise();
  // If the opening had already finished, discarding the player would prove nothing.
  ASSERT_FALSE(opening.isReady()) << "still opening";
  player.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return opening.isReady(); }, 5000)) << "nothing is left waiting";
  // The abandoned opening must finish by throwing, so a caller cannot take it for a success.
  EXPECT_ANY_THROW(resultOf(std::move(opening)));
}

TEST(RealClip, RefusesAddressesThatAreNotHttp) {
  // The last entry has an accepted scheme but no host.
  for (const char* address : {"file:///etc/passwd", "ytdl://x", "", "https://"}) {
    EXPECT_FALSE(isPlayableAddress(QLatin1String(address))) << address;
    MpvVideoController player{QString::fromLatin1(address)};
    EXPECT_ANY_THROW(resultOf(player.initialise())) << address;
  }
  EXPECT_TRUE(isPlayableAddress(QStringLiteral("https://cdn.example.org/v.mp4?sig=1")));
}

}  // namespace
}  // namespace quorvel::testing
