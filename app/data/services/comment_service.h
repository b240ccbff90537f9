#pragma once

#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "data/models/comment_model.h"
#include "data/models/cursor.h"
#include "data/services/analytics_service.h"
#include "data/services/comment_offline_repository.h"
#include "data/services/comment_remote_repository.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>

namespace quorvel {

// Comments of posts: the server is asked first and the cache changes only
// with its answer; the views follow the cache.
class CommentService {
 public:
  CommentService(std::shared_ptr<CommentRemoteRepository> remote, std::shared_ptr<CommentOfflineRepository> offline,
                 std::shared_ptr<AnalyticsService> analytics);

  // All comments of a post, stored under it (the post's cached comments that
  // the server no longer lists go). A failed request gives a page with the
  // error flag and no items; any other failure is thrown.
  QCoro::Task<Cursor<CommentModel>> fetchComments(QString postId);
  // The new comment stored under the post, whose cached comment count grows
  // by one. A failed request stores nothing.
  QCoro::Task<CommentModel> createComment(QString body, QStringList mentionIds, QString postId);
  QCoro::Task<CommentModel> updateComment(QString body, QString commentId, QStringList mentionIds, QString postId);
  // Removed on the server, then from the cache; the post's count stays.
  QCoro::Task<void> deleteComment(QString commentId);
  QCoro::Task<CommentModel> likeComment(QString commentId, QString postId);
  // The answer is stored without a post id: the row keeps its post.
  QCoro::Task<CommentModel> unlikeComment(QString commentId);
  core::Stream<QList<CommentModel>> watchComments(const QString& postId) const;

 private:
  void log(const QString& event, const QString& description, const QString& postId, const QString& commentId) const;

  std::shared_ptr<CommentRemoteRepository> remote_;
  std::shared_ptr<CommentOfflineRepository> offline_;
  std::shared_ptr<AnalyticsService> analytics_;
};

extern const core::Provider<std::shared_ptr<CommentService>> commentServiceProvider;

}  // namespace quorvel
