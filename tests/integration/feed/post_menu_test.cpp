// Pins and deletion over the cache and the local backend: the row changes
// first and comes back when the server refuses, the confirmation follows
// only an accepted pin, and a refused deletion keeps the cached post.

#include "feed_fixture.h"

#include "data/services/post_service.h"
#include "devserver/post_routes.h"

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;

// Checks what PostService leaves in the cache and on the server when a pin, unpin or deletion is
// accepted or refused. SetUp must find an unpinned post and fetch it, so that a cached row exists
// to change. Each test then scripts a refusal for one method and path and reads the row afresh
// afterwards.
class PostMenu : public FeedFixture {
 protected:
  void SetUp() override {
    FeedFixture::SetUp();
    devserver::installPostRoutes(server, store, [](const devserver::HttpRequest& request) {
      return request.header("Authorization").startsWith("Bearer ");
    });
    // A pinnable post that is not pinned.
    for (const QJsonObject& json : store->posts()) {
      // isNull() is false for a missing key, so the post must carry pinned_at as an explicit null.
      if (json.value(QStringLiteral("is_pinnable")).toBool() && json.value(QStringLiteral("pinned_at")).isNull()) {
        id = json.value(QStringLiteral("id")).toString();
        break;
      }
    }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an empty
    // id.
    ASSERT_FALSE(id.isEmpty());
    shown = wait(keep(postServiceProvider)->fetchPostById(id));
  }
  std::optional<PostsTableData> row() {
    return wait(posts()->getSingle<PostsTableData>(core::db::SqlCondition::equals(QStringLiteral("id"), id)));
  }
  QString pinPath() const { return QStringLiteral("/api/posts/") + id + QStringLiteral("/pin"); }

  QString id;
  PostModel shown;
};

TEST_F(PostMenu, AnAcceptedPinStoresTheServersPostAndARefusedOneRestoresTheRow) {
  auto service = keep(postServiceProvider);
  const PostService::PinResult pinned = wait(service->applyPin(shown));
  EXPECT_TRUE(pinned.accepted);
  ASSERT_TRUE(pinned.post.pinnedAt().has_value());
  ASSERT_TRUE(row()->pinnedAt.has_value());
  EXPECT_EQ(feedIds(QStringLiteral("all")).first(), id) << "a pinned post leads the feed";

  server.script("DELETE", pinPath(), ScriptedAnswer::status(500));
  // The post passed in carries the pin time, and that is what a refusal writes back.
  const PostService::PinResult refused = wait(service->applyUnpin(pinned.post));
  EXPECT_FALSE(refused.accepted);
  EXPECT_TRUE(row()->pinnedAt.has_value()) << "the pin time written back";

  server.script("POST", pinPath(), ScriptedAnswer::status(403));
  // The row is pinned at this point but shown still has no pin time. The refusal restores from the
  // argument and not from the earlier row, so the row ends unpinned.
  const PostService::PinResult forbidden = wait(service->applyPin(shown));
  EXPECT_FALSE(forbidden.accepted);
  EXPECT_FALSE(row()->pinnedAt.has_value()) << "back to the pin time of the post as shown (none)";
}

TEST_F(PostMenu, DeletionRemovesTheRowOnlyAfterTheServerAccepted) {
  auto service = keep(postServiceProvider);
  server.script("DELETE", QStringLiteral("/api/posts/") + id, ScriptedAnswer::status(500));
  EXPECT_ANY_THROW(wait(service->removePost(shown)));
  EXPECT_TRUE(row().has_value());

  // The scripted 500 was used up by the first attempt, so this one reaches the real route.
  wait(service->removePost(shown));
  EXPECT_FALSE(row().has_value());
  EXPECT_FALSE(feedIds(QStringLiteral("all")).contains(id));
  EXPECT_TRUE(store->post(id).isEmpty());
}

}  // namespace
}  // namespace quorvel::testing
