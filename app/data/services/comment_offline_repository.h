#pragma once

#include "core/db/write_context.h"
#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "data/models/comment_model.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quorvel {

class PostDao;

// The comment cache: comment rows with their owners and the owners'
// pictures, the post's comment count, and the watched comments of a post.
class CommentOfflineRepository {
 public:
  explicit CommentOfflineRepository(std::shared_ptr<PostDao> posts) : posts_(std::move(posts)) {}

  // One comment, given the post id when there is one (else the row keeps the
  // post it has), with its owner and the owner's picture, in one transaction.
  QCoro::Task<void> saveComment(CommentModel comment, std::optional<QString> postId);
  // The whole list of a post as the server gave it, in one transaction: every
  // comment given the post id and written, then each owner and picture in
  // list order; the post's cached comments missing from the list are removed.
  QCoro::Task<void> replacePostComments(QList<CommentModel> comments, QString postId);
  QCoro::Task<void> deleteComment(QString commentId);
  // The post's cached comment count raised by one.
  QCoro::Task<void> incrementCommentCount(QString postId);
  // Oldest first, owners with their cached pictures.
  core::Stream<QList<CommentModel>> watchComments(const QString& postId) const;

  static void storeComment(core::db::WriteContext& context, const CommentModel& comment);
  static void storeOwner(core::db::WriteContext& context, const CommentModel& comment);

 private:
  std::shared_ptr<PostDao> posts_;
};

extern const core::Provider<std::shared_ptr<CommentOfflineRepository>> commentOfflineRepositoryProvider;

}  // namespace quorvel
