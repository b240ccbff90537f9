#pragma once

#include "data/models/messaging_models.h"

#include <QDateTime>
#include <QList>
#include <QVariantMap>

#include <optional>

namespace quorvel {

// The rows of a conversation's list, newest first, one map per message:
//   key, id, kind ("text" or "system"), dateLabel (empty: no day line),
//   systemText; and for text messages: isMine, startsGroup, receipt
//   ("pending", "failed", "sent", "delivered", "read"), failed, deleted,
//   senderName (shown above the bubble, else empty), senderInitial,
//   senderPictureId, text, time, edited, countdown (short remaining time),
//   hasReply, replyLabel, replyExcerpt, replyKind, replyMissing,
//   replyJumpId (empty: not loaded), canReply, hasMenu, media,
//   attachments (see messagingAttachmentBlock).
// Each row reads its message and its older neighbour only.
struct MessagingRowContext {
  std::optional<MessagingThreadModel> thread;
  std::optional<QString> selfId;
  QDateTime now;
  // The width of a bubble's pictures: the smaller of 280 and three
  // quarters of the window.
  double mediaWidth = 280;
};

QList<QVariantMap> buildMessagingMessageRows(const QList<MessagingMessageModel>& messages,
                                             const MessagingRowContext& context);

// The full name of a thread's user, or none when unknown or empty.
std::optional<QString> threadUserFullName(const std::optional<MessagingThreadModel>& thread,
                                          const std::optional<QString>& userId);
// The participants but the member; none while either is unknown.
std::optional<QStringList> recipientIdsOf(const std::optional<MessagingThreadModel>& thread,
                                          const std::optional<QString>& selfId);

}  // namespace quorvel
