// Comments over the encrypted cache and the local backend: a load stores
// the server's list under the post (and drops what the server no longer
// has, in the same write), a new comment adds exactly one to the post's
// count and a deletion leaves it, an unlike answer without a post keeps the
// row under its post, mentions are searched with the query's "@" dropped,
// and drafts live per post until emptied.

#include "../feed/feed_fixture.h"

#include "data/database/comment_conversions.h"
#include "data/services/comment_service.h"
#include "data/services/mention_service.h"
#include "data/services/post_draft_comment_service.h"
#include "data/services/post_service.h"
#include "devserver/comments_routes.h"

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;

// Runs the comment, mention and draft services against a scripted backend and compares three
// views: what a service returns, what the cache holds and what the server was asked. SetUp signs
// requests in as this user, picks a post with comments and caches it, and the tests work on that
// post. The comment store is shared with the backend's routes, so a test can change the server's
// side directly and let the next load find out.
const QJsonObject kAda{{QStringLiteral("id"), QStringLiteral("0190a0b0-0000-7000-8000-000000000001")},
                       {QStringLiteral("full_name"), QStringLiteral("Ada Lovelace")}};

class Comments : public FeedFixture {
 protected:
  void SetUp() override {
    FeedFixture::SetUp();
    comments = std::make_shared<devserver::CommentStore>(*store, kAda);
    // A request with a bearer token acts as Ada; the empty object stands for nobody signed in.
    devserver::installCommentRoutes(server, store, comments, [](const devserver::HttpRequest& request) {
      return request.header("Authorization").startsWith("Bearer ") ? kAda : QJsonObject();
    });
    // A post with several comments, cached.
    for (const QJsonObject& json : store->posts()) {
      // With at least four comments, rows remain after a test removes one.
      if (json.value(QStringLiteral("comment_count")).toInt() >= 4) {
        postId = json.value(QStringLiteral("id")).toString();
        break;
      }
    }
    ASSERT_FALSE(postId.isEmpty());
    // The post's own row must be in the cache before a test reads its comment count from there.
    wait(keep(postServiceProvider)->fetchPostById(postId));
  }

  // Reads the cache only, never the server, and only rows filed under this post.
  QList<CommentsTableData> rows() {
    return wait(posts()->get<CommentsTableData>(core::db::SqlCondition::equals(QStringLiteral("post_id"), postId),
                                                 {core::db::OrderingTerm{QStringLiteral("created_at"), false}}));
  }
  // The result is dereferenced unchecked, so the post must already be cached, as SetUp sees to.
  qint64 commentCount() {
    return wait(posts()->getSingle<PostsTableData>(core::db::SqlCondition::equals(QStringLiteral("id"), postId)))
        ->commentCount;
  }
  QString commentsPath() const { return QStringLiteral("/api/posts/") + postId + QStringLiteral("/comments"); }

  std::shared_ptr<devserver::CommentStore> comments;
  QString postId;
};

TEST_F(Comments, ALoadReplacesThePostsCachedCommentsWithTheServersList) {
  auto service = keep(commentServiceProvider);
  const Cursor<CommentModel> page = wait(service->fetchComments(postId));
  EXPECT_FALSE(page.hasError());
  // A copy taken before the removal below, so the later checks can count on its size less one.
  const QList<QJsonObject> seeded = comments->commentsOf(postId);
  ASSERT_EQ(rows().size(), seeded.size());
  EXPECT_EQ(rows().first().id, seeded.first().value(QStringLiteral("id")).toString());

  // Deleted elsewhere: the next load drops it; another post's rows stay.
  const QString gone = seeded.first().value(QStringLiteral("id")).toString();
  // Written straight to the cache, since the backend knows no such comment. A load that cleared
  // more than its own post's rows would take this one too.
  wait(posts()->upsertCommentRow(toCommentsCompanion(CommentModel{
      .id = QStringLiteral("elsewhere"), .postId = std::optional<QString>(QStringLiteral("other-post"))})));
  comments->removeComment(gone);
  wait(service->fetchComments(postId));
  QStringList ids;
  for (const auto& row : rows()) ids << row.id;
  EXPECT_FALSE(ids.contains(gone));
  EXPECT_EQ(ids.size(), seeded.size() - 1);
  EXPECT_TRUE(wait(posts()->getSingle<CommentsTableData>(
                       core::db::SqlCondition::equals(QStringLiteral("id"), QStringLiteral("elsewhere"))))
                  .has_value());

  // A failed load changes nothing and says so.
  server.script("GET", commentsPath(), ScriptedAnswer::status(500));
  // A failed load is returned as a cursor with its error set, not thrown, unlike a failed
  // createComment.
  const Cursor<CommentModel> failed = wait(service->fetchComments(postId));
  EXPECT_TRUE(failed.hasError());
  EXPECT_TRUE(failed.items().isEmpty());
  EXPECT_EQ(rows().size(), seeded.size() - 1);
}

TEST_F(Comments, CreatingAddsOneToTheCountAndDeletingLeavesIt) {
  auto service = keep(commentServiceProvider);
  const qint64 before = commentCount();
  const QString mentioned = comments->mentionable(QStringLiteral("Grace")).first().value(QStringLiteral("id")).toString();
  const CommentModel created = wait(service->createComment(QStringLiteral("Amen @") + mentioned, {mentioned}, postId));
  EXPECT_EQ(commentCount(), before + 1);
  const QJsonObject sent = server.requestLog().matching("POST", commentsPath()).last().jsonObject();
  EXPECT_EQ(sent.value(QStringLiteral("mentions")).toArray(), QJsonArray{mentioned});
  ASSERT_EQ(created.mentions().size(), 1);
  EXPECT_TRUE(created.isEditable());

  wait(service->deleteComment(created.id()));
  EXPECT_EQ(commentCount(), before + 1) << "the server's count comes with the next fetch of the post";
  // The cached row does go at once; only the count stays behind.
  for (const auto& row : rows()) EXPECT_NE(row.id, created.id());

  // A refused comment stores nothing.
  server.script("POST", commentsPath(), ScriptedAnswer::status(500));
  EXPECT_ANY_THROW(wait(service->createComment(QStringLiteral("again"), {}, postId)));
  // Still one above the start: the first comment added it, and neither the deletion nor the
  // refused comment moved it.
  EXPECT_EQ(commentCount(), before + 1);
}

TEST_F(Comments, AnUnlikeAnswerWithoutAPostKeepsTheRowUnderItsPost) {
  auto service = keep(commentServiceProvider);
  wait(service->fetchComments(postId));
  const CommentsTableData first = rows().first();
  // The seeded comment may be liked or not, so both cases are handled. Two toggles lead back to
  // the start: not liked goes to liked and back, liked goes to not liked and back. The last unlike
  // then ends on not liked either way.
  const CommentModel liked = first.isLiked ? wait(service->unlikeComment(first.id))
                                           : wait(service->likeComment(first.id, postId));
  const CommentModel back = liked.isLiked() ? wait(service->unlikeComment(first.id))
                                            : wait(service->likeComment(first.id, postId));
  Q_UNUSED(back);
  const CommentModel unliked = wait(service->unlikeComment(first.id));
  EXPECT_FALSE(unliked.postId().has_value()) << "the server leaves the post out";
  // Looked up by its own id because rows() filters by post: a row that had lost its post would
  // merely be absent there, while here the lost post would show.
  const auto row = wait(posts()->getSingle<CommentsTableData>(core::db::SqlCondition::equals(QStringLiteral("id"), first.id)));
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->postId, postId);
  EXPECT_FALSE(row->isLiked);
}

TEST_F(Comments, MentionSearchesDropTheAtAndAskAlsoWithAnEmptyQuery) {
  auto mentions = keep(mentionServiceProvider);
  // A lone "@" leaves an empty query, which is still sent and brings back everybody who can be
  // mentioned.
  const QList<MentionModel> everyone = wait(mentions->searchMentions(QStringLiteral("@")));
  EXPECT_EQ(everyone.size(), comments->mentionable(QString()).size());
  // The log's last request shows that the server was really asked, and with nothing left of the
  // "@".
  EXPECT_EQ(server.requestLog().last().queryItem(QStringLiteral("q")), QString());
  const QList<MentionModel> found = wait(mentions->searchMentions(QStringLiteral("@gr")));
  EXPECT_EQ(server.requestLog().last().queryItem(QStringLiteral("q")), QStringLiteral("gr"));
  // Without a result the loop below would pass without checking anybody.
  ASSERT_FALSE(found.isEmpty());
  for (const MentionModel& person : found) EXPECT_TRUE(person.fullName().contains(QStringLiteral("gr"), Qt::CaseInsensitive));
}

TEST_F(Comments, ADraftLivesPerPostUntilItsTextIsEmptied) {
  auto drafts = keep(postDraftCommentServiceProvider);
  wait(drafts->saveDraft(postId, QStringLiteral("half a thought")));
  // A second draft under another post, to show that emptying the first doesn't reach it.
  wait(drafts->saveDraft(QStringLiteral("other"), QStringLiteral("elsewhere")));
  EXPECT_EQ(wait(drafts->getDraft(postId)), std::optional<QString>(QStringLiteral("half a thought")));
  wait(drafts->saveDraft(postId, QString()));
  // Saving empty text removes the draft: the answer is no value, not an empty string.
  EXPECT_EQ(wait(drafts->getDraft(postId)), std::nullopt);
  EXPECT_EQ(wait(drafts->getDraft(QStringLiteral("other"))), std::optional<QString>(QStringLiteral("elsewhere")));
}

}  // namespace
}  // namespace quorvel::testing
