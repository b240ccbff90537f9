/*
 * Puts the news service of the client in front of a local backend whose content the tests can
 * change. A feed store and a news store built on it answer the requests, while the provider
 * container gets a connectivity the test switches and a real database. Tests call the service,
 * then compare its result with the rows read through the DAO and with the server's request log.
 * Set-up has a fixed order: stores and routes, container, subscriptions, sign-in, and last the
 * wait for the database.
 */
#pragma once

#include "../api/api_fixture.h"
#include "support/pending_task.h"

#include "core/async/fake_clock.h"
#include "core/net/connectivity.h"
#include "data/database/drift_database_provider.h"
#include "data/database/news_dao.h"
#include "data/services/news_service.h"
#include "devserver/feed_routes.h"
#include "devserver/news_routes.h"
#include "devserver/scripted_answer.h"

#include <QTest>

namespace quorvel::testing {

// Signed in against the local backend with its seeded feed and news, the
// encrypted main database on disk in the test's folder, the device online
// (a connectivity set by hand) and the news service kept alive.
class NewsFixture : public ApiFixture {
 protected:
  void SetUp() override {
    ApiFixture::SetUp();
    feed = std::make_shared<devserver::FeedStore>(8);
    news = std::make_shared<devserver::NewsStore>(*feed, 40);
    // Any Bearer value passes as signed in, as only the start of the header is looked at. The news
    // routes are given no such check.
    devserver::installFeedRoutes(server, feed, [](const devserver::HttpRequest& request) {
      return request.header("Authorization").startsWith("Bearer ");
    });
    devserver::installNewsRoutes(server, news);
    connectivity = std::make_shared<core::ManualConnectivity>(core::ConnectivityResult::wifi);
    auto& c = make({connectivityProvider.overrideWithValue(std::static_pointer_cast<core::Connectivity>(connectivity))},
                   Databases::real);
    // The empty listeners are there for the subscriptions they return: while these are held, the
    // providers have a listener and stay alive between the reads of a test.
    keepDatabase = c.listen(driftDatabaseProvider, [](auto, auto&) {});
    keepService = c.listen(newsServiceProvider, [](auto, auto&) {}, false);
    signIn(c);
    wait(c.future(driftDatabaseProvider));
  }
  void TearDown() override {
    // Released in the reverse order of set-up, and before the base class tears down what they were
    // made from.
    keepService = {};
    keepDatabase = {};
    ApiFixture::TearDown();
  }

  std::shared_ptr<NewsService> service() { return container->read(newsServiceProvider); }
  std::shared_ptr<NewsDao> dao() { return container->read(newsDaoProvider); }

  // The index rows of a feed key by position: (position, story id).
  QList<std::pair<qint64, QString>> indexOf(const QString& feedKey) {
    auto d = dao();
    // The false asks for ascending order, so the first entry is the lowest position.
    QList<NewsFeedIndexesTableData> rows = wait(d->get<NewsFeedIndexesTableData>(
        core::db::SqlCondition::equals(QStringLiteral("feed_key"), feedKey), {{QStringLiteral("position"), false}}));
    QList<std::pair<qint64, QString>> index;
    for (const auto& row : rows) index.append({row.position, row.storyId});
    return index;
  }
  // Sorted by id, so that two snapshots of an unchanged table compare equal.
  QList<NewsStoriesTableData> storyRows() {
    auto d = dao();
    return wait(d->get<NewsStoriesTableData>({}, {{QStringLiteral("id"), false}}));
  }

  // The stories requests the server received, in order.
  QList<devserver::HttpRequest> storyRequests() const {
    return server.requestLog().matching("GET", QStringLiteral("/api/v1/stories"));
  }

  // Runs the event loop while it waits, for at most 10 s of real time even under a fake clock. It
  // returns false when that time is up, so callers assert on it.
  static bool until(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::NewsStore> news;
  std::shared_ptr<core::ManualConnectivity> connectivity;
  core::ProviderSubscription keepDatabase;
  core::ProviderSubscription keepService;
};

// A story object of the supporter API.
inline QJsonObject wireStory(const QString& id, const QDateTime& at, const QString& postId = {},
                             const QString& country = QStringLiteral("Kenya")) {
  // The ISO code is KE whatever country is passed: a story from Ghana carries it too.
  QJsonObject story{{QStringLiteral("id"), id},
                    {QStringLiteral("headline"), QStringLiteral("Story ") + id},
                    {QStringLiteral("summary"), QStringLiteral("A summary.")},
                    {QStringLiteral("region"), country},
                    {QStringLiteral("region_iso"), QStringLiteral("KE")},
                    {QStringLiteral("post_created_at"), at.toUTC().toString(Qt::ISODate)}};
  // Without a post id the key is left out altogether, which makes a story with no linked post.
  if (!postId.isEmpty()) story.insert(QStringLiteral("post_id"), postId);
  return story;
}

}  // namespace quorvel::testing
