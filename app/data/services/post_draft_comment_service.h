#pragma once

#include "core/providers/providers.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quorvel {

class PostDao;

// The unsent comment of each post, kept in the database so that it survives
// closing the comments and restarting. Database failures reach the caller.
class PostDraftCommentService {
 public:
  explicit PostDraftCommentService(std::shared_ptr<PostDao> posts) : posts_(std::move(posts)) {}

  // The post's draft text, or none.
  QCoro::Task<std::optional<QString>> getDraft(QString postId);
  // An empty text deletes the draft.
  QCoro::Task<void> saveDraft(QString postId, QString text);
  QCoro::Task<void> deleteDraft(QString postId);

 private:
  std::shared_ptr<PostDao> posts_;
};

extern const core::Provider<std::shared_ptr<PostDraftCommentService>> postDraftCommentServiceProvider;

}  // namespace quorvel
