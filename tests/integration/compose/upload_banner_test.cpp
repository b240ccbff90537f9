// The upload banner shows the publishing job of the newest pending post: the
// job (one per pending post, however many banners) retries a failure with
// back-off, stops at a refusal, and a cancel publishes nothing, or stores
// the post the server made while the cancel came.

#include "compose_fixture.h"

#include "core/async/fake_clock.h"
#include "features/compose/post_upload_banner_state.h"

#include <QJsonObject>
#include <QTest>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;
using namespace std::chrono_literals;

class UploadBanner : public ComposeFixture {
 protected:
  qint64 pending() {
    return storedPendingId = wait(publisher()->createPendingPost(QStringLiteral("Thank you all!"), postingChannel(), {},
                                               QStringLiteral("praise")))
        .id();
  }
  qsizetype creates() const {
    qsizetype count = 0;
    for (const auto& request : server.requestLog().all()) count += request.path.endsWith(QLatin1String("/postsV1043"));
    return count;
  }
  int pendingPosts() { return int(wait(posts()->get<PendingPostsTableData>()).size()); }
  QList<PostsTableData> storedPosts() { return wait(posts()->get<PostsTableData>()); }
  qint64 storedPendingId = 0;
};

TEST_F(UploadBanner, PublishesThePendingPostAndHidesOnceItIsGone) {
  pending();
  PostUploadBannerState banner;
  banner.attach(*container);
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner.shown(); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !banner.shown(); }, 10000));
  EXPECT_EQ(compose->created, 1);
  EXPECT_EQ(pendingPosts(), 0);
  // The created post is logged with its type and media counts.
  QJsonObject created;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (const auto& request : server.requestLog().matching("POST", QStringLiteral("/api/analytics"))) {
      if (request.jsonObject().value(QStringLiteral("event")).toString() == QLatin1String("POST_CREATE")) {
        created = request.jsonObject();
      }
    }
    return !created.isEmpty();
  }, 5000));
  EXPECT_EQ(created.value(QStringLiteral("description")).toString(), QStringLiteral("uploaded a post"));
  const QJsonObject meta = created.value(QStringLiteral("meta")).toObject();
  EXPECT_FALSE(meta.value(QStringLiteral("post_id")).toString().isEmpty());
  EXPECT_EQ(meta.value(QStringLiteral("post_type")).toString(), QStringLiteral("praise"));
  EXPECT_EQ(meta.value(QStringLiteral("images")).toString(), QStringLiteral("0"));
  EXPECT_EQ(meta.value(QStringLiteral("videos")).toString(), QStringLiteral("0"));
}

TEST_F(UploadBanner, AFailedRunIsTriedAgainTenSecondsLater) {
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  server.script("POST", QStringLiteral("/api/groups/<id>/postsV1043"), ScriptedAnswer::status(500));
  pending();
  PostUploadBannerState banner;
  banner.attach(*container);
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner.phase() == QLatin1String("retrying"); }, 10000));
  EXPECT_EQ(banner.progress(), -1) << "an indeterminate bar while waiting";
  EXPECT_EQ(creates(), 1);
  clock.advance(9s);
  QCoreApplication::processEvents();
  EXPECT_EQ(creates(), 1) << "no retry before 10 s";
  clock.advance(1s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !banner.shown(); }, 10000));
  EXPECT_EQ(creates(), 2);
  EXPECT_EQ(compose->created, 1);
}

TEST_F(UploadBanner, ARefusedPostStaysWithItsReasonUntilCancelled) {
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  server.script("POST", QStringLiteral("/api/groups/<id>/postsV1043"),
                ScriptedAnswer::json(422, QJsonObject{{QStringLiteral("message"), QStringLiteral("The body is too long.")}}));
  pending();
  PostUploadBannerState banner;
  banner.attach(*container);
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner.phase() == QLatin1String("refused"); }, 10000));
  EXPECT_EQ(banner.errorText(), QStringLiteral("The body is too long."));
  EXPECT_EQ(clock.pendingTimers(), 0) << "no retry is planned";
  clock.advance(60s);
  QCoreApplication::processEvents();
  EXPECT_EQ(creates(), 1);

  banner.confirmCancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !banner.shown(); }, 5000));
  EXPECT_EQ(pendingPosts(), 0);
  EXPECT_EQ(compose->created, 0);
}

TEST_F(UploadBanner, ACancelDuringTheCreateWaitsForItsAnswerAndKeepsThePostTheServerMade) {
  server.script("POST", QStringLiteral("/api/groups/<id>/postsV1043"), ScriptedAnswer::passThrough().after(300ms));
  const qsizetype before = storedPosts().size();
  pending();
  PostUploadBannerState banner;
  banner.attach(*container);
  ASSERT_TRUE(QTest::qWaitFor([&] { return creates() == 1; }, 10000));
  banner.confirmCancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !banner.shown(); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return compose->created == 1 && storedPosts().size() == before + 1; }, 5000))
      << "the post the server made is stored and shown, where the member can delete it";
  EXPECT_EQ(pendingPosts(), 0);
  EXPECT_EQ(creates(), 1) << "the cancelled run was not tried again";
}

TEST_F(UploadBanner, ACancelBeforeTheCreatePublishesNothing) {
  server.script("POST", QStringLiteral("/api/groups/<id>/postsV1043"), ScriptedAnswer::status(503));
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  pending();
  PostUploadBannerState banner;
  banner.attach(*container);
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner.phase() == QLatin1String("retrying"); }, 10000));
  banner.confirmCancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !banner.shown(); }, 5000));
  clock.advance(30s);
  QCoreApplication::processEvents();
  EXPECT_EQ(creates(), 1);
  EXPECT_EQ(compose->created, 0);
}

TEST_F(UploadBanner, ThreeBannersOnTheStackGiveOneRun) {
  server.script("POST", QStringLiteral("/api/groups/<id>/postsV1043"), ScriptedAnswer::passThrough().after(200ms));
  pending();
  PostUploadBannerState home;
  PostUploadBannerState channel;
  home.attach(*container);
  channel.attach(*container);
  ASSERT_TRUE(QTest::qWaitFor([&] { return creates() == 1; }, 10000));
  EXPECT_EQ(keep(postUploadJobsProvider)->runsStarted(storedPendingId), 1);
  {
    PostUploadBannerState profile;  // opened and left while the create is under way
    profile.attach(*container);
    ASSERT_TRUE(QTest::qWaitFor([&] { return profile.shown(); }, 5000));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !home.shown() && !channel.shown(); }, 10000));
  EXPECT_EQ(creates(), 1);
  EXPECT_EQ(compose->created, 1);
  EXPECT_EQ(keep(postUploadJobsProvider)->runsStarted(storedPendingId), 0) << "the finished job is gone";
}

// 408, 425, 429 and 5xx are passing troubles: tried again with back-off (10 s,
// then 20 s, ...); any other 4xx is final and keeps the post for the member.
TEST_F(UploadBanner, PassingTroublesAreTriedAgainWithBackOffAndOtherRefusalsAreFinal) {
  struct Case {
    int status;
    bool retried;
  };
  for (const Case c : {Case{408, true}, Case{425, true}, Case{429, true}, Case{502, true}, Case{400, false},
                       Case{403, false}}) {
    SCOPED_TRACE(c.status);
    server.clearScripts();
    server.requestLog().clear();
    core::FakeClock clock;
    core::ScopedClockOverride scope(clock);
    server.script("POST", QStringLiteral("/api/groups/<id>/postsV1043"), ScriptedAnswer::status(c.status), 2);
    pending();
    auto banner = std::make_unique<PostUploadBannerState>();
    banner->attach(*container);
    const QString phase = c.retried ? QStringLiteral("retrying") : QStringLiteral("refused");
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->phase() == phase; }, 10000));
    if (c.retried) {
      clock.advance(10s);
      ASSERT_TRUE(QTest::qWaitFor([&] { return creates() == 2 && banner->phase() == phase; }, 10000));
      clock.advance(19s);
      QCoreApplication::processEvents();
      EXPECT_EQ(creates(), 2) << "the second retry waits 20 s";
      clock.advance(1s);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !banner->shown(); }, 10000));
      EXPECT_EQ(creates(), 3);
    } else {
      clock.advance(120s);
      QCoreApplication::processEvents();
      EXPECT_EQ(creates(), 1);
      EXPECT_EQ(pendingPosts(), 1) << "the member's text stays until the member removes it";
      banner->confirmCancel();
      ASSERT_TRUE(QTest::qWaitFor([&] { return pendingPosts() == 0; }, 5000));
    }
    banner.reset();
    wait(publisher()->clearPendingPosts());
  }
}

}  // namespace
}  // namespace quorvel::testing
