/*
 * Joins the comment API, the comment cache and analytics. The calls that change a comment await
 * the server first and touch the cache only afterwards, so a failed request or an answer that
 * cannot be decoded leaves the cached rows as they were. Views read through watchComments, which
 * draws on the cache alone, so a change reaches them by being stored. Analytics events are started
 * on the side and not awaited. Each coroutine copies the repository pointers it needs, which keeps
 * them valid across its awaits.
 */
#include "data/services/comment_service.h"

#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "data/api/response_body.h"

namespace quorvel {

const core::Provider<std::shared_ptr<CommentService>> commentServiceProvider(
    QStringLiteral("commentServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<CommentService>(ref.watch(commentRemoteRepositoryProvider),
                                              ref.watch(commentOfflineRepositoryProvider),
                                              ref.watch(analyticsServiceProvider));
    });

CommentService::CommentService(std::shared_ptr<CommentRemoteRepository> remote,
                               std::shared_ptr<CommentOfflineRepository> offline,
                               std::shared_ptr<AnalyticsService> analytics)
    : remote_(std::move(remote)), offline_(std::move(offline)), analytics_(std::move(analytics)) {}

// The logging task is handed to unawaited with a text that names the event for a failure, so the
// comment operation does not wait for it. Without an analytics service nothing is logged.
void CommentService::log(const QString& event, const QString& description, const QString& postId,
                         const QString& commentId) const {
  if (!analytics_) return;
  core::unawaited(analytics_->logEvent(event, description,
                                       QJsonObject{{QStringLiteral("post_id"), postId},
                                                   {QStringLiteral("comment_id"), commentId}}),
                  QStringLiteral("Analytics ") + event + QStringLiteral(" failed: "));
}

QCoro::Task<Cursor<CommentModel>> CommentService::fetchComments(QString postId) {
  std::shared_ptr<CommentRemoteRepository> remote = remote_;
  std::shared_ptr<CommentOfflineRepository> offline = offline_;
  QJsonObject body;
  // Only the request is inside the try block. A RequestError ends in the error page before the
  // cache is reached, so rows cached earlier stay; a malformed body or a failed store is thrown to
  // the caller.
  try {
    auto request = remote->fetchComments(postId);
    body = co_await std::move(request);
  } catch (const core::RequestError&) {
    co_return Cursor<CommentModel>{.hasError = true};
  }
  QList<CommentModel> comments = readEach<CommentModel>(dataObjects(body, "GET /api/posts/{id}/comments"),
                                                        [](const QJsonObject& o) { return CommentModel::fromJson(o); });
  // The post id is set on the stored rows only; the items returned below keep the postId that
  // their JSON gave them.
  auto store = offline->replacePostComments(comments, postId);
  co_await std::move(store);
  co_return Cursor<CommentModel>{.items = comments};
}

QCoro::Task<CommentModel> CommentService::createComment(QString body, QStringList mentionIds, QString postId) {
  std::shared_ptr<CommentRemoteRepository> remote = remote_;
  std::shared_ptr<CommentOfflineRepository> offline = offline_;
  auto request = remote->createComment(postId, body, mentionIds);
  const QJsonObject answer = co_await std::move(request);
  const CommentModel comment = CommentModel::fromJson(dataObject(answer, "POST /api/posts/{id}/comments"));
  // Logged once the answer is decoded but before the cache is written, so the event goes out even
  // when storing fails.
  log(QStringLiteral("COMMENT_CREATE"), QStringLiteral("commented on the post"), postId, comment.id());
  auto store = offline->saveComment(comment, postId);
  co_await std::move(store);
  // The count is a separate step after the save and not part of its transaction. If the save
  // throws, the count is not raised.
  auto count = offline->incrementCommentCount(postId);
  co_await std::move(count);
  // saveComment set the post id on its own copy, so the returned comment needs it set again.
  co_return comment.with(&CommentModel::postId, std::optional<QString>(postId));
}

QCoro::Task<CommentModel> CommentService::updateComment(QString body, QString commentId, QStringList mentionIds,
                                                        QString postId) {
  std::shared_ptr<CommentRemoteRepository> remote = remote_;
  std::shared_ptr<CommentOfflineRepository> offline = offline_;
  auto request = remote->updateComment(commentId, body, mentionIds);
  const QJsonObject answer = co_await std::move(request);
  const CommentModel comment = CommentModel::fromJson(dataObject(answer, "PUT /api/comments/{id}"));
  log(QStringLiteral("COMMENT_UPDATE"), QStringLiteral("edited a comment"), postId, comment.id());
  // A comment without a post keeps the post its row has.
  auto store = offline->saveComment(comment, postId.isEmpty() ? std::nullopt : std::optional<QString>(postId));
  co_await std::move(store);
  // This is the server's answer as decoded: the post id given to the row above is not added to it.
  co_return comment;
}

QCoro::Task<void> CommentService::deleteComment(QString commentId) {
  std::shared_ptr<CommentRemoteRepository> remote = remote_;
  std::shared_ptr<CommentOfflineRepository> offline = offline_;
  auto request = remote->deleteComment(commentId);
  // If the request throws, the coroutine ends here and the cached row stays, so the comment
  // remains visible and the call can be repeated.
  co_await std::move(request);
  auto remove = offline->deleteComment(commentId);
  co_await std::move(remove);
}

QCoro::Task<CommentModel> CommentService::likeComment(QString commentId, QString postId) {
  std::shared_ptr<CommentRemoteRepository> remote = remote_;
  std::shared_ptr<CommentOfflineRepository> offline = offline_;
  // Logged before the request, unlike creating and updating, so the event marks the attempt and a
  // like that fails is logged too.
  log(QStringLiteral("COMMENT_LIKE"), QStringLiteral("liked the comment"), postId, commentId);
  auto request = remote->likeComment(commentId);
  const QJsonObject answer = co_await std::move(request);
  const CommentModel comment = CommentModel::fromJson(dataObject(answer, "POST /api/comments/{id}/likes"));
  // An empty post id becomes nullopt; passed on as it is, it would overwrite the comment's postId
  // with an empty text.
  auto store = offline->saveComment(comment, postId.isEmpty() ? std::nullopt : std::optional<QString>(postId));
  co_await std::move(store);
  co_return comment;
}

QCoro::Task<CommentModel> CommentService::unlikeComment(QString commentId) {
  std::shared_ptr<CommentRemoteRepository> remote = remote_;
  std::shared_ptr<CommentOfflineRepository> offline = offline_;
  auto request = remote->unlikeComment(commentId);
  const QJsonObject answer = co_await std::move(request);
  const CommentModel comment = CommentModel::fromJson(dataObject(answer, "DELETE /api/comments/{id}/likes"));
  // The whole comment from the answer is stored, not just its like state, so other fields that
  // changed on the server are refreshed as well. No analytics event goes with an unlike.
  auto store = offline->saveComment(comment, std::nullopt);
  co_await std::move(store);
  co_return comment;
}

// Makes no request of its own: until fetchComments has run for the post, the stream can show only
// what was cached before.
core::Stream<QList<CommentModel>> CommentService::watchComments(const QString& postId) const {
  return offline_->watchComments(postId);
}

}  // namespace quorvel
