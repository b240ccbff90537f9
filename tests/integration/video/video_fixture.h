#pragma once

#include "../api/api_fixture.h"

#include "core/async/fake_clock.h"
#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"
#include "devserver/feed_routes.h"
#include "devserver/video_routes.h"
#include "features/video/video_playback.h"

#include <QTest>

namespace quorvel::testing {

// A player that plays nothing: tests set what it reports and read what it was told.
class FakeVideoController final : public VideoController {
 public:
  explicit FakeVideoController(QString address) { address_ = std::move(address); }
  QCoro::Task<void> initialise() override {
    ++initialised;
    if (failInitialise) throw std::runtime_error("cannot open");
    co_return;
  }
  void setLooping(bool value) override { looping = value; }
  void play() override {
    calls << QStringLiteral("play");
    current.playing = true;
  }
  void pause() override {
    calls << QStringLiteral("pause");
    current.playing = false;
  }
  void seekTo(std::chrono::microseconds position) override {
    calls << QStringLiteral("seek %1").arg(position.count());
    current.position = position;
  }
  void setVolume(double volume) override { current.volume = volume; }
  VideoValue value() const override { return current; }

  VideoValue current;
  QStringList calls;
  int initialised = 0;
  bool looping = false;
  bool failInitialise = false;
};

// Signed in against the local backend with its seeded reels and clips, the
// main database on disk, fake players and the project clock stepped by hand.
class VideoFixture : public ApiFixture {
 protected:
  void SetUp() override {
    ApiFixture::SetUp();
    devserver::FeedStore feed(8);
    store = std::make_shared<devserver::VideoStore>(feed);
    devserver::installVideoRoutes(server, store, [](const devserver::HttpRequest& request) {
      return request.header("Authorization").startsWith("Bearer ");
    });
    auto* made = &players;
    auto& c = make({videoControllerFactoryProvider.overrideWithValue(
                       VideoControllerFactory([made](const QString& address) -> std::unique_ptr<VideoController> {
                         auto player = std::make_unique<FakeVideoController>(address);
                         made->append(player.get());
                         return player;
                       }))},
                   Databases::real);
    keepDatabase = c.listen(driftDatabaseProvider, [](auto, auto&) {});
    signIn(c);
    wait(c.future(driftDatabaseProvider));
  }
  void TearDown() override {
    keepDatabase = {};
    ApiFixture::TearDown();
  }

  std::shared_ptr<VideoPlaybacks> playbacks() { return container->read(videoPlaybacksProvider); }
  qsizetype addressRequests(const QString& videoId) const {
    return server.requestLog().count("GET", QStringLiteral("/api/videos/") + videoId + QStringLiteral("/url"));
  }
  // Waits (on loopback, not on the clock) until the playback has a ready player.
  static bool becomesReady(const std::shared_ptr<VideoPlayback>& playback) {
    return QTest::qWaitFor([&] { return playback->ready(); }, 5000);
  }
  // Waits until every watch event handed to the writer is stored (or failed).
  bool writesSettled() {
    std::shared_ptr<VideoPlaybacks> owner = playbacks();
    return QTest::qWaitFor([&] { return owner->watchEventsSettled() == owner->watchEventsRecorded(); }, 5000);
  }
  FakeVideoController* fake(const std::shared_ptr<VideoPlayback>& playback) {
    return static_cast<FakeVideoController*>(playback->controller());
  }
  QList<VideoWatchEventsTableData> events() { return wait(container->read(supportDaoProvider)->allWatchEvents()); }

  static QString videoOf(const QJsonObject& post) {
    return post.value(QStringLiteral("videos")).toArray().first().toObject().value(QStringLiteral("id")).toString();
  }

  core::FakeClock clock;
  core::ScopedClockOverride useClock{clock};
  std::shared_ptr<devserver::VideoStore> store;
  QList<QPointer<VideoController>> players;
  core::ProviderSubscription keepDatabase;
};

}  // namespace quorvel::testing
