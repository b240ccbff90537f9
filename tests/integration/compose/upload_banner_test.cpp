// The upload banner runs the newest pending post's upload: it retries a
// failure 10 s later, stops at a refusal, and a cancel publishes nothing.

#include "compose_fixture.h"

#include "core/async/fake_clock.h"
#include "features/compose/post_upload_banner_state.h"

#include <QTest>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;
using namespace std::chrono_literals;

class UploadBanner : public ComposeFixture {
 protected:
  qint64 pending() {
    return wait(publisher()->createPendingPost(QStringLiteral("Thank you all!"), postingChannel(), {},
                                               QStringLiteral("praise")))
        .id();
  }
  qsizetype creates() const {
    qsizetype count = 0;
    for (const auto& request : server.requestLog().all()) count += request.path.endsWith(QLatin1String("/postsV1043"));
    return count;
  }
  int pendingPosts() { return int(wait(posts()->get<PendingPostsTableData>()).size()); }
};

TEST_F(UploadBanner, PublishesThePendingPostAndHidesOnceItIsGone) {
  pending();
  PostUploadBannerState banner;
  banner.attach(*container);
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner.shown(); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !banner.shown(); }, 10000));
  EXPECT_EQ(compose->created, 1);
  EXPECT_EQ(pendingPosts(), 0);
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

TEST_F(UploadBanner, ACancelDuringTheCreateRequestPublishesNothing) {
  server.script("POST", QStringLiteral("/api/groups/<id>/postsV1043"), ScriptedAnswer::hang());
  pending();
  PostUploadBannerState banner;
  banner.attach(*container);
  ASSERT_TRUE(QTest::qWaitFor([&] { return creates() == 1; }, 10000));
  banner.confirmCancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !banner.shown(); }, 5000));
  EXPECT_EQ(pendingPosts(), 0);
  EXPECT_EQ(compose->created, 0);
  EXPECT_EQ(creates(), 1) << "the cancelled run was not tried again";
}

}  // namespace
}  // namespace quorvel::testing
