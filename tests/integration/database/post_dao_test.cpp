// The post data operations: caching posts, media and feeds, reactions, pins,
// viewed flags, the views queue and the pending-post queue.
#include "core/async/fake_clock.h"
#include "core/db/database_error.h"
#include "data/database/post_conversions.h"
#include "data/database/post_dao.h"
#include "database_fixture.h"
#include "post_test_rows.h"

#include <QTest>

namespace quorvel::testing {
namespace {

using core::db::SqlCondition;

// Gives each test a database without posts. The helpers read whole rows back through general
// queries, so a check sees every stored column and not just what the method under test reports.
class PostDaoTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
  }

  PostDao& dao() { return db->postDao(); }

  template <typename Row>
  QList<Row> all() {
    // Reads the whole table without asking for an order, so the tests compare sizes or look at a
    // row only where one is left.
    return wait(dao().get<Row>());
  }

  // Empty when no post has this id. Tests that use the result without checking it have cached the
  // post before.
  std::optional<PostsTableData> post(const QString& id) {
    return wait(dao().getSingle<PostsTableData>(SqlCondition::equals(QStringLiteral("id"), id)));
  }

  // Works for any row type that has an id and keeps the order of the given list, so it can also
  // check the order in which rows were read.
  template <typename Row>
  static QStringList ids(const QList<Row>& rows) {
    QStringList list;
    for (const Row& row : rows) list.append(row.id);
    return list;
  }

  std::shared_ptr<AppDatabase> db;
};

TEST_F(PostDaoTest, UpsertChangesOnlyCarriedColumnsAndKeepsChildRows) {
  PostsTableCompanion full = postRow("p1", 10, "u1", "ch1");
  full.likeCount = qint64(7);
  wait(dao().upsertPost(full));
  wait(dao().replacePostImages("p1", {postImage("i1", "p1")}));
  wait(dao().addPostsToFeed("all", {"p1"}));

  // The owner, the channel and the like count are not given here, and columns that are not given
  // must keep their values: the likes stay at 7 and the owner stays u1.
  wait(dao().upsertPost(
      PostsTableCompanion{.id = "p1", .typeString = "post", .body = "edited", .createdAt = at(10)}));
  const auto row = post("p1");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->body, "edited");
  EXPECT_EQ(row->likeCount, 7);
  EXPECT_EQ(row->ownerId, std::optional<QString>("u1"));
  EXPECT_EQ(all<ImagesTableData>().size(), 1) << "an upsert never deletes, so nothing cascades";
  EXPECT_EQ(all<PostFeedIndexesTableData>().size(), 1);
}

TEST_F(PostDaoTest, FeedRowsAccumulateOnceAndClearByKey) {
  wait(dao().upsertPosts({postRow("p1", 10), postRow("p2", 20)}));
  wait(dao().addPostsToFeed("all", {"p1", "p2"}));
  wait(dao().addPostsToFeed("all", {"p1"}));
  // A post may be in several feeds, so this adds a row: "all" has p1 and p2, "other" has p1, three
  // in total.
  wait(dao().addPostsToFeed("other", {"p1"}));
  EXPECT_EQ(all<PostFeedIndexesTableData>().size(), 3) << "the same post in the same feed stays one row";

  wait(dao().clearFeed("all"));
  const auto left = all<PostFeedIndexesTableData>();
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left.first().feedKey, "other");
}

TEST_F(PostDaoTest, DeletingAPostRemovesItsFeedAndMediaRows) {
  wait(dao().upsertPosts({postRow("p1", 10), postRow("p2", 20)}));
  wait(dao().replacePostImages("p1", {postImage("i1", "p1")}));
  wait(dao().replacePostVideos("p1", {postVideo("v1", "p1")}));
  wait(dao().replacePostFiles("p1", {postFile("f1", "p1")}));
  wait(dao().replacePostAttachments("p1", {postAttachment("a1", "image", "i1", 0, "p1")}));
  // p2 gets an image and a feed row of its own, to show that deleting p1 takes nothing from
  // another post.
  wait(dao().replacePostImages("p2", {postImage("i2", "p2")}));
  wait(dao().addPostsToFeed("all", {"p1", "p2"}));

  // Names only the post; its images, videos, files, attachments and feed rows have to disappear
  // along with it.
  wait(dao().deletePostRow("p1"));
  EXPECT_EQ(ids(all<PostsTableData>()), QStringList({"p2"}));
  EXPECT_EQ(ids(all<ImagesTableData>()), QStringList({"i2"}));
  EXPECT_TRUE(all<VideosTableData>().isEmpty());
  EXPECT_TRUE(all<FilesTableData>().isEmpty());
  EXPECT_TRUE(all<AttachmentsTableData>().isEmpty());
  EXPECT_EQ(all<PostFeedIndexesTableData>().size(), 1);
  wait(dao().deletePostRow("no-such-post"));  // nothing to delete is no error
}

TEST_F(PostDaoTest, ReplacingMediaLeavesExactlyTheNewRowsOrTheOldOnFailure) {
  wait(dao().upsertPosts({postRow("p1", 10), postRow("p2", 20)}));
  wait(dao().replacePostImages("p1", {postImage("i1", "p1"), postImage("i2", "p1"), postImage("i3", "p1")}));
  wait(dao().replacePostImages("p2", {postImage("other", "p2")}));

  // i2 is in the old list and in the new one, so keeping its id must not clash with the earlier
  // row. The read order i4, i2 is that of the new list and not that of the ids.
  wait(dao().replacePostImages("p1", {postImage("i4", "p1"), postImage("i2", "p1")}));
  EXPECT_EQ(ids(wait(dao().getPostImages("p1"))), QStringList({"i4", "i2"}));
  EXPECT_EQ(ids(wait(dao().getPostImages("p2"))), QStringList({"other"})) << "other posts keep their media";

  // The second new row names a post that is not cached: the whole
  // replacement rolls back and the post keeps its rows.
  EXPECT_THROW(wait(dao().replacePostImages("p1", {postImage("i5", "p1"), postImage("i6", "missing")})),
               std::exception);
  EXPECT_EQ(ids(wait(dao().getPostImages("p1"))), QStringList({"i4", "i2"}));
}

// A full post from the server replaces every kind of its media, so media the
// server no longer lists stop showing, also when a list is now empty.
TEST_F(PostDaoTest, SavingAFullPostReplacesEachKindOfMediaEvenWithAnEmptyList) {
  wait(dao().upsertPost(postRow("p1", 10)));
  // The starting point for the cases below: two images, one video, one file and one attachment
  // that refers to the first image.
  const PostModel withMedia{
      .id = "p1",
      .createdAt = at(10),
      .images = {ImageModel{.id = "i1", .fileId = "f", .blurHash = "b"}, ImageModel{.id = "i2", .fileId = "f"}},
      .videos = {VideoModel{.id = "v1"}},
      .files = {FileModel{.id = "f1", .name = "a.pdf"}},
      .attachments = {AttachmentModel{.id = "a1", .attachmentType = "image", .attachmentId = "i1"}}};
  wait(dao().savePostMedia(withMedia));
  EXPECT_EQ(ids(wait(dao().getPostImages("p1"))), QStringList({"i1", "i2"}));

  struct Case {
    const char* name;
    PostModel post;
    int images, videos, files, attachments;
  };
  // The numbers are the images, videos, files and attachments left after the save. In the first
  // case the attachment stays although the image it refers to is gone, since each kind is replaced
  // by its own list alone.
  const QList<Case> cases{
      {"no images", withMedia.with(&PostModel::images, {}), 0, 1, 1, 1},
      {"no files", withMedia.with(&PostModel::files, {}), 2, 1, 0, 1},
      {"no media at all", PostModel{.id = "p1", .createdAt = at(10)}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Saves the full media again before each case, so that every case starts from 2, 1, 1, 1 and
    // not from what the case before it left.
    wait(dao().savePostMedia(withMedia));
    wait(dao().savePostMedia(c.post));
    EXPECT_EQ(wait(dao().getPostImages("p1")).size(), c.images) << c.name;
    EXPECT_EQ(wait(dao().getPostVideos("p1")).size(), c.videos) << c.name;
    EXPECT_EQ(wait(dao().getPostFiles("p1")).size(), c.files) << c.name;
    EXPECT_EQ(wait(dao().getPostAttachments("p1")).size(), c.attachments) << c.name;
  }
}

TEST_F(PostDaoTest, CountsTheCachedPostsOfAChannel) {
  EXPECT_EQ(wait(dao().countChannelPosts("ch1")), 0);
  // p3 is in another channel and p4 in none, so neither may be counted.
  wait(dao().upsertPosts({postRow("p1", 10, std::nullopt, "ch1"), postRow("p2", 20, std::nullopt, "ch1"),
                          postRow("p3", 30, std::nullopt, "ch2"), postRow("p4", 40)}));
  EXPECT_EQ(wait(dao().countChannelPosts("ch1")), 2);
}

TEST_F(PostDaoTest, ReactionsPinsAndViewedFlagsChangeOnlyTheirColumns) {
  // The pin time is taken from this clock, which stands still, so the test can compare it for
  // equality.
  core::FakeClock clock(QDateTime::fromSecsSinceEpoch(1700000000));
  core::ScopedClockOverride scope(clock);
  wait(dao().upsertPosts({postRow("p1", 10), postRow("p2", 20), postRow("p3", 30)}));

  // Each reaction has its own count and flag. The three different counts would reveal a value
  // written to the wrong column.
  wait(dao().updatePostPraiseState("p1", 3, true));
  wait(dao().updatePostPrayerState("p1", 4, true));
  wait(dao().updatePostLikeState("p1", 5, true));
  auto row = post("p1");
  EXPECT_EQ(std::tuple(row->praiseCount, row->isPraised, row->prayerCount, row->isPrayed, row->likeCount, row->isLiked),
            std::tuple(qint64(3), true, qint64(4), true, qint64(5), true));
  // Taking the like back changes its count and flag together and must leave the praises at 3.
  wait(dao().updatePostLikeState("p1", 4, false));
  row = post("p1");
  EXPECT_EQ(std::tuple(row->likeCount, row->isLiked, row->praiseCount), std::tuple(qint64(4), false, qint64(3)));
  EXPECT_EQ(row->body, "body of p1");

  wait(dao().setPostPinnedAtNow("p1"));
  EXPECT_EQ(post("p1")->pinnedAt, std::optional<QDateTime>(clock.now()));
  wait(dao().setPinnedAt("p1", std::nullopt));
  EXPECT_EQ(post("p1")->pinnedAt, std::nullopt);
  // Pins the post again, so that the clearing call below has a value to remove.
  wait(dao().setPinnedAt("p1", at(500)));
  EXPECT_EQ(post("p1")->pinnedAt, std::optional<QDateTime>(at(500)));
  wait(dao().clearPostPinnedAt("p1"));
  EXPECT_EQ(post("p1")->pinnedAt, std::nullopt);

  wait(dao().markPostViewedRow("p3"));
  // An id that is not cached must not keep the others in the list from being marked, and the empty
  // list on the next line must be accepted too.
  wait(dao().markPostRowsViewed({"p1", "p2", "unknown"}));
  wait(dao().markPostRowsViewed({}));
  // p3 was marked by the call for one post, p1 and p2 by the call for a list; both ways have to
  // set the flag.
  for (const auto& r : all<PostsTableData>()) EXPECT_TRUE(r.isViewed) << r.id.toStdString();

  wait(dao().updatePostPraiseState("unknown", 1, true));  // no row is no error
}

TEST_F(PostDaoTest, AViewedPostKeepsOneQueuedViewRow) {
  // No post is cached in this test: a view can be queued without one. The second view of the same
  // id replaces the first, so the time moves from 10 to 20 and the queue still has one row.
  wait(dao().insertViewRow({.id = "p1", .typeString = "post", .viewedAt = at(10), .meta = "{}"}));
  wait(dao().insertViewRow({.id = "p1", .typeString = "post", .viewedAt = at(20), .meta = "{}"}));
  const auto rows = all<ViewsTableData>();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first().viewedAt, at(20));
}

// Adds sample attachments to the post fixture. The picked ones are local files with a path and a
// size; the kept one already has an attachment id and needs no file. Their orders run on from 0 to
// 2.
class PendingPostTest : public PostDaoTest {
 protected:
  const QList<PendingAttachmentModel> picked{
      PendingAttachmentModel{.order = 0, .type = "image", .path = "/tmp/a.jpg", .size = 100},
      PendingAttachmentModel{.order = 1,
                             .type = "video",
                             .path = "/tmp/b.mp4",
                             .size = 700,
                             .thumbnailPath = "/tmp/videoThumb_1/thumbnail.jpg"}};
  const QList<AttachmentModel> kept{
      AttachmentModel{.id = "att-1", .attachmentType = "file", .attachmentId = "file-9", .order = 2}};

  // The id comes from the caller, and a higher one counts as newer for the watch on the latest
  // pending post. Without a post id the row stands for a new post, with one it belongs to an
  // existing post.
  PendingPostsTableCompanion pendingRow(qint64 id, std::optional<QString> postId = std::nullopt) {
    return {.id = id, .postId = postId, .type = "prayer", .body = "Pray", .channelId = "ch1",
            .options = QStringList{"share"}};
  }
};

TEST_F(PendingPostTest, WritesThePostWithPickedFilesThenKeptAttachments) {
  wait(dao().insertPendingPost(pendingRow(1000, "post-7"), picked, kept));

  const auto row = wait(dao().getPendingPost(1000));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->options, QStringList{"share"});
  const auto rows = wait(dao().getPendingAttachments(1000));
  ASSERT_EQ(rows.size(), 3);
  // The row ids rise in the order of writing, which puts the picked files before the kept
  // attachment.
  EXPECT_LT(rows[0].id, rows[1].id);
  EXPECT_LT(rows[1].id, rows[2].id);
  EXPECT_EQ(rows[0].path, "/tmp/a.jpg");
  EXPECT_EQ(rows[0].attachmentId, std::nullopt) << "a picked file has no attachment id";
  EXPECT_FALSE(rows[0].isUploaded);
  EXPECT_EQ(rows[1].thumbnailPath, std::optional<QString>("/tmp/videoThumb_1/thumbnail.jpg"));
  // A kept attachment is stored as already uploaded, with an empty path and size 0. The id stored
  // is its attachment id "file-9", not its own id "att-1".
  EXPECT_EQ(std::tuple(rows[2].path, rows[2].size, rows[2].isUploaded, rows[2].attachmentId, rows[2].type),
            std::tuple(QString(""), qint64(0), true, std::optional<QString>("file-9"), QString("file")));
  EXPECT_EQ(rows[2].name, std::nullopt);

  // The rows are split by their uploaded flag: the two picked files become pending attachments and
  // the kept one an ordinary attachment.
  const PendingPostModel model = pendingPostModelFromRows(*row, rows);
  EXPECT_EQ(model.pendingAttachments().size(), 2);
  EXPECT_EQ(model.pendingAttachments()[1].size(), 700);
  ASSERT_EQ(model.attachments().size(), 1);
  // The row holds a single id, so "file-9" comes back both as the id and as the attachment id, and
  // "att-1" is lost. The post id is filled in from the pending post.
  EXPECT_EQ(model.attachments().first(),
            (AttachmentModel{.id = "file-9", .attachmentType = "file", .attachmentId = "file-9", .order = 2,
                             .postId = "post-7"}));
}

TEST_F(PendingPostTest, AKeptAttachmentWithoutIdReadsEmptyIdsAndANewPostGivesNoPostId) {
  // The rows are built by hand, as insertPendingPost is not needed to reach this case: an uploaded
  // row without an attachment id, under a pending post without a post id.
  const PendingPostModel model = pendingPostModelFromRows(
      PendingPostsTableData{.id = 1, .type = "post", .body = "", .channelId = "ch1"},
      {PendingAttachmentsTableData{.id = 1, .pendingPostId = 1, .order = 0, .type = "image", .isUploaded = true}});
  ASSERT_EQ(model.attachments().size(), 1);
  EXPECT_EQ(model.attachments().first().id(), "");
  EXPECT_EQ(model.attachments().first().attachmentId(), "");
  EXPECT_EQ(model.attachments().first().postId(), "");
}

// The pending post and its attachment rows are one unit: a failed attachment
// row leaves no pending post behind for an upload to start on.
TEST_F(PendingPostTest, AFailedAttachmentRowLeavesNoPendingPost) {
  // Makes SQLite refuse just the rows of type "broken", so the failure comes in the middle of the
  // attachments. A TEMP trigger exists only on the connection that created it, which is why it is
  // set up through the database's own write call.
  wait(db->database().write([](core::db::WriteContext& context) {
    context.execute(QStringLiteral("CREATE TEMP TRIGGER reject_broken BEFORE INSERT ON pending_attachments "
                                   "WHEN NEW.type = 'broken' BEGIN SELECT RAISE(ABORT, 'rejected'); END"),
                    {}, {});
  }));
  QList<PendingAttachmentModel> files = picked;
  // Placed after the two picked files, which are acceptable, so the insert fails when part of the
  // work is already done and has to be undone.
  files.append(PendingAttachmentModel{.order = 3, .type = "broken", .path = "/tmp/c", .size = 1});
  EXPECT_THROW(wait(dao().insertPendingPost(pendingRow(2000), files, kept)), std::exception);
  EXPECT_EQ(wait(dao().getPendingPost(2000)), std::nullopt);
  EXPECT_TRUE(wait(dao().getPendingAttachments(2000)).isEmpty());
}

TEST_F(PendingPostTest, DeletingAllPendingPostsLeavesNoAttachmentRows) {
  wait(dao().insertPendingPost(pendingRow(1000), picked, kept));
  wait(dao().insertPendingPost(pendingRow(2000), picked, {}));
  // The first post has three attachment rows and the second has two; all five have to go with
  // their posts.
  wait(dao().deleteAllPendingPosts());
  EXPECT_TRUE(all<PendingPostsTableData>().isEmpty());
  EXPECT_TRUE(all<PendingAttachmentsTableData>().isEmpty());
}

TEST_F(PendingPostTest, TheNewestPendingPostIsWatchedWithAllItsAttachments) {
  Emissions<std::optional<PendingPostModel>> seen;
  auto subscription = dao().watchLatestPendingPostModel().listen(seen.onData(), seen.onError());
  // Lets the watch report the empty queue first, which the check on the first value below relies
  // on.
  drain(*db);
  wait(dao().insertPendingPost(pendingRow(1000), picked, {}));
  wait(dao().insertPendingPost(pendingRow(2000), picked, kept));
  // Waits for the second post instead of a number of emissions, since the test does not fix how
  // many arrive on the way.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !seen.values.isEmpty() && seen.values.last() && seen.values.last()->id() == 2000; }, 5000));
  EXPECT_EQ(seen.values.first(), std::nullopt);
  // Skips the first, empty value. Both posts were inserted with the same two picked files, so
  // every later value must show two, whichever post it is for. A post seen before its attachment
  // rows were written would show fewer.
  for (const auto& value : seen.values.mid(1)) {
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->pendingAttachments().size(), 2) << "never a pending post without its files";
  }
  ASSERT_TRUE(seen.values.last().has_value());
  EXPECT_EQ(seen.values.last()->id(), 2000);
  EXPECT_EQ(seen.values.last()->attachments().size(), 1);
}

}  // namespace
}  // namespace quorvel::testing
