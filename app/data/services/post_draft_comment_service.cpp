/*
 * Reads, saves and deletes a post's draft comment through the post DAO, adding only the step from
 * table row to plain text. Each method holds its own reference to the DAO during the wait, so it
 * can finish after the service is gone.
 */
#include "data/services/post_draft_comment_service.h"

#include "data/database/drift_database_provider.h"
#include "data/database/post_dao.h"

namespace quorvel {

const core::Provider<std::shared_ptr<PostDraftCommentService>> postDraftCommentServiceProvider(
    QStringLiteral("postDraftCommentServiceProvider"),
    [](const core::Ref& ref) { return std::make_shared<PostDraftCommentService>(ref.watch(postDaoProvider)); });

QCoro::Task<std::optional<QString>> PostDraftCommentService::getDraft(QString postId) {
  std::shared_ptr<PostDao> posts = posts_;
  auto task = posts->getDraftComment(std::move(postId));
  const std::optional<PostDraftCommentsTableData> row = co_await std::move(task);
  if (!row) co_return std::nullopt;
  co_return row->comment;
}

QCoro::Task<void> PostDraftCommentService::saveDraft(QString postId, QString text) {
  std::shared_ptr<PostDao> posts = posts_;
  // The text is passed on unchanged, an empty one included, so that case is decided in the DAO.
  auto task = posts->saveDraftComment(std::move(postId), std::move(text));
  co_await std::move(task);
}

QCoro::Task<void> PostDraftCommentService::deleteDraft(QString postId) {
  std::shared_ptr<PostDao> posts = posts_;
  auto task = posts->deleteDraftComment(std::move(postId));
  co_await std::move(task);
}

}  // namespace quorvel
