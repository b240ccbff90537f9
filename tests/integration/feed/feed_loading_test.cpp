// Feed pages from the local backend into the encrypted cache: what each tab
// asks for, how a page replaces or extends the key's list, a page that fails
// to store rolls back whole, and an offline tab retries on the project clock
// until it is disposed.

#include "feed_fixture.h"

#include "core/async/fake_clock.h"
#include "data/database/post_statements.h"
#include "data/services/post_service.h"
#include "features/feed/feed_tab_paging.h"

#include <QTest>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;
using namespace std::chrono_literals;

class FeedLoading : public FeedFixture {
 protected:
  std::shared_ptr<PostService> service() { return keep(postServiceProvider); }
  QList<devserver::HttpRequest> pageRequests() const {
    return server.requestLog().matching("GET", QStringLiteral("/api/posts"));
  }
};

TEST_F(FeedLoading, EachTabAsksForItsTypeAndTheFirstPageCarriesNoCursor) {
  struct Case {
    PostIndexKey key;
    QString type;  // empty: no type parameter
  };
  const Case cases[] = {{PostIndexKey::all, {}},
                        {PostIndexKey::other, QStringLiteral("post")},
                        {PostIndexKey::prayer, QStringLiteral("prayer")},
                        {PostIndexKey::baptism, QStringLiteral("baptism")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(feedKeyName(c.key).toStdString());
    const HomeFeedTab& tab = homeFeedTab(c.key);
    const Cursor<PostModel> page = wait(service()->fetchFeedPage(QString(), feedKeyName(c.key), tab.type));
    const devserver::HttpRequest request = pageRequests().last();
    EXPECT_FALSE(request.query.hasQueryItem(QStringLiteral("cursor")));
    EXPECT_EQ(request.query.hasQueryItem(QStringLiteral("type")), !c.type.isEmpty());
    EXPECT_EQ(request.queryItem(QStringLiteral("type")), c.type);
    ASSERT_FALSE(page.hasError());
    const QList<QJsonObject> expected =
        c.type.isEmpty() ? store->posts() : store->postsOfType(c.type);
    QStringList ids;
    for (const PostModel& post : page.items()) ids.append(post.id());
    EXPECT_EQ(ids, idsOf(expected.mid(0, store->pageSize)));
    EXPECT_EQ(feedIds(feedKeyName(c.key)), ids);
  }
}

TEST_F(FeedLoading, AnEmptyCursorReplacesTheListAndLaterPagesAddToIt) {
  const QString all = QStringLiteral("all");
  const Cursor<PostModel> first = wait(service()->fetchFeedPage(QString(), all, std::nullopt));
  ASSERT_TRUE(first.nextPageKey().has_value());
  const Cursor<PostModel> second = wait(service()->fetchFeedPage(*first.nextPageKey(), all, std::nullopt));
  // The cursor is sent as the server gave it, through the query encoder.
  EXPECT_EQ(pageRequests().last().queryItem(QStringLiteral("cursor")), *first.nextPageKey());
  EXPECT_EQ(feedIds(all), idsOf(store->posts().mid(0, 2 * store->pageSize)));
  // The same page again lists each post once.
  wait(service()->fetchFeedPage(*first.nextPageKey(), all, std::nullopt));
  EXPECT_EQ(feedIds(all).size(), 2 * store->pageSize);

  // Deleted on the server: the next first page drops it and the second page's posts.
  const QString gone = store->posts().first().value(QStringLiteral("id")).toString();
  store->removePost(gone);
  wait(service()->fetchFeedPage(QString(), all, std::nullopt));
  EXPECT_EQ(feedIds(all), idsOf(store->posts().mid(0, store->pageSize)));
  EXPECT_FALSE(feedIds(all).contains(gone));
}

TEST_F(FeedLoading, TheLastPageEndsThePaging) {
  store->pageSize = 100;
  const Cursor<PostModel> page = wait(service()->fetchFeedPage(QString(), QStringLiteral("all"), std::nullopt));
  EXPECT_FALSE(page.nextPageKey().has_value());
  EXPECT_EQ(page.items().size(), store->posts().size());
}

TEST_F(FeedLoading, APageThatFailsToStoreRollsBackWhole) {
  const QString all = QStringLiteral("all");
  wait(service()->fetchFeedPage(QString(), all, std::nullopt));
  const QStringList before = feedIds(all);
  // The server now sends a changed first page whose last post cannot be listed.
  QJsonObject changed = store->posts().first();
  changed.insert(QStringLiteral("body"), QStringLiteral("Edited on the server"));
  store->putPost(changed);
  const QString blocked = store->posts().at(store->pageSize - 1).value(QStringLiteral("id")).toString();
  wait(posts()->transaction([blocked](core::db::WriteContext& context) {
    context.connection().executeScript(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON post_feed_indexes WHEN NEW.post_id = '%1' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")
            .arg(blocked));
  }));

  EXPECT_ANY_THROW(wait(service()->fetchFeedPage(QString(), all, std::nullopt)));
  EXPECT_EQ(feedIds(all), before) << "the cleared index rows came back";
  const auto row = wait(posts()->getSingle<PostsTableData>(
      core::db::SqlCondition::equals(QStringLiteral("id"), changed.value(QStringLiteral("id")).toString())));
  ASSERT_TRUE(row.has_value());
  EXPECT_NE(row->body, QStringLiteral("Edited on the server"));
}

TEST_F(FeedLoading, ARequestErrorGivesAnErrorPageWithTheSameCursor) {
  // The client sends a request again once when its connection closes unanswered.
  server.script("GET", QStringLiteral("/api/posts"), ScriptedAnswer::drop(), 2);
  const Cursor<PostModel> page =
      wait(service()->fetchFeedPage(QStringLiteral("abc"), QStringLiteral("all"), std::nullopt));
  EXPECT_TRUE(page.hasError());
  EXPECT_EQ(page.nextPageKey(), std::optional<QString>(QStringLiteral("abc")));
  EXPECT_TRUE(page.items().isEmpty());
  // An answer of the wrong shape is not a request error: it is thrown.
  server.script("GET", QStringLiteral("/api/posts"),
                ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("data"), QStringLiteral("nope")}}));
  EXPECT_ANY_THROW(wait(service()->fetchFeedPage(QString(), QStringLiteral("all"), std::nullopt)));
}

TEST_F(FeedLoading, AnOfflineTabRetriesEveryTenSecondsUntilDisposed) {
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  server.script("GET", QStringLiteral("/api/posts"), ScriptedAnswer::drop(), devserver::DevServer::kAlways);
  auto paging = std::make_shared<FeedTabPaging>(homeFeedTab(PostIndexKey::prayer));
  bool ended = false;
  auto load = [](std::shared_ptr<FeedTabPaging> p, std::shared_ptr<PostService> s, bool& done) -> QCoro::Task<void> {
    auto task = loadFeedPageWithRetry(p, s, QString(), {});
    co_await std::move(task);
    done = true;
  };
  auto task = load(paging, service(), ended);
  // An attempt has ended once the load waits on the clock again, its
  // request's deadlines gone and the retry the one timer left. (The client
  // sends a request once more when its connection closes unanswered, so an
  // attempt may be more than one request.)
  qsizetype seen = 0;
  auto attemptEnds = [&] {
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageRequests().size() > seen && clock.pendingTimers() == 1; }, 5000))
        << pageRequests().size();
    seen = pageRequests().size();
  };
  attemptEnds();
  clock.advance(9s);
  QCoreApplication::processEvents();
  EXPECT_EQ(pageRequests().size(), seen) << "no attempt before 10 s";
  clock.advance(1s);
  attemptEnds();
  clock.advance(10s);
  attemptEnds();

  paging->dispose();
  clock.advance(10s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
  EXPECT_EQ(pageRequests().size(), seen);
  EXPECT_EQ(paging->cursor(), std::optional<QString>(QString())) << "a disposed tab is left as it was";
  EXPECT_TRUE(paging->firstLoad());
  wait(std::move(task));
}

TEST_F(FeedLoading, ASuccessfulLoadMovesTheCursorAndReportsTheNextPageRequest) {
  auto paging = std::make_shared<FeedTabPaging>(homeFeedTab(PostIndexKey::all));
  QList<std::pair<int, QString>> reported;
  paging->onNextPage = [&](int count, const QString& id) { reported.append({count, id}); };
  wait(loadFeedPageWithRetry(paging, service(), QString(), {}));
  EXPECT_TRUE(reported.isEmpty()) << "nothing listed yet";
  EXPECT_FALSE(paging->firstLoad());
  ASSERT_TRUE(paging->cursor().has_value());
  EXPECT_FALSE(paging->cursor()->isEmpty());

  const QList<PostModel> listed = wait(posts()->mapPostRowsToModels(
      wait(posts()->get<PostsTableData>(core::db::SqlCondition::equals(
          QStringLiteral("id"), store->posts().first().value(QStringLiteral("id")).toString())))));
  wait(loadFeedPageWithRetry(paging, service(), *paging->cursor(), listed));
  ASSERT_EQ(reported.size(), 1);
  EXPECT_EQ(reported.first().first, 1);
  EXPECT_EQ(reported.first().second, listed.first().id());
  EXPECT_EQ(feedIds(QStringLiteral("all")).size(), 2 * store->pageSize);

  // Pull-to-refresh shrinks the list to the first page.
  wait(refreshFeedTab(paging, service()));
  EXPECT_EQ(feedIds(QStringLiteral("all")).size(), store->pageSize);
}

}  // namespace
}  // namespace quorvel::testing
