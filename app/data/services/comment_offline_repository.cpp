/*
 * Writes comments and their owners to the local database and hands out the watched list of a post.
 * Saving one comment and replacing a whole list both run inside a transaction of the post DAO and
 * share storeOwner, so comments and owners are committed together or not at all. Deleting,
 * counting and watching are passed on to the same DAO.
 */
#include "data/services/comment_offline_repository.h"

#include "core/db/table_statements.h"
#include "data/database/comment_conversions.h"
#include "data/database/drift_database_provider.h"
#include "data/database/image_row_conversions.h"
#include "data/database/post_conversions.h"
#include "data/database/post_dao.h"
#include "data/database/user_profile_dao.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quorvel {

using core::db::WriteContext;

const core::Provider<std::shared_ptr<CommentOfflineRepository>> commentOfflineRepositoryProvider(
    QStringLiteral("commentOfflineRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<CommentOfflineRepository>(ref.watch(postDaoProvider)); });

// Writes the connection before the picture, which refers to it by owner id. A comment without an
// owner writes nothing, and an owner without a picture gets no image write.
void CommentOfflineRepository::storeOwner(WriteContext& context, const CommentModel& comment) {
  const std::optional<ConnectionModel>& owner = comment.owner();
  if (!owner) return;
  UserProfileDao::upsertConnection(context, toConnectionsCompanion(*owner));
  if (owner->profilePicture()) {
    UserProfileDao::insertImage(
        context, toImagesCompanion(*owner->profilePicture(), ImageOwner{ImageOwnerKind::connection, owner->id()}));
  }
}

void CommentOfflineRepository::storeComment(WriteContext& context, const CommentModel& comment) {
  core::db::TableStatements::insertOrUpdate(context, toCommentsCompanion(comment));
  storeOwner(context, comment);
}

QCoro::Task<void> CommentOfflineRepository::saveComment(CommentModel comment, std::optional<QString> postId) {
  // Only a given id replaces the comment's own; with nullopt the comment goes on with the postId
  // it came with.
  if (postId) comment = comment.with(&CommentModel::postId, postId);
  auto task = posts_->transaction([comment = std::move(comment)](WriteContext& context) {
    storeComment(context, comment);
  });
  co_await std::move(task);
}

QCoro::Task<void> CommentOfflineRepository::replacePostComments(QList<CommentModel> comments, QString postId) {
  auto task = posts_->transaction([comments = std::move(comments), postId = std::move(postId)](WriteContext& context) {
    QList<CommentsTableCompanion> rows;
    QJsonArray kept;
    rows.reserve(comments.size());
    for (const CommentModel& comment : comments) {
      rows.append(toCommentsCompanion(comment.with(&CommentModel::postId, std::optional<QString>(postId))));
      kept.append(comment.id());
    }
    // The kept ids are bound as one JSON array that json_each unpacks, so the statement has two
    // parameters however long the list is. With a, b and c cached and b and d in the list, a and c
    // are deleted here, then the upsert below refreshes b and adds d. An empty list binds [],
    // which excludes no id, so every cached comment of the post goes.
    context.execute(QStringLiteral("DELETE FROM comments WHERE post_id = ?1 AND id NOT IN "
                                   "(SELECT value FROM json_each(?2))"),
                    {postId, QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact))},
                    {core::db::TableUpdate{QStringLiteral("comments"), core::db::UpdateKind::Delete}});
    core::db::TableStatements::insertOrUpdateAll(context, rows);
    for (const CommentModel& comment : comments) storeOwner(context, comment);
  });
  co_await std::move(task);
}

QCoro::Task<void> CommentOfflineRepository::deleteComment(QString commentId) {
  // The local pointer lives in the coroutine frame and keeps the DAO alive across the await, even
  // if this repository is released meanwhile.
  std::shared_ptr<PostDao> posts = posts_;
  auto task = posts->deleteComment(std::move(commentId));
  co_await std::move(task);
}

QCoro::Task<void> CommentOfflineRepository::incrementCommentCount(QString postId) {
  std::shared_ptr<PostDao> posts = posts_;
  auto task = posts->incrementCommentCount(std::move(postId));
  co_await std::move(task);
}

core::Stream<QList<CommentModel>> CommentOfflineRepository::watchComments(const QString& postId) const {
  return posts_->watchPostCommentModels(postId);
}

}  // namespace quorvel
