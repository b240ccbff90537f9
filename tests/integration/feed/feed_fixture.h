#pragma once

#include "../api/api_fixture.h"

#include "data/database/drift_database_provider.h"
#include "data/database/post_dao.h"
#include "data/database/support_dao.h"
#include "devserver/feed_routes.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace quorvel::testing {

// Signed in against the local backend with its seeded feed, the encrypted
// main database on disk in the test's folder, and the given service kept
// alive for the test.
class FeedFixture : public ApiFixture {
 protected:
  void SetUp() override {
    ApiFixture::SetUp();
    store = std::make_shared<devserver::FeedStore>(40);
    devserver::installFeedRoutes(server, store, [](const devserver::HttpRequest& request) {
      return request.header("Authorization").startsWith("Bearer ");
    });
    auto& c = make({}, Databases::real);
    keepDatabase = c.listen(driftDatabaseProvider, [](auto, auto&) {});
    signIn(c);
    wait(c.future(driftDatabaseProvider));
  }
  void TearDown() override {
    kept.clear();
    keepDatabase = {};
    ApiFixture::TearDown();
  }

  template <class P>
  auto keep(const P& provider) {
    kept.push_back(container->listen(provider, [](auto, auto&) {}, false));
    return container->read(provider);
  }

  std::shared_ptr<PostDao> posts() { return container->read(postDaoProvider); }

  // The ids listed under a feed key, in feed order.
  QStringList feedIds(const QString& key) {
    auto dao = posts();
    const QList<PostsTableData> rows = wait(dao->get<PostsTableData>());
    QStringList listed;
    const auto indexRows = wait(dao->get<PostFeedIndexesTableData>(
        core::db::SqlCondition::equals(QStringLiteral("feed_key"), key)));
    QSet<QString> ids;
    for (const auto& row : indexRows) ids.insert(row.postId);
    // Feed order: pinned first, then newest, ties by id.
    QList<PostsTableData> inFeed;
    for (const auto& row : rows) {
      if (ids.contains(row.id)) inFeed.append(row);
    }
    std::sort(inFeed.begin(), inFeed.end(), [](const PostsTableData& a, const PostsTableData& b) {
      const qint64 pa = a.pinnedAt ? a.pinnedAt->toSecsSinceEpoch() : -1;
      const qint64 pb = b.pinnedAt ? b.pinnedAt->toSecsSinceEpoch() : -1;
      if (pa != pb) return pa > pb;
      if (a.createdAt != b.createdAt) return a.createdAt > b.createdAt;
      return a.id > b.id;
    });
    for (const auto& row : inFeed) listed.append(row.id);
    return listed;
  }

  static QStringList idsOf(const QList<QJsonObject>& posts) {
    QStringList ids;
    for (const QJsonObject& post : posts) ids.append(post.value(QStringLiteral("id")).toString());
    return ids;
  }

  std::shared_ptr<devserver::FeedStore> store;
  core::ProviderSubscription keepDatabase;
  std::vector<core::ProviderSubscription> kept;
};

}  // namespace quorvel::testing
