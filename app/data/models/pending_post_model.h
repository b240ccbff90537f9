#pragma once

#include "data/models/attachment_model.h"
#include "data/models/pending_attachment_model.h"

#include <QList>
#include <QStringList>

namespace quorvel {

// A post waiting to be uploaded: `id` is its creation time in milliseconds
// since the epoch; `postId` names the post being edited (none for a new post).
// `pendingAttachments` still have to be uploaded; `attachments` are already
// on the server (kept while editing).
struct PendingPostModel final {
  core::Field<qint64> id = 0;
  core::Field<std::optional<QString>> postId;
  core::Field<QString> type;
  core::Field<QString> body;
  core::Field<QString> channelId;
  core::Field<QStringList> options;
  core::Field<QList<PendingAttachmentModel>> pendingAttachments;
  core::Field<QList<AttachmentModel>> attachments;

  QUORVEL_MODEL_DECL(PendingPostModel, id, postId, type, body, channelId, options, pendingAttachments, attachments)
};

}  // namespace quorvel
