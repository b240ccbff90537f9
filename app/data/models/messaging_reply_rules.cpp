/*
 * Decides which messages can be edited or quoted, and builds the quote: replySnapshotOf joins the
 * sender with the results of replyExcerpt and replyKindOfMessage.
 */
#include "data/models/messaging_reply_rules.h"

#include <QRegularExpression>

namespace quorvel {

bool isEditableMessage(const MessagingMessageModel& message) {
  // A pending message passes, while a type text that is not known parses as `unknown` and is
  // refused.
  return parseMessagingMessageType(message.typeString()) == MessagingMessageType::text && !message.deletedAt() &&
         message.sendState() != MessagingSendState::failed;
}

std::optional<QString> replyExcerpt(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  // Static, so the pattern is built once. "a \r\n\n b" is one single match and becomes "a b".
  static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
  QString result = QString(*text).replace(breaks, QStringLiteral(" ")).trimmed();
  if (result.isEmpty()) return std::nullopt;
  // Cut after trimming, so blanks at the start do not use up the 120.
  if (result.size() > 120) result.truncate(120);
  return result;
}

MessagingReplyKind replyKindOfMessage(const MessagingMessageModel& message) {
  const auto& attachments = message.attachments();
  if (!attachments || attachments->isEmpty()) return MessagingReplyKind::text;
  const QString type = attachments->first().mimeType().toLower();
  if (type.startsWith(QLatin1String("image/"))) return MessagingReplyKind::image;
  if (type.startsWith(QLatin1String("video/"))) return MessagingReplyKind::video;
  return MessagingReplyKind::file;
}

std::optional<MessagingReplySnapshot> replySnapshotOf(const MessagingMessageModel& message) {
  if (!message.senderId() || message.senderId()->isEmpty()) return std::nullopt;
  return MessagingReplySnapshot{.senderId = *message.senderId(),
                                .excerpt = replyExcerpt(message.textContent()),
                                .kind = replyKindOfMessage(message)};
}

}  // namespace quorvel
