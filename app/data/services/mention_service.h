#pragma once

#include "core/providers/providers.h"
#include "data/models/mention_model.h"
#include "data/services/comment_remote_repository.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// The people a comment may mention, searched by name.
class MentionService {
 public:
  explicit MentionService(std::shared_ptr<CommentRemoteRepository> remote) : remote_(std::move(remote)) {}

  // A query holding "@" loses its first character ("@" alone asks with an
  // empty `q`). Every failure reaches the caller.
  QCoro::Task<QList<MentionModel>> searchMentions(QString query);
  // The text sent as `q` for a query.
  static QString queryText(const QString& query);

 private:
  std::shared_ptr<CommentRemoteRepository> remote_;
};

extern const core::Provider<std::shared_ptr<MentionService>> mentionServiceProvider;

}  // namespace quorvel
