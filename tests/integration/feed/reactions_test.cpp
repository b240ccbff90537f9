// Praise, prayer and like over the cache and the local backend: the row
// changes before the request, a failure restores it silently, only an added
// reaction logs its event, a busy button ignores taps, and overlapping
// reactions of two kinds end with the server's values.

#include "feed_fixture.h"

#include "data/services/post_reactions_service.h"
#include "data/services/post_service.h"
#include "features/post/reaction_toggles.h"

#include <QTest>
#include <QTimer>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;
using namespace std::chrono_literals;

// Puts one post with known numbers into the server's store before each test: 4 praises, 2 likes
// and 7 prayers, none of them given by the reader. The tests can therefore expect plain figures
// such as 5 after a praise. `shown` is the model they hand to the service, and row() is how they
// look at the cache behind it.
class Reactions : public FeedFixture {
 protected:
  void SetUp() override {
    FeedFixture::SetUp();
    QJsonObject json = store->posts().first();
    json.insert(QStringLiteral("praise_count"), 4);
    json.insert(QStringLiteral("is_praised"), false);
    json.insert(QStringLiteral("like_count"), 2);
    json.insert(QStringLiteral("is_liked"), false);
    json.insert(QStringLiteral("prayer_count"), 7);
    json.insert(QStringLiteral("is_prayed"), false);
    // The seed has to be in the store before the fetch below; otherwise `shown` would carry the
    // fixture's own counts and the figures in the tests would not hold.
    store->putPost(json);
    id = json.value(QStringLiteral("id")).toString();
    shown = wait(keep(postServiceProvider)->fetchPostById(id));
  }

  std::shared_ptr<PostReactionsService> reactions() { return keep(postReactionsServiceProvider); }
  // Queries the cache anew on each call, so calls before and after a step see different states.
  // The post must already be cached, because the result is dereferenced without a check.
  PostsTableData row() {
    return *wait(posts()->getSingle<PostsTableData>(core::db::SqlCondition::equals(QStringLiteral("id"), id)));
  }
  // Keeps the order of the request log and its duplicates, which lets a test count how often one
  // event went out as well as ask whether it did.
  QStringList events() const {
    QStringList names;
    for (const auto& request : server.requestLog().matching("POST", QStringLiteral("/api/analytics"))) {
      names.append(request.jsonObject().value(QStringLiteral("event")).toString());
    }
    return names;
  }
  QString path(const char* kind) const { return QStringLiteral("/api/posts/") + id + QLatin1Char('/') + QLatin1String(kind); }

  QString id;
  PostModel shown;
};

TEST_F(Reactions, APraiseIsWrittenFirstThenTheServersPostIsStored) {
  // The delay holds the answer back for 300 ms, the window in which the row can be read while the
  // request is still open.
  server.script("POST", path("praises"), ScriptedAnswer::passThrough().after(300ms));
  bool done = false;
  PostModel result;
  // The lambda captures nothing and takes everything as parameters: a coroutine's frame keeps its
  // parameters, but not the captures of the lambda it came from. `out` and `d` are references, so
  // the caller's variables must outlive the task.
  auto run = [](std::shared_ptr<PostReactionsService> s, PostModel p, PostModel& out, bool& d) -> QCoro::Task<void> {
    auto task = s->praisePost(p);
    out = co_await std::move(task);
    d = true;
  };
  auto task = run(reactions(), shown, result, done);
  // Once the request is logged but not yet answered, a count of 5 (4 + 1) in the row can come from
  // the local write alone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestLog().count("POST", path("praises")) == 1; }, 5000));
  EXPECT_EQ(row().praiseCount, 5);
  EXPECT_TRUE(row().isPraised);
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
  wait(std::move(task));
  EXPECT_EQ(result, PostModel::fromJson(store->post(id)));
  EXPECT_EQ(row().praiseCount, 5);
  EXPECT_TRUE(row().isPraised);
  ASSERT_TRUE(QTest::qWaitFor([&] { return events().contains(QStringLiteral("POST_REACTION_PRAISE")); }, 5000));
}

TEST_F(Reactions, AFailedRequestRestoresTheOldValuesSilently) {
  struct Case {
    const char* kind;
    const char* event;
    int status;  // 0: an answer without a post
  };
  // Two ways to fail: a praise answered with status 500, and a like answered with 200 and an empty
  // object, which holds no post to store.
  const Case cases[] = {{"praises", "POST_REACTION_PRAISE", 500}, {"likes", "POST_LIKE", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    server.script("POST", path(c.kind),
                  c.status ? ScriptedAnswer::status(c.status) : ScriptedAnswer::json(200, QJsonObject{}));
    const PostModel result = QLatin1String(c.kind) == QLatin1String("praises") ? wait(reactions()->praisePost(shown))
                                                                               : wait(reactions()->likePost(shown));
    EXPECT_EQ(result, shown);
    // Praise and like are both checked in each case, so a restore that touched the other kind's
    // columns would show up too.
    EXPECT_EQ(row().praiseCount, 4);
    EXPECT_FALSE(row().isPraised);
    EXPECT_EQ(row().likeCount, 2);
    EXPECT_FALSE(row().isLiked);
    // The event of an added reaction goes out even when the request fails.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events().contains(QLatin1String(c.event)); }, 5000));
  }
}

TEST_F(Reactions, TakingALikeBackSendsDeleteAndNoEvent) {
  const PostModel liked = wait(reactions()->likePost(shown));
  ASSERT_TRUE(liked.isLiked());
  // Waiting for the like's event here means that a second one seen at the end can't be this one
  // arriving late.
  ASSERT_TRUE(QTest::qWaitFor([&] { return events().count(QStringLiteral("POST_LIKE")) == 1; }, 5000));
  const auto like = server.requestLog().matching("POST", QStringLiteral("/api/analytics")).last();
  EXPECT_EQ(like.jsonObject().value(QStringLiteral("meta")).toObject().value(QStringLiteral("post_id")), id);

  // Takes the model returned by the like, not `shown`, since that is the one marked as liked. The
  // count goes from 2 to 3 and back to 2.
  const PostModel unliked = wait(reactions()->unlikePost(liked));
  EXPECT_FALSE(unliked.isLiked());
  EXPECT_EQ(server.requestLog().count("DELETE", path("likes")), 1);
  EXPECT_EQ(row().likeCount, 2);
  // A marker event sent after the toggle has arrived: an event of the toggle
  // would have been started before it.
  wait(container->read(analyticsServiceProvider)->logEvent(QStringLiteral("MARKER"), QStringLiteral("marker")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return events().contains(QStringLiteral("MARKER")); }, 5000));
  EXPECT_EQ(events().count(QStringLiteral("POST_LIKE")), 1);
}

TEST_F(Reactions, ABusyButtonIgnoresTaps) {
  server.script("POST", path("prayers"), ScriptedAnswer::passThrough().after(300ms));
  auto service = reactions();
  ReactionToggles toggles([service] { return service; });
  toggles.setPost(shown);
  // The task runs up to its first suspension as soon as it is called, so the button is already
  // busy on the next line although nothing has awaited the task yet.
  auto first = toggles.togglePrayer();
  EXPECT_TRUE(toggles.busy(ReactionKind::prayer));
  wait(toggles.togglePrayer());  // ignored at once
  wait(std::move(first));
  EXPECT_FALSE(toggles.busy(ReactionKind::prayer));
  EXPECT_EQ(server.requestLog().count("POST", path("prayers")), 1);
  // A second tap that got through might be taken as an undo and sent as a DELETE, so counting the
  // POSTs alone would not be enough.
  EXPECT_EQ(server.requestLog().count("DELETE", path("prayers")), 0);
}

TEST_F(Reactions, TwoKindsInFlightAtOnceEndWithTheServersValues) {
  // The praise is applied on the server at once but answered late, with the
  // like it had then (none); the like is answered first.
  auto store_ = store;
  // The handler stores 5 praises at once and keeps its own copy of that post for the answer. When
  // the copy goes out 300 ms later it still says 2 likes and not liked, although the store has 3
  // by then.
  server.routeDeferred("POST", QStringLiteral("/api/posts/<id>/praises"),
                       [store_](const devserver::HttpRequest& request, devserver::DevServer::Responder respond) {
                         QJsonObject post = store_->post(request.param(QStringLiteral("id")));
                         post.insert(QStringLiteral("praise_count"), post.value(QStringLiteral("praise_count")).toInt() + 1);
                         post.insert(QStringLiteral("is_praised"), true);
                         store_->putPost(post);
                         QTimer::singleShot(300, [respond, post] {
                           respond(devserver::HttpResponse::json(QJsonObject{{QStringLiteral("data"), post}}));
                         });
                       });
  auto service = reactions();
  auto praise = service->praisePost(shown);
  // The like may start only after the praise has reached the server; the other way round, the
  // praise's answer would already contain the like and nothing would be stale.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestLog().count("POST", path("praises")) == 1; }, 5000));
  wait(service->likePost(shown));
  EXPECT_EQ(row().likeCount, 3);
  EXPECT_EQ(row().praiseCount, 5) << "the like's answer leaves the praise under way alone";
  wait(std::move(praise));

  // One read serves all four checks, so they describe the same moment. The late praise answer
  // brought 2 likes with it, and the row must still say 3.
  const PostsTableData final = row();
  EXPECT_EQ(final.praiseCount, 5);
  EXPECT_TRUE(final.isPraised);
  EXPECT_EQ(final.likeCount, 3);
  EXPECT_TRUE(final.isLiked);
}

}  // namespace
}  // namespace quorvel::testing
