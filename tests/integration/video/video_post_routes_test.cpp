// The local backend's video posts are posts like any other: their page
// fetches them by id, reactions change them, and the video lists show the
// changed post; they stay out of the home feed.

#include "../feed/feed_fixture.h"

#include "data/services/post_reactions_service.h"
#include "data/services/post_service.h"
#include "devserver/video_routes.h"
#include "features/video/video_service.h"

namespace quorvel::testing {
namespace {

class VideoPostRoutes : public FeedFixture {
 protected:
  void SetUp() override {
    FeedFixture::SetUp();
    // The video store is built on the feed's store, and the routes get both. That is how a
    // reaction or a removal made through the post services shows in the video lists.
    videos = std::make_shared<devserver::VideoStore>(*store, 9);
    devserver::installVideoRoutes(
        server, videos,
        [](const devserver::HttpRequest& request) { return request.header("Authorization").startsWith("Bearer "); },
        store);
  }
  std::shared_ptr<devserver::VideoStore> videos;
};

TEST_F(VideoPostRoutes, AVideoPostIsFetchedByIdAndAReactionShowsInTheVideoLists) {
  // A copy taken before the reaction, so `likes` stays the old count and the liked post must show
  // exactly one more.
  QJsonObject json = videos->posts.at(3);
  const QString id = json.value(QStringLiteral("id")).toString();
  ASSERT_FALSE(json.value(QStringLiteral("is_liked")).toBool());
  const int likes = json.value(QStringLiteral("like_count")).toInt();

  const PostModel post = wait(keep(postServiceProvider)->fetchPostById(id));
  EXPECT_EQ(post.id(), id);
  ASSERT_FALSE(post.videos().isEmpty());

  const PostModel liked = wait(keep(postReactionsServiceProvider)->likePost(post));
  EXPECT_TRUE(liked.isLiked());
  EXPECT_EQ(liked.likeCount(), likes + 1);

  auto service = container->read(videoServiceProvider);
  // Starting from the post's own id puts it first on the page, so the check need not search for
  // it.
  const Cursor<PostModel> page =
      wait(service->getVideoPosts(VideoService::VideoPostsSource{.startFrom = id}, QString()));
  ASSERT_FALSE(page.items().isEmpty());
  EXPECT_EQ(page.items().first().id(), id);
  EXPECT_TRUE(page.items().first().isLiked()) << "the list shows the reacted post";

  EXPECT_FALSE(idsOf(store->posts()).contains(id)) << "not listed in the home feed";
}

TEST_F(VideoPostRoutes, ADeletedVideoPostIsGoneFromItsPageAndTheReels) {
  const QString id = videos->posts.at(0).value(QStringLiteral("id")).toString();
  // Removed from the feed's store although the id came from the video store: both the page and the
  // reels must respect the removal.
  store->removePost(id);
  EXPECT_ANY_THROW(wait(keep(postServiceProvider)->fetchPostById(id)));
  const Cursor<PostModel> reels = wait(container->read(videoServiceProvider)->getReels(std::nullopt));
  // Guards the first() below, which needs a list with at least one item.
  ASSERT_FALSE(reels.items().isEmpty());
  EXPECT_NE(reels.items().first().id(), id);
}

}  // namespace
}  // namespace quorvel::testing
