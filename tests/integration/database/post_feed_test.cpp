// The post queries and the pipeline that turns watched rows into post models.
#include "core/async/fake_clock.h"
#include "core/db/table_statements.h"
#include "data/database/channel_row_conversions.h"
#include "data/database/post_conversions.h"
#include "data/database/drift_database_provider.h"
#include "data/database/post_dao.h"
#include "data/database/post_providers.h"
#include "env/device_providers.h"
#include "data/database/user_profile_dao.h"
#include "database_fixture.h"
#include "post_test_rows.h"

#include <QTest>

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

// Runs the post queries and the assembly of post models against a database that is built anew for
// each fixture test, then once more through the providers. A typical test writes rows through the
// dao, takes the row list a watch emits, turns it into models with mapPostRowsToModels and
// compares these with a slower reference that asks one query per piece. Emissions count only once
// drain has run, so writes come first, then the drain, then the checks. The pipeline tests put a
// fake clock under the same fixture and have to drain before they advance it, or the quiet period
// would be measured from the wrong moment.
QStringList idsOf(const QList<PostsTableData>& rows) {
  QStringList ids;
  for (const auto& row : rows) ids.append(row.id);
  return ids;
}

// The same for assembled models, so that the order of a row list and of a model list can be stated
// as the same kind of id list.
QStringList idsOf(const QList<PostModel>& posts) {
  QStringList ids;
  for (const auto& post : posts) ids.append(post.id());
  return ids;
}

// Holds one database per test, the dao over it and two independent ways to read a feed's models,
// which the assembly tests compare with the batched one.
class PostFeedTest : public DatabaseFixture {
 protected:
  // GoogleTest makes a new fixture object for every test, so db starts out null and is filled
  // here. The base set-up has to run before build().
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
  }

  // The reference belongs to the database object, so it is valid only after SetUp and as long as
  // db is held.
  PostDao& dao() { return db->postDao(); }

  // Returns everything the stream delivered until the drain ended, not just one value. Tests that
  // call first() on the result therefore rely on at least one emission, since first() on an empty
  // QList is not allowed. An error on the stream fails the test here.
  template <typename T>
  QList<T> firstEmission(core::Stream<T> stream) {
    // Declared before the subscription, whose callbacks write into it, so that it is destroyed
    // after the subscription.
    Emissions<T> seen;
    auto subscription = stream.listen(seen.onData(), seen.onError());
    drain(*db);
    EXPECT_TRUE(seen.errors.isEmpty()) << seen.errors.value(0).toStdString();
    return seen.values;
  }

  // The post assembled one query at a time, as a reference for the batched
  // assembly: media by post, then the owner and the owner's picture.
  PostModel assembledOneByOne(const PostsTableData& row) {
    // Starts from the row's own columns; media, channel and owner live in other tables and are
    // added below.
    PostModel post = postModelFromRow(row);
    QList<ImageModel> images;
    // The rows are appended as the query returns them and are not sorted here, so comparing with
    // this model checks the order of the media as well as their contents.
    for (const auto& r : wait(dao().getPostImages(row.id))) images.append(imageModelFromRow(r));
    QList<VideoModel> videos;
    for (const auto& r : wait(dao().getPostVideos(row.id))) videos.append(videoModelFromRow(r));
    QList<FileModel> files;
    for (const auto& r : wait(dao().getPostFiles(row.id))) files.append(fileModelFromRow(r));
    QList<AttachmentModel> attachments;
    for (const auto& r : wait(dao().getPostAttachments(row.id))) attachments.append(attachmentModelFromRow(r));
    // with() returns the changed model, so the result has to be assigned back.
    post = post.with(&PostModel::images, images)
               .with(&PostModel::videos, videos)
               .with(&PostModel::files, files)
               .with(&PostModel::attachments, attachments);
    // A post without a channel id and one whose channel row is not stored both end up without a
    // channel. In the second case the id from the row stays on the post.
    if (row.channelId) {
      auto channelRow = wait(dao().getSingle<ChannelsTableData>(
          core::db::SqlCondition::equals(QStringLiteral("id"), *row.channelId)));
      if (channelRow) {
        ChannelModel channel = channelModelFromRow(*channelRow);
        // Avatar and cover take the same steps, so the loop pairs each picture id with the member
        // it fills. A picture that has no id, or no row for its id, leaves its member unset and
        // does not stop the other one.
        for (auto [imageId, member] : {std::pair{channelRow->avatarImageId, &ChannelModel::avatarImage},
                                       std::pair{channelRow->coverImageId, &ChannelModel::coverImage}}) {
          if (!imageId) continue;
          auto picture = wait(dao().getSingle<ImagesTableData>(
              core::db::SqlCondition::equals(QStringLiteral("id"), *imageId)));
          if (picture) channel = channel.with(member, imageModelFromRow(*picture));
        }
        post = post.with(&PostModel::channel, channel);
      }
    }
    // The owner follows the same rule as the channel: without a row there is no owner model,
    // though the post keeps its owner id.
    if (row.ownerId) {
      auto owner = wait(dao().getSingle<ConnectionsTableData>(
          core::db::SqlCondition::equals(QStringLiteral("id"), *row.ownerId)));
      if (owner) {
        ConnectionModel summary = userSummaryFromRow(*owner);
        // The picture is looked up only when the owner names one. A named picture without a row
        // leaves the summary with the id but no picture.
        if (owner->profilePictureId) {
          auto picture = wait(dao().getSingle<ImagesTableData>(
              core::db::SqlCondition::equals(QStringLiteral("id"), *owner->profilePictureId)));
          if (picture) summary = summary.with(&ConnectionModel::profilePicture, imageModelFromRow(*picture));
        }
        post = post.with(&PostModel::owner, summary);
      }
    }
    return post;
  }

  // The feed's models as the watched lists read them: the rows stepped
  // straight into their models.
  QList<PostModel> feedModels(const QString& feedKey) {
    // Skips both the row list and mapPostRowsToModels, so comparing its result with theirs shows
    // whether the two paths agree. The key is captured by value, which gives the query its own
    // copy.
    return wait(db->database().read(
        [feedKey](core::db::SqliteConnection& connection) { return PostDao::selectFeedPostModels(connection, feedKey); }));
  }

  // Shared ownership of the database under test; dao() and drain() both go through it.
  std::shared_ptr<AppDatabase> db;
};

// The expected order follows from the numbers: a was pinned at 2000 and e at 1000, so the later
// pin leads although e and a are the oldest posts. Then comes b with 300, and c and d tie at 200,
// where the greater id goes first.
TEST_F(PostFeedTest, FeedListsPinnedPostsFirstThenNewestWithTiesById) {
  wait(dao().upsertPosts({postRow("a", 100), postRow("b", 300), postRow("c", 200), postRow("d", 200),
                          postRow("e", 50), postRow("elsewhere", 999)}));
  wait(dao().setPinnedAt("e", at(1000)));
  wait(dao().setPinnedAt("a", at(2000)));
  wait(dao().addPostsToFeed("all", {"a", "b", "c", "d", "e"}));
  // This post is newer than all the others, so it would show up among the unpinned ones if the
  // query ignored the feed key.
  wait(dao().addPostsToFeed("prayer", {"elsewhere"}));

  const auto emitted = firstEmission(dao().watchFeedPosts("all"));
  // Writes made before the watch began must not show up as emissions of their own.
  ASSERT_EQ(emitted.size(), 1);
  EXPECT_EQ(idsOf(emitted.first()), QStringList({"a", "e", "b", "d", "c"}));

  // Clearing a pin sorts the post among the unpinned ones.
  wait(dao().clearPostPinnedAt("a"));
  // Without its pin, a counts by its creation time of 100 and drops behind c and d with 200. The
  // post e stays first through its pin although 50 is the oldest time.
  EXPECT_EQ(idsOf(firstEmission(dao().watchFeedPosts("all")).first()), QStringList({"e", "b", "d", "c", "a"}));
}

// The pin time of 10 is smaller than every creation time here, so being pinned is what lifts the
// post, not the size of the time. The newest post of all belongs to ch2 and must stay out.
TEST_F(PostFeedTest, ChannelListIsPinnedFirstThenNewest) {
  wait(dao().upsertPosts({postRow("old", 100, std::nullopt, "ch1"), postRow("new", 300, std::nullopt, "ch1"),
                          postRow("pinned", 50, std::nullopt, "ch1"), postRow("other", 400, std::nullopt, "ch2")}));
  wait(dao().setPinnedAt("pinned", at(10)));
  EXPECT_EQ(idsOf(firstEmission(dao().watchChannelPosts("ch1")).first()), QStringList({"pinned", "new", "old"}));
}

TEST_F(PostFeedTest, SinglePostAndLatestPendingPostEmitNoneWhenAbsent) {
  // An absent row has to arrive as an emitted nullopt. A stream that stayed silent would leave the
  // list empty, and first() would have nothing to return.
  EXPECT_EQ(firstEmission(dao().watchPostRow("p1")).first(), std::nullopt);
  EXPECT_EQ(firstEmission(dao().watchLatestPendingPost()).first(), std::nullopt);

  wait(dao().upsertPost(postRow("p1", 10)));
  ASSERT_TRUE(firstEmission(dao().watchPostRow("p1")).first().has_value());

  wait(dao().upsertPendingPostRow({.id = qint64(1000), .type = "post", .body = "first", .channelId = "ch1"}));
  wait(dao().upsertPendingPostRow({.id = qint64(2000), .type = "post", .body = "second", .channelId = "ch1"}));
  // Of the two pending rows the one with id 2000 is expected, which was also written last.
  const auto latest = firstEmission(dao().watchLatestPendingPost()).first();
  ASSERT_TRUE(latest.has_value());
  EXPECT_EQ(latest->body, "second");
}

// Keeps one watch open across both writes, unlike firstEmission, because the point is that a
// running watch hears the second table too.
TEST_F(PostFeedTest, LatestPendingPostModelFollowsItsAttachmentRows) {
  wait(dao().upsertPendingPostRow({.id = qint64(1000), .type = "post", .body = "first", .channelId = "ch1"}));
  Emissions<std::optional<PendingPostModel>> seen;
  auto handle = dao().watchLatestPendingPostModel().listen(seen.onData());
  drain(*db);
  // Checked before last() is used, since that needs a non-empty list. The number of emissions is
  // left open; only the newest value matters.
  ASSERT_FALSE(seen.values.isEmpty());
  ASSERT_TRUE(seen.values.last().has_value());
  EXPECT_TRUE(seen.values.last()->pendingAttachments().isEmpty());

  // A write to the attachments alone is heard.
  wait(dao().insertOrUpdate(PendingAttachmentsTableCompanion{
      .pendingPostId = qint64(1000), .order = qint64(0), .type = "image", .path = "/tmp/a.png", .size = qint64(10)}));
  drain(*db);
  // The pending post's own row was not written again, so the attachment can only have arrived
  // because the watch covers the attachments table.
  ASSERT_TRUE(seen.values.last().has_value());
  ASSERT_EQ(seen.values.last()->pendingAttachments().size(), 1);
  EXPECT_EQ(seen.values.last()->pendingAttachments().first().path(), "/tmp/a.png");
}

// The four posts cover the ways a join can come out: p1 has an owner with a picture but an unknown
// channel, p2 an unknown owner and a channel without pictures, p3 an owner whose picture is
// missing and a channel with only a cover, and the last one has nothing at all.
TEST_F(PostFeedTest, AssemblyJoinsMediaOwnerAndPictureInStorageOrder) {
  wait(dao().insertOrUpdate(looseImage("avatar")));
  wait(dao().insertOrUpdate(ConnectionsTableCompanion{.id = "u1", .fullName = "Ada", .profilePictureId = "avatar"}));
  // No image row with this id is ever written, which makes it a reference that leads nowhere.
  wait(dao().insertOrUpdate(ConnectionsTableCompanion{.id = "u2", .fullName = "Bo", .profilePictureId = "gone"}));
  wait(dao().insertOrUpdate(ChannelsTableCompanion{.id = "ch1", .name = "Alpha"}));
  wait(dao().insertOrUpdate(looseImage("cover")));
  wait(dao().insertOrUpdate(ChannelsTableCompanion{
      .id = "ch2", .name = "Beta", .coverImageId = QString("cover")}));
  wait(dao().upsertPosts({postRow("p1", 10, "u1", "no-such-channel"), postRow("p2", 20, "missing-owner", "ch1"),
                          postRow("p3", 30, "u2", "ch2"), postRow("bare", 40)}));
  // Written in an order that differs from the ids' order: storage order wins.
  wait(dao().replacePostImages("p1", {postImage("i3", "p1"), postImage("i1", "p1"), postImage("i2", "p1")}));
  wait(dao().replacePostVideos("p1", {postVideo("v1", "p1")}));
  wait(dao().replacePostFiles("p2", {postFile("f2", "p2"), postFile("f1", "p2")}));
  // The attachment a2 carries order 1 but is written before a1 with order 0. It is expected first
  // further down, so the order column does not decide the sequence.
  wait(dao().replacePostAttachments("p1", {postAttachment("a2", "video", "v1", 1, "p1"),
                                          postAttachment("a1", "image", "i3", 0, "p1")}));
  wait(dao().addPostsToFeed("all", {"p1", "p2", "p3", "bare"}));

  const auto rows = firstEmission(dao().watchFeedPosts("all")).first();
  const QList<PostModel> posts = wait(dao().mapPostRowsToModels(rows));
  ASSERT_EQ(idsOf(posts), QStringList({"bare", "p3", "p2", "p1"}));

  // The feed is newest first, so p1 with time 10 is the last of the four, at index 3.
  const PostModel& p1 = posts[3];
  QStringList imageIds;
  for (const auto& image : p1.images()) imageIds.append(image.id());
  EXPECT_EQ(imageIds, QStringList({"i3", "i1", "i2"}));
  EXPECT_EQ(p1.images().first().postId(), std::optional<QString>("p1"));
  EXPECT_EQ(p1.attachments().first().id(), "a2");
  ASSERT_TRUE(p1.owner().has_value());
  EXPECT_EQ(p1.owner()->fullName(), "Ada");
  ASSERT_TRUE(p1.owner()->profilePicture().has_value());
  EXPECT_EQ(p1.owner()->profilePicture()->id(), "avatar");
  // The id survives from the post's row even though no channel could be joined to it.
  EXPECT_EQ(p1.channelId(), std::optional<QString>("no-such-channel"));
  EXPECT_FALSE(p1.channel().has_value()) << "a channel that is not cached gives no channel";
  ASSERT_TRUE(posts[2].channel().has_value());
  EXPECT_EQ(posts[2].channel()->name(), "Alpha");
  ASSERT_TRUE(posts[1].channel().has_value());
  // An avatar that was never set must not keep the cover from being joined, nor take its place.
  EXPECT_FALSE(posts[1].channel()->avatarImage().has_value());
  ASSERT_TRUE(posts[1].channel()->coverImage().has_value());
  EXPECT_EQ(posts[1].channel()->coverImage()->id(), "cover");

  EXPECT_FALSE(posts[2].owner().has_value()) << "an owner row that is missing gives no owner";
  EXPECT_EQ(posts[2].ownerId(), std::optional<QString>("missing-owner"));
  EXPECT_EQ(posts[2].files().first().id(), "f2");
  ASSERT_TRUE(posts[1].owner().has_value());
  EXPECT_FALSE(posts[1].owner()->profilePicture().has_value()) << "a picture row that is missing gives no picture";
  EXPECT_EQ(posts[1].owner()->profilePictureId(), std::optional<QString>("gone"));

  const PostModel& bare = posts[0];
  // A post without media sits in the same batch as posts that have some, so nothing of theirs may
  // spill over to it.
  EXPECT_TRUE(bare.images().isEmpty() && bare.videos().isEmpty() && bare.files().isEmpty() &&
              bare.attachments().isEmpty());

  // The batched assembly gives exactly the row-by-row result.
  for (qsizetype i = 0; i < rows.size(); ++i) EXPECT_EQ(posts[i], assembledOneByOne(rows[i])) << i;
  EXPECT_EQ(feedModels("all"), posts) << "the models read straight from the feed query";
}

// Rows read one after the other share a text only when its bytes are the
// same: texts of equal length that differ (café, cafè) stay apart. The
// owner, channel and picture ids go to their queries as JSON lists too, and
// are escaped there like the post ids.
TEST_F(PostFeedTest, AssemblyKeepsApartTextsOfEqualLengthAndEscapesEveryIdList) {
  // The first two ids take five bytes each in UTF-8 and differ only in the last one, so comparing
  // lengths or beginnings would mix them up. The last id holds quotation marks, which have to be
  // escaped inside a JSON string.
  const QStringList ids = {QStringLiteral("caf\u00e9"), QStringLiteral("caf\u00e8"), QStringLiteral("cafe"),
                           QStringLiteral("say \"amen\"")};
  QList<PostsTableCompanion> posts;
  for (qsizetype i = 0; i < ids.size(); ++i) {
    const QString& id = ids[i];
    // Owner, picture and channel ids add a backslash, a quotation mark and a line break, each of
    // which JSON has to escape. An id that was escaped wrongly would find no row, and the join
    // would come back empty.
    const QString owner = id + QStringLiteral("\\owner");
    wait(dao().insertOrUpdate(looseImage(id + QStringLiteral("\"picture"))));
    wait(dao().insertOrUpdate(ConnectionsTableCompanion{
        .id = owner, .fullName = id, .profilePictureId = id + QStringLiteral("\"picture")}));
    wait(dao().insertOrUpdate(ChannelsTableCompanion{.id = id + QStringLiteral("\nchannel"), .name = id}));
    // The times run from 100 to 103, so the feed lists the posts in the reverse order of ids. The
    // two accented ids are still neighbours there.
    posts.append(postRow(id, 100 + i, owner, id + QStringLiteral("\nchannel")));
  }
  wait(dao().upsertPosts(posts));
  for (const QString& id : ids) {
    wait(dao().replacePostImages(id, {postImage(id + QStringLiteral("-1"), id), postImage(id + QStringLiteral("-2"), id)}));
  }
  wait(dao().addPostsToFeed("all", ids));

  const auto rows = firstEmission(dao().watchFeedPosts("all")).first();
  const QList<PostModel> models = wait(dao().mapPostRowsToModels(rows));
  ASSERT_EQ(models.size(), ids.size());
  // Rows and models are walked by the same index, not by the order of ids, because the feed has
  // its own order.
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const PostModel& post = models[i];
    ASSERT_EQ(post.images().size(), 2) << post.id().toStdString();
    for (const ImageModel& image : post.images()) EXPECT_EQ(image.postId(), std::optional<QString>(post.id()));
    ASSERT_TRUE(post.owner().has_value() && post.owner()->profilePicture().has_value()) << post.id().toStdString();
    // Owner and channel were both named after the post's id, so a model joined to the wrong post
    // shows at once.
    EXPECT_EQ(post.owner()->fullName(), post.id());
    ASSERT_TRUE(post.channel().has_value()) << post.id().toStdString();
    EXPECT_EQ(post.channel()->name(), post.id());
    EXPECT_EQ(post, assembledOneByOne(rows[i])) << post.id().toStdString();
  }
  EXPECT_EQ(feedModels("all"), models) << "the models read straight from the feed query";
}

// The posts of one owner or channel hold one model of it, not a copy each.
TEST_F(PostFeedTest, AssemblyGivesThePostsOfOneOwnerOrChannelOneSharedModel) {
  wait(dao().insertOrUpdate(ConnectionsTableCompanion{.id = "u1", .fullName = "Ada"}));
  wait(dao().insertOrUpdate(ConnectionsTableCompanion{.id = "u2", .fullName = "Bo"}));
  wait(dao().insertOrUpdate(ChannelsTableCompanion{.id = "ch1", .name = "Alpha"}));
  wait(dao().insertOrUpdate(ChannelsTableCompanion{.id = "ch2", .name = "Beta"}));
  wait(dao().upsertPosts({postRow("p1", 10, "u1", "ch1"), postRow("p2", 20, "u1", "ch1"),
                          postRow("p3", 30, "u2", "ch2")}));
  wait(dao().addPostsToFeed("all", {"p1", "p2", "p3"}));

  const auto rows = firstEmission(dao().watchFeedPosts("all")).first();
  const QList<PostModel> posts = wait(dao().mapPostRowsToModels(rows));
  ASSERT_EQ(idsOf(posts), QStringList({"p3", "p2", "p1"}));
  // Comparing with == would also hold for two equal copies; sharesWith tells whether it is one
  // model. The entries at 1 and 2 are p2 and p1, which have the same owner and channel.
  EXPECT_TRUE(posts[1].owner().sharesWith(posts[2].owner()));
  EXPECT_TRUE(posts[1].channel().sharesWith(posts[2].channel()));
  EXPECT_FALSE(posts[0].owner().sharesWith(posts[1].owner()));
  EXPECT_FALSE(posts[0].channel().sharesWith(posts[1].channel()));
  // Not sharing is not enough: p3 must also have got its own owner and channel rather than those
  // of the other two.
  EXPECT_EQ(posts[0].owner()->fullName(), "Bo");
  EXPECT_EQ(posts[0].channel()->name(), "Beta");
}

// A list that names one post twice gives it its media both times, and the
// posts after it still get their own.
TEST_F(PostFeedTest, AssemblyOfAPostListedTwiceGivesItsMediaBothTimes) {
  wait(dao().upsertPosts({postRow("p1", 10), postRow("p2", 20)}));
  wait(dao().replacePostImages("p1", {postImage("i1", "p1"), postImage("i2", "p1")}));
  // No image i9 is stored. The attachment is still expected on its post, because attachments are
  // joined by post id and not by what they point to.
  wait(dao().replacePostAttachments("p2", {postAttachment("a1", "image", "i9", 0, "p2")}));
  wait(dao().addPostsToFeed("all", {"p1", "p2"}));
  const auto rows = firstEmission(dao().watchFeedPosts("all")).first();
  ASSERT_EQ(idsOf(rows), QStringList({"p2", "p1"}));

  // The rows came as p2, p1, so these indexes build the list p1, p2, p1. The repeat is not
  // adjacent, so a single forward pass over media grouped by post would have nothing left for the
  // third entry.
  const QList<PostModel> posts = wait(dao().mapPostRowsToModels({rows[1], rows[0], rows[1]}));
  ASSERT_EQ(idsOf(posts), QStringList({"p1", "p2", "p1"}));
  // The reference row is picked by id, since positions in this list no longer match those in rows.
  for (const PostModel& post : posts) EXPECT_EQ(post, assembledOneByOne(post.id() == "p1" ? rows[1] : rows[0]));
  EXPECT_EQ(posts[2].images().size(), 2);
  EXPECT_EQ(posts[1].attachments().first().postId(), "p2");
}

// An empty list has to complete with an empty result, so a caller with an empty feed needs no
// special case.
TEST_F(PostFeedTest, AssemblyOfAnEmptyListReadsNothing) {
  EXPECT_TRUE(wait(dao().mapPostRowsToModels({})).isEmpty());
}

// The watched list: writes within the quiet period yield one assembly; images
// cached later make the list assemble again; an unchanged image count does not.
class PostListPipelineTest : public PostFeedTest {
 protected:
  // Declared before the override that refers to it, so it is created first and destroyed last.
  core::FakeClock clock;
  // Members are built before SetUp runs, so the fake clock is already in force when the database
  // is built.
  core::ScopedClockOverride scope{clock};

  // Runs the Qt event loop until the condition holds and returns false after 5000 ms. The fake
  // clock does not move meanwhile, so only work that is already due can finish here.
  bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
};

TEST_F(PostListPipelineTest, DebouncesWritesAndFollowsTheImageCount) {
  wait(dao().upsertPost(postRow("p1", 10)));
  wait(dao().addPostsToFeed("all", {"p1"}));

  Emissions<QList<PostModel>> lists;
  auto subscription = dao().watchFeedPostModels("all").listen(lists.onData(), lists.onError());
  // The rows must have arrived before the clock moves, or the quiet period would not have started
  // yet.
  drain(*db);
  clock.advance(49ms);
  drain(*db);
  EXPECT_TRUE(lists.values.isEmpty()) << "nothing before 50 ms of quiet";
  // Completes the 50 ms: 49 and 1. The assembly then finishes in its own time, which is why the
  // next line waits instead of checking at once.
  clock.advance(1ms);
  ASSERT_TRUE(waitFor([&] { return lists.values.size() == 1; }));
  EXPECT_EQ(idsOf(lists.values.last()), QStringList({"p1"}));

  // A page written in several statements, each within 50 ms of the last.
  wait(dao().upsertPost(postRow("p2", 20)));
  drain(*db);
  // The next write comes at 30 ms and the one after it at 60 ms. The period counted from the first
  // write is over by then, so a list that waited only for that one would have been emitted
  // already.
  clock.advance(30ms);
  wait(dao().addPostsToFeed("all", {"p2"}));
  drain(*db);
  clock.advance(30ms);
  wait(dao().replacePostImages("p2", {postImage("i1", "p2")}));
  drain(*db);
  // By now 109 ms have passed since the first write but only 49 since the last.
  clock.advance(49ms);
  drain(*db);
  EXPECT_EQ(lists.values.size(), 1) << "still within the quiet period of the last write";
  clock.advance(1ms);
  ASSERT_TRUE(waitFor([&] { return lists.values.size() == 2; }));
  EXPECT_EQ(idsOf(lists.values.last()), QStringList({"p2", "p1"}));
  EXPECT_EQ(lists.values.last().first().images().size(), 1);

  // Rewriting an image leaves the count unchanged: no new list.
  wait(dao().insertOrUpdate(postImage("i1", "p2")));
  drain(*db);
  // Twice the quiet period, so a list that had been started would have had time to appear.
  clock.advance(100ms);
  drain(*db);
  EXPECT_EQ(lists.values.size(), 2);

  // An image cached after its post was shown: the list follows.
  wait(dao().insertOrUpdate(postImage("i2", "p1")));
  drain(*db);
  clock.advance(50ms);
  ASSERT_TRUE(waitFor([&] { return lists.values.size() == 3; }));
  // The new image belongs to p1, the older post and so the last one in the list.
  EXPECT_EQ(lists.values.last().last().images().size(), 1);
  EXPECT_TRUE(lists.errors.isEmpty());
}

// A watch's first list is assembled with its rows; what its models are made
// of, written within the quiet period, still reaches that list, and a write
// to those tables alone after it starts no list.
TEST_F(PostListPipelineTest, FirstListShowsMediaWrittenDuringItsQuietPeriod) {
  wait(dao().upsertPost(postRow("p1", 10)));
  wait(dao().addPostsToFeed("all", {"p1"}));

  Emissions<QList<PostModel>> lists;
  auto subscription = dao().watchFeedPostModels("all").listen(lists.onData(), lists.onError());
  drain(*db);
  // The video is written at 20 ms and the list is expected at 50. If that write restarted the
  // period, the list would be due at 70, which the clock never reaches before the wait below gives
  // up.
  clock.advance(20ms);
  wait(dao().replacePostVideos("p1", {postVideo("v1", "p1")}));
  drain(*db);
  clock.advance(30ms);
  ASSERT_TRUE(waitFor([&] { return lists.values.size() == 1; }));
  ASSERT_EQ(lists.values.last().size(), 1);
  EXPECT_EQ(lists.values.last().first().videos().size(), 1);

  // Replacing with an empty list removes the video. The list already emitted keeps showing it, as
  // no new one follows from this table alone.
  wait(dao().replacePostVideos("p1", {}));
  drain(*db);
  clock.advance(100ms);
  drain(*db);
  EXPECT_EQ(lists.values.size(), 1);
  EXPECT_TRUE(lists.errors.isEmpty());
}

TEST_F(PostListPipelineTest, SinglePostFollowsItsRowAndEmitsNoneWithoutOne) {
  Emissions<std::optional<PostModel>> seen;
  auto subscription = dao().watchPost("p1").listen(seen.onData(), seen.onError());
  // Even the answer that there is no such post passes through the quiet period, so the clock has
  // to advance before the first value.
  drain(*db);
  clock.advance(50ms);
  ASSERT_TRUE(waitFor([&] { return seen.values.size() == 1; }));
  EXPECT_EQ(seen.values.last(), std::nullopt);

  wait(dao().upsertPost(postRow("p1", 10)));
  // Row and video are both written before the clock moves, so they arrive together as the second
  // value and not as two.
  wait(dao().replacePostVideos("p1", {postVideo("v1", "p1")}));
  drain(*db);
  clock.advance(50ms);
  ASSERT_TRUE(waitFor([&] { return seen.values.size() == 2; }));
  ASSERT_TRUE(seen.values.last().has_value());
  EXPECT_EQ(seen.values.last()->videos().size(), 1);
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

// The providers over the database that driftDatabaseProvider opens.
TEST(PostProviders, FeedAndPendingPostFollowTheCache) {
  // The override has to be in place when the container is made, because opening the database may
  // read the storage.
  auto storage = std::make_shared<core::MemorySecureStorage>();
  core::ProviderContainer container({}, {secureStorageProvider.overrideWithValue(storage)});
  // The same key names the provider to watch and the feed to fill; with two different keys the
  // watched list would stay empty.
  const QString key = QStringLiteral("profile_provider-test");
  // The callbacks do nothing: the handles stay in scope until the end of the test, and the values
  // are read from the container.
  auto feed = container.listen(postsByIndexProvider(key), [](const auto*, const auto&) {});
  auto pending = container.listen(pendingPostProvider, [](const auto*, const auto&) {});
  // A value can be present while a newer one is loading, so both are asked: a value is there and
  // nothing is under way.
  auto hasValue = [&](const auto& provider) {
    const auto value = container.read(provider);
    return value.hasValue() && !value.isLoading();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return hasValue(postsByIndexProvider(key)); }, 20000));
  EXPECT_TRUE(container.read(postsByIndexProvider(key)).valueOrNull()->isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return hasValue(pendingPostProvider); }, 20000));
  // Two layers of optional: the outer one says that the provider has a value, the inner one that
  // there is no pending post. Only the outer one is opened here, after the wait has shown that it
  // is set.
  EXPECT_EQ(*container.read(pendingPostProvider).valueOrNull(), std::nullopt);

  // Taken from the container so that the writes go to the very database the providers watch.
  const std::shared_ptr<PostDao> dao = container.read(postDaoProvider);
  DatabaseFixture::wait(dao->upsertPosts({postRow("p1", 10), postRow("p2", 20)}));
  DatabaseFixture::wait(dao->addPostsToFeed(key, {"p1", "p2"}));
  DatabaseFixture::wait(dao->insertPendingPost({.id = qint64(5), .type = "post", .body = "b", .channelId = "ch"},
                                               {PendingAttachmentModel{.type = "image", .path = "/a", .size = 1}},
                                               {}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return container.read(postsByIndexProvider(key)).valueOrNull()->size() == 2; },
                              5000));
  // Newest first holds through the provider as well: p2 has time 20 and p1 has 10.
  EXPECT_EQ(container.read(postsByIndexProvider(key)).valueOrNull()->first().id(), "p2");
  ASSERT_TRUE(QTest::qWaitFor([&] { return container.read(pendingPostProvider).valueOrNull()->has_value(); }, 5000));
  EXPECT_EQ((*container.read(pendingPostProvider).valueOrNull())->pendingAttachments().size(), 1);

  // Takes out the pending post and the feed entries written above while the database is still
  // open.
  DatabaseFixture::wait(dao->deleteAllPendingPosts());
  DatabaseFixture::wait(dao->clearFeed(key));
  // Closed here rather than by the container's disposal, which does not wait.
  const std::shared_ptr<AppDatabase> database = *container.read(driftDatabaseProvider).valueOrNull();
  // Must come last, since the dao works on this database, and is waited for so that the closing is
  // finished when the test returns.
  DatabaseFixture::wait(database->close());
}

}  // namespace
}  // namespace quorvel::testing
