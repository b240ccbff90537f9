// The per-video playback state over the local backend with fake players:
// one shared player per video, the signed address fetched again after a
// failure and kept for 23 hours, the visibility rule, a loop that plays
// on, the mute kept across a new player, and the watch events each leaves behind.

#include "video_fixture.h"

namespace quorvel::testing {
namespace {

using namespace std::chrono;
using devserver::ScriptedAnswer;

class VideoPlaybackTest : public VideoFixture {};

// Both views get the same object, so pointer equality proves the sharing, and the single player
// and the single address request follow from it.
TEST_F(VideoPlaybackTest, TwoViewsOfOneVideoShareOnePlayerAndOneTimer) {
  const QString id = videoOf(store->posts.first());
  auto owner = playbacks();
  std::shared_ptr<VideoPlayback> first = owner->acquire(id);
  std::shared_ptr<VideoPlayback> second = owner->acquire(id);
  EXPECT_EQ(first, second);
  ASSERT_TRUE(becomesReady(first));
  EXPECT_EQ(players.size(), 1);
  // Counted only after becoming ready, when the request has been made and answered; a second one
  // from the other acquire would show here as 2.
  EXPECT_EQ(addressRequests(id), 1);
  EXPECT_TRUE(fake(first)->looping);
  EXPECT_TRUE(fake(first)->address().startsWith(base + QStringLiteral("/seed/videos/")));

  owner->mount(id);
  owner->mount(id);
  first->startTimer();
  second->startTimer();
  // Both calls reach one object, so the second startTimer must leave the running timer alone; a
  // timer per call would make this 2.
  EXPECT_EQ(clock.pendingTimers(), 1) << "one polling timer per video";
  // The mount count goes 2, 1, and then its entry is removed rather than kept at 0. The timer
  // stops only when the last mount goes, so an unmount must not stop it unconditionally.
  owner->unmount(id);
  EXPECT_EQ(owner->mountedCounts().value(id), 1);
  EXPECT_TRUE(first->timerRunning()) << "the other view still shows it";
  owner->unmount(id);
  EXPECT_FALSE(owner->mountedCounts().contains(id));
  EXPECT_FALSE(first->timerRunning());
}

TEST_F(VideoPlaybackTest, AFailedAddressIsAskedForAgainAfterFiveSeconds) {
  const QString id = videoOf(store->posts.at(1));
  // Only the first request is failed, so the retry further down gets a usable address.
  server.script("GET", QStringLiteral("/api/videos/<id>/url"), ScriptedAnswer::status(500), 1);
  std::shared_ptr<VideoPlayback> playback = playbacks()->acquire(id);
  // The server's answer arrives in real time through the event loop, while the retry delay runs on
  // the fake clock. The test therefore waits here for the failure and moves the clock by hand
  // afterwards.
  ASSERT_TRUE(QTest::qWaitFor([&] { return playback->addressRetryPending(); }, 5000));
  EXPECT_EQ(addressRequests(id), 1);
  EXPECT_FALSE(playback->ready());
  EXPECT_EQ(playback->controller(), nullptr) << "no player without an address";

  // Only the retry timer asks again: while it waits, no request is on its way.
  clock.advance(milliseconds(4900));
  EXPECT_TRUE(playback->addressRetryPending());
  EXPECT_FALSE(playback->addressRequested());
  EXPECT_EQ(addressRequests(id), 1);
  // 4900 + 100 = 5000 ms, exactly the delay. The pending flag gives way to the requested flag at
  // once, before the answer has come in.
  clock.advance(milliseconds(100));
  EXPECT_FALSE(playback->addressRetryPending());
  EXPECT_TRUE(playback->addressRequested());
  ASSERT_TRUE(becomesReady(playback));
  EXPECT_EQ(addressRequests(id), 2);
}

TEST_F(VideoPlaybackTest, TheSignedAddressIsKeptForTwentyThreeHours) {
  const QString id = videoOf(store->posts.at(2));
  auto owner = playbacks();
  std::shared_ptr<VideoPlayback> playback = owner->acquire(id);
  ASSERT_TRUE(becomesReady(playback));
  // The reference has to go, otherwise the next acquire could hand back the same playback with its
  // address and the cache would not be put to the test.
  playback.reset();  // the last view went away

  clock.advance(hours(22));
  playback = owner->acquire(id);
  ASSERT_TRUE(becomesReady(playback));
  EXPECT_EQ(addressRequests(id), 1) << "reused from the cache";
  playback.reset();

  // The clock has now moved 22 + 1 = 23 hours since the first fetch. That age already counts as
  // too old, so the limit itself is outside the period of reuse.
  clock.advance(hours(1));
  playback = owner->acquire(id);
  ASSERT_TRUE(becomesReady(playback));
  EXPECT_EQ(addressRequests(id), 2);
}

TEST_F(VideoPlaybackTest, SigningOutDropsTheSignedAddresses) {
  const QString id = videoOf(store->posts.at(3));
  std::shared_ptr<VideoPlayback> playback = playbacks()->acquire(id);
  ASSERT_TRUE(becomesReady(playback));
  playback.reset();
  wait(container->notifier(tokenProvider).removeToken());
  container->flush();
  storeToken(*container, QStringLiteral("next-member-token"));
  // The clock has not moved since the first fetch, so a second request can only come from the
  // sign-out and not from the age of the address.
  playback = playbacks()->acquire(id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return addressRequests(id) == 2; }, 5000))
      << "the next member's client asks again";
}

TEST_F(VideoPlaybackTest, VisibilityPlaysAtSixtyPercentUnlessPausedByTheMemberAndPausesAtForty) {
  std::shared_ptr<VideoPlayback> playback = playbacks()->acquire(videoOf(store->posts.at(4)));
  ASSERT_TRUE(becomesReady(playback));
  // Taken after the wait because there is no player before the address is there. The test changes
  // the fake's `current` values directly to stand for what a real player would report.
  FakeVideoController* player = fake(playback);

  playback->setUserPaused(true);
  // 0.6 is the threshold itself. The same value starts playback once the member's pause is lifted,
  // which shows that the pause alone held it back here.
  playback->applyVisibility(0.6);
  EXPECT_FALSE(player->current.playing) << "the member's pause holds";

  playback->setUserPaused(false);
  playback->applyVisibility(0.6);
  EXPECT_TRUE(player->current.playing);
  // The gap between the two thresholds keeps a video near the edge from switching on and off while
  // scrolling: 0.5 leaves a playing video playing, and 0.4 itself is low enough to pause it.
  playback->applyVisibility(0.5);
  EXPECT_TRUE(player->current.playing) << "between 0.4 and 0.6 nothing changes";
  playback->applyVisibility(0.4);
  EXPECT_FALSE(player->current.playing);
}

// No player is awaited: the stamps belong to the playback and are set from the injected clock even
// without one. An unset stamp reads as the epoch, 0 ms.
TEST_F(VideoPlaybackTest, PlayingStampsItsStartAndStopOnceEach) {
  std::shared_ptr<VideoPlayback> playback = playbacks()->acquire(videoOf(store->posts.at(5)));
  EXPECT_EQ(playback->startedAt().toMSecsSinceEpoch(), 0) << "never played";
  playback->setPlaying(true);
  const QDateTime started = playback->startedAt();
  EXPECT_EQ(started, clock.now());
  // Without this step a second stamp would equal the first and the repeated call would prove
  // nothing.
  clock.advance(seconds(3));
  playback->setPlaying(true);
  EXPECT_EQ(playback->startedAt(), started) << "a repeated value stamps nothing";
  playback->setPlaying(false);
  EXPECT_EQ(playback->stoppedAt(), clock.now());
}

TEST_F(VideoPlaybackTest, LeavingPartWayRecordsSkippedButNotAtTheStartOrInTheLastHalfSecond) {
  std::shared_ptr<VideoPlayback> playback = playbacks()->acquire(videoOf(store->posts.at(6)));
  ASSERT_TRUE(becomesReady(playback));
  FakeVideoController* player = fake(playback);
  // With 30 s the last half second begins at 29.5 s, so 29.6 s counts as watched to the end and 12
  // s as left early.
  player->current.duration = seconds(30);

  struct Case {
    microseconds position;
    bool recorded;
  };
  // The two positions that record nothing come first, so the rows expected below are 1 ms and then
  // 12000 ms. One millisecond past the start is already enough, and one playback may record more
  // than one skip.
  for (const Case& c : {Case{microseconds(0), false}, Case{milliseconds(29600), false}, Case{milliseconds(1), true},
                        Case{seconds(12), true}}) {
    player->current.position = c.position;
    playback->recordSkipped();
  }
  EXPECT_EQ(playbacks()->watchEventsRecorded(), 2);
  // The counter rises as soon as an event is recorded, but the rows are written later, so they are
  // read only once the writes have settled.
  ASSERT_TRUE(writesSettled());
  const QList<VideoWatchEventsTableData> rows = events();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows.at(0).durationWatched, 1);
  EXPECT_EQ(rows.at(1).durationWatched, 12000);
  EXPECT_EQ(rows.at(1).videoDuration, 30000);
  EXPECT_EQ(rows.at(1).stoppedReasonString, QStringLiteral("skipped"));
}

TEST_F(VideoPlaybackTest, ALoopGoesOnByItselfAndOnlyTheReportedEndCountsOnceAsCompleted) {
  std::shared_ptr<VideoPlayback> playback = playbacks()->acquire(videoOf(store->posts.at(7)));
  ASSERT_TRUE(becomesReady(playback));
  FakeVideoController* player = fake(playback);
  player->current.duration = seconds(6);
  // Started on the player itself, not through the playback, which learns of it from its polling
  // timer. Each change to the fake below takes effect at the next advance of the clock.
  player->play();
  playback->startTimer();
  // The position falls from 5900 to 50 ms between two polls. Neither being near the end nor
  // jumping back may count as the end; only the player's `completed` flag does.
  player->current.position = milliseconds(5900);
  clock.advance(milliseconds(100));
  player->current.position = milliseconds(50);  // the loop started again
  clock.advance(milliseconds(100));
  EXPECT_TRUE(playback->playing()) << "a looping video plays on";
  EXPECT_FALSE(playback->finished());
  EXPECT_TRUE(player->current.playing);
  EXPECT_FALSE(player->calls.contains(QStringLiteral("pause")));
  EXPECT_EQ(playback->positionMs(), 50);
  EXPECT_EQ(playbacks()->watchEventsRecorded(), 0) << "a wrap is no end";

  // Left on its second round part-way: an early leave like any other.
  player->current.position = seconds(2);
  playback->recordSkipped();
  EXPECT_EQ(playbacks()->watchEventsRecorded(), 1);

  // A player that reports its end: one completed event however long it stays there.
  player->current.completed = true;
  player->current.playing = false;
  player->current.position = seconds(6);
  clock.advance(milliseconds(100));
  EXPECT_TRUE(playback->finished());
  // The flag stays set through further polls, yet the total is 2: the one skip from before and one
  // completion. Recording on every poll that sees the flag would push it higher.
  clock.advance(milliseconds(300));
  EXPECT_EQ(playbacks()->watchEventsRecorded(), 2);
  ASSERT_TRUE(writesSettled());
  const QList<VideoWatchEventsTableData> rows = events();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows.at(0).stoppedReasonString, QStringLiteral("skipped"));
  EXPECT_EQ(rows.at(1).stoppedReasonString, QStringLiteral("completed"));
  EXPECT_EQ(rows.at(1).durationWatched, 6000);
  EXPECT_EQ(rows.at(1).videoDuration, 6000);

  // At the end, toggling first goes back to 0 and then plays; playing alone would leave the
  // position at the end.
  playback->togglePlay();  // the replay control
  EXPECT_TRUE(player->calls.contains(QStringLiteral("seek 0")));
  EXPECT_TRUE(player->current.playing);
  // The fake's flag is cleared by hand, and finished() follows at the next poll.
  player->current.completed = false;
  clock.advance(milliseconds(100));
  EXPECT_FALSE(playback->finished());
}

TEST_F(VideoPlaybackTest, APlayerBuiltAgainAfterAnErrorKeepsTheMembersMute) {
  std::shared_ptr<VideoPlayback> playback = playbacks()->acquire(videoOf(store->posts.at(1)));
  ASSERT_TRUE(becomesReady(playback));
  playback->toggleMute();
  ASSERT_TRUE(playback->muted());
  EXPECT_EQ(fake(playback)->current.volume, 0.0);

  // The error is noticed by the polling timer, which is why the timer is started and the clock
  // moved. fake() is called again afterwards because the playback then holds a different player.
  fake(playback)->current.error = QStringLiteral("decoder failed");
  playback->startTimer();
  clock.advance(milliseconds(100));
  ASSERT_TRUE(becomesReady(playback));
  ASSERT_EQ(players.size(), 2) << "a new player";
  EXPECT_TRUE(playback->muted());
  // The mute is kept in the playback and has to be applied to each new player; otherwise muted()
  // would be true while the sound is on.
  EXPECT_EQ(fake(playback)->current.volume, 0.0) << "the icon and the sound agree";
  playback->toggleMute();
  EXPECT_EQ(fake(playback)->current.volume, 1.0);
}

TEST_F(VideoPlaybackTest, PositionsAreWrittenWithHoursOnlyWhenThereAreAny) {
  // The cases sit on both sides of the hour: 3599 s is the last without hours and 3600 s the first
  // with them. 3725 = 3600 + 2 * 60 + 5 gives 01:02:05.
  const std::pair<int, const char*> cases[] = {
      {0, "00:00"}, {75, "01:15"}, {3599, "59:59"}, {3600, "01:00:00"}, {3725, "01:02:05"}, {36000, "10:00:00"}};
  for (const auto& [secondsIn, text] : cases) {
    EXPECT_EQ(formatVideoPosition(seconds(secondsIn)), QLatin1String(text)) << secondsIn;
  }
}

}  // namespace
}  // namespace quorvel::testing
