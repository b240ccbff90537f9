#pragma once

#include "data/models/messaging_models.h"

namespace quorvel {

// A text message that is neither deleted nor failed: it can be edited and
// replied to.
bool isEditableMessage(const MessagingMessageModel& message);
// Line breaks with the blanks around them become one blank; trimmed; at most
// 120 characters; none when nothing is left.
std::optional<QString> replyExcerpt(const std::optional<QString>& text);
// `text` without attachments, else by the first attachment's type.
MessagingReplyKind replyKindOfMessage(const MessagingMessageModel& message);
// The quoted form of a message stored with a reply; none without a sender.
std::optional<MessagingReplySnapshot> replySnapshotOf(const MessagingMessageModel& message);

}  // namespace quorvel
