// Cached comments, their conversion to models and the comment drafts.
#include "core/async/fake_clock.h"
#include "data/database/comment_conversions.h"
#include "data/database/post_dao.h"
#include "database_fixture.h"
#include "post_test_rows.h"

#include <QTest>

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

// Builds a comment row with plain values; only the id, the date and the post vary. Passing no date
// stores NULL, which stands for a comment whose creation time is unknown.
CommentsTableCompanion commentRow(const QString& id, std::optional<qint64> createdAt, const QString& postId = "p1") {
  return CommentsTableCompanion{.id = id,
                                .body = QStringLiteral("text of ") + id,
                                .postId = postId,
                                .createdAt = createdAt ? std::optional<QDateTime>(at(*createdAt)) : std::nullopt,
                                .isUpdated = false,
                                .isEditable = false,
                                .isDeleted = false,
                                .isLiked = false,
                                .likeCount = qint64(0)};
}

// Opens a database for each test. Comments and their drafts are both reached through the post DAO,
// and CommentListTest below builds on this class.
class CommentDaoTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
  }

  PostDao& dao() { return db->postDao(); }

  std::shared_ptr<AppDatabase> db;
};

TEST_F(CommentDaoTest, CommentsOfAPostAreListedOldestFirstWithUndatedOnesFirst) {
  // The rows go in out of order, so the result cannot simply echo the insertion. The comment of p2
  // has the early date 50 and would stand ahead of "early" if the list did not filter by post. No
  // post row is stored for either id: comments can be cached before their post.
  wait(dao().upsertComments({commentRow("late", 300), commentRow("early", 100), commentRow("undated", std::nullopt),
                             commentRow("elsewhere", 50, "p2")}));
  Emissions<QList<CommentsTableData>> seen;
  auto subscription = dao().watchPostComments("p1").listen(seen.onData());
  drain(*db);
  ASSERT_EQ(seen.values.size(), 1);
  QStringList ids;
  for (const auto& row : seen.values.first()) ids.append(row.id);
  // A NULL date sorts ahead of the dated rows, and then 100 comes before 300.
  EXPECT_EQ(ids, QStringList({"undated", "early", "late"}));

  wait(dao().deleteComment("early"));
  drain(*db);
  // One deletion gives exactly one further emission.
  ASSERT_EQ(seen.values.size(), 2);
  EXPECT_EQ(seen.values.last().size(), 2);
}

TEST_F(CommentDaoTest, CommentCountGrowsInOneStatementAndAMissingPostIsNoError) {
  wait(dao().upsertPost(postRow("p1", 10)));
  Emissions<QList<PostsTableData>> posts;
  auto subscription = dao().watch<PostsTableData>().listen(posts.onData());
  drain(*db);

  wait(dao().incrementCommentCount("p1"));
  wait(dao().incrementCommentCount("p1"));
  EXPECT_EQ(wait(dao().get<PostsTableData>()).first().commentCount, 2);

  wait(dao().incrementCommentCount("not-cached"));
  drain(*db);
  // The four emissions are the first read, one for each of the two increments, and one for the
  // post that is not cached.
  EXPECT_EQ(posts.values.size(), 4) << "the posts watchers hear of every increment, also of a missing post";
  // Counting a comment for an unknown post must not create a row for it.
  EXPECT_EQ(wait(dao().get<PostsTableData>()).size(), 1);
}

TEST_F(CommentDaoTest, DraftsAreStoredAsTypedAndAnEmptyTextDeletesThem) {
  EXPECT_EQ(wait(dao().getDraftComment("p1")), std::nullopt);
  wait(dao().saveDraftComment("p1", "Hello"));
  // The second save for p1 replaces the first instead of adding a row.
  wait(dao().saveDraftComment("p1", "Hello @u1"));
  wait(dao().saveDraftComment("p2", " "));
  EXPECT_EQ(wait(dao().getDraftComment("p1"))->comment, "Hello @u1") << "one draft per post";
  EXPECT_EQ(wait(dao().getDraftComment("p2"))->comment, " ") << "a blank is a draft";

  wait(dao().saveDraftComment("p1", ""));
  EXPECT_EQ(wait(dao().getDraftComment("p1")), std::nullopt);
  wait(dao().deleteDraftComment("p2"));
  EXPECT_EQ(wait(dao().getDraftComment("p2")), std::nullopt);
  wait(dao().deleteDraftComment("p2"));  // deleting what is gone is no error
  // Saving empty text where no draft exists neither fails nor leaves an empty row.
  wait(dao().saveDraftComment("p3", ""));
  EXPECT_EQ(wait(dao().getDraftComment("p3")), std::nullopt);
}

TEST(CommentConversions, RowToModelKeepsStoredNullsWhereTheModelDoes) {
  // The body, the owner's name and the mentions are left NULL here, to show how the model treats
  // each of them.
  CommentsTableData row{.id = "c1", .isUpdated = true, .likeCount = 3, .ownerId = "u1"};
  CommentModel comment = commentModelFromRow(row);
  EXPECT_EQ(comment.body(), "") << "a NULL body reads as empty text";
  ASSERT_TRUE(comment.owner().has_value());
  EXPECT_EQ(comment.owner()->fullName(), "") << "the owner gets an empty name";
  EXPECT_EQ(comment.ownerFullName(), std::nullopt) << "while the comment keeps the stored NULL";
  EXPECT_TRUE(comment.isUpdated());
  EXPECT_EQ(comment.likeCount(), 3);
  EXPECT_TRUE(comment.mentions().isEmpty());

  // The owner hangs on the owner id alone: without it the model has no owner object.
  row.ownerId.reset();
  // An empty string counts as no mentions, just like NULL, and is not handed on as broken JSON.
  row.mentionsJson = "";
  EXPECT_FALSE(commentModelFromRow(row).owner().has_value());
  EXPECT_TRUE(commentModelFromRow(row).mentions().isEmpty());

  // The four inputs fail in different ways: text that is not JSON, an object in place of the
  // array, an entry that is not an object, and an entry without an id. Each one must throw;
  // dropping the bad mention silently would not do.
  for (const char* broken : {"not json", "{\"id\": \"u2\"}", "[\"u2\"]", "[{\"full_name\": \"No id\"}]"}) {
    row.mentionsJson = QString::fromUtf8(broken);
    EXPECT_THROW(commentModelFromRow(row), std::exception) << broken;
  }
}

TEST(CommentConversions, MentionsRoundTripThroughTheRowWithoutPictures) {
  const CommentModel comment{
      .id = "c1",
      .body = "Thanks @u2",
      .createdAt = at(100),
      .mentions = {MentionModel{.id = "u2", .fullName = "Bea Lu", .country = "PE",
                                .profilePicture = ImageModel{.id = "pic"}}}};
  const CommentsTableCompanion row = toCommentsCompanion(comment);
  // An absent column differs from a NULL one: an upsert leaves the first untouched and overwrites
  // the second.
  EXPECT_FALSE(row.postId.present()) << "no post id, so the stored one is kept";
  ASSERT_TRUE(row.mentionsJson.present());
  // The keys are in alphabetical order because QJsonObject sorts them. The picture set above has
  // no key here, so it is lost when the comment is read back.
  EXPECT_EQ(*row.mentionsJson.value(), R"([{"country":"PE","full_name":"Bea Lu","id":"u2"}])");

  const CommentsTableCompanion noMentions = toCommentsCompanion(comment.with(&CommentModel::mentions, {}));
  // No mentions are stored as NULL, not as an empty JSON array.
  EXPECT_TRUE(noMentions.mentionsJson.isNull());
  EXPECT_TRUE(toCommentsCompanion(comment.with(&CommentModel::postId, QString("p1"))).postId.present());
}

// Adds a clock that moves only when a test advances it, for the comment lists that are delivered
// after a delay.
class CommentListTest : public CommentDaoTest {
 protected:
  core::FakeClock clock;
  // Must stay below `clock`, which it refers to: members are built in order of declaration and
  // destroyed in reverse. As a member it is also active before SetUp() opens the database.
  core::ScopedClockOverride scope{clock};
};

TEST_F(CommentListTest, CommentsComeWithMentionsAndTheirOwnersPictures) {
  // The owner object repeats the separate owner fields exactly, because reading the row back
  // rebuilds it from them. It has a picture id but no picture, as no such image is stored yet.
  // Without these matches the comparison with the stored comment below would fail.
  const CommentModel fromServer{
      .id = "c1",
      .body = "Thanks @u2",
      .postId = "p1",
      .createdAt = at(100),
      .ownerId = "u1",
      .ownerFullName = "Ada",
      .ownerProfilePictureId = "pic-1",
      .owner = ConnectionModel{.id = "u1", .fullName = "Ada", .profilePictureId = "pic-1"},
      .mentions = {MentionModel{.id = "u2", .fullName = "Bea", .country = "PE"}}};
  wait(dao().upsertCommentRow(toCommentsCompanion(fromServer)));
  wait(dao().upsertCommentRow(commentRow("c2", 200)));

  Emissions<QList<CommentModel>> lists;
  auto subscription = dao().watchPostCommentModels("p1").listen(lists.onData(), lists.onError());
  drain(*db);
  // Draining alone does not bring the list: time has to pass on the fake clock first. The wait
  // that follows then gives the event loop a chance to deliver it.
  clock.advance(50ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return lists.values.size() == 1; }, 5000));
  ASSERT_EQ(lists.values.first().size(), 2);
  EXPECT_EQ(lists.values.first().first(), fromServer) << "read back as it was written";

  // The owner's picture cached later: the list follows with it.
  wait(dao().insertOrUpdate(looseImage("pic-1")));
  drain(*db);
  clock.advance(50ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return lists.values.size() == 2; }, 5000));
  const auto& owner = lists.values.last().first().owner();
  ASSERT_TRUE(owner && owner->profilePicture());
  EXPECT_EQ(owner->profilePicture()->id(), "pic-1");
  // Mentions are stored without pictures, so none appears here even after an image has been
  // cached.
  EXPECT_EQ(lists.values.last().first().mentions().first().profilePicture(), std::nullopt);
  EXPECT_TRUE(lists.errors.isEmpty());
}

TEST_F(CommentListTest, StoredMentionsThatAreNotJsonFailTheList) {
  CommentsTableCompanion broken = commentRow("c1", 100);
  // The write takes any text for this column; the broken JSON shows only when the row is turned
  // into a model.
  broken.mentionsJson = QString("[oops");
  wait(dao().upsertCommentRow(broken));
  Emissions<QList<CommentModel>> lists;
  auto subscription = dao().watchPostCommentModels("p1").listen(lists.onData(), lists.onError());
  drain(*db);
  clock.advance(50ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lists.errors.isEmpty(); }, 5000));
  // The whole list fails and is reported as an error. No list with the bad comment left out is
  // delivered.
  EXPECT_TRUE(lists.values.isEmpty());
}

}  // namespace
}  // namespace quorvel::testing
