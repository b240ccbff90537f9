#pragma once

#include "data/models/messaging_models.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorvel {

class SkeletonFormat;

// The rules the rows of a conversation are drawn by: days, groups, receipts,
// reply quotes, system lines and the actions a message offers. Each rule
// reads one message and, at most, its older neighbour.

// The translation of a key whose "{}" placeholders take the arguments in order.
QString messagingText(const QString& key, const QStringList& arguments = {});

// A user id to a name, or none.
using MessagingNameResolver = std::function<std::optional<QString>(const QString& userId)>;

bool isSameLocalDay(const QDateTime& a, const QDateTime& b);
// "today", "yesterday" or the date in the "yMMMd" form of `dayFormat`.
QString dateSeparatorLabel(const QDateTime& createdAt, const QDateTime& now, const SkeletonFormat& dayFormat);

// Of one of the member's own messages, against the other participants
// (none while they are unknown).
MessagingReceiptStatus messageReceiptStatus(const MessagingMessageModel& message,
                                            const std::optional<QStringList>& recipientIds);
bool hasReplyQuote(const MessagingMessageModel& message);
bool hasAttachments(const MessagingMessageModel& message);
bool isImageAttachment(const MessagingAttachmentModel& attachment);
// The images of a message in their stored order.
QList<MessagingAttachmentModel> attachmentImagesOf(const MessagingMessageModel& message);
// "?" for an unknown sender or an empty name.
QString senderInitial(const MessagingMessageModel& message);
// The name above a reply quote. `replied` is the loaded replied message, if any.
QString replySenderLabel(const MessagingMessageModel* replied, const MessagingNameResolver& resolver,
                         const std::optional<QString>& selfId, const std::optional<MessagingReplySnapshot>& snapshot);
// The line of the failed-send sheet about a failed upload: the too-large
// text when its stored error names status 413; none without a failed upload.
std::optional<QString> attachmentUploadErrorKey(const MessagingMessageModel& message);

// The entries of a message's menu, in order: "reply", "copy", "info",
// "edit", "delete".
QStringList messageMenuEntries(const MessagingMessageModel& message, bool isMine);
// Whether a long press opens the menu at all (not for deleted or failed messages).
bool messageHasMenu(const MessagingMessageModel& message);

// "0 B", "1.0B", "1.5KB", "50.0MB", "1024.0GB".
QString messagingFileSizeLabel(qint64 bytes);

// The texts of system lines and disappearing messages.
QString countdownLabel(qint64 seconds);
QString systemMessageUserName(const MessagingMessageModel& message, const MessagingNameResolver& resolver,
                              const std::optional<QString>& userId);
QString systemMessageText(const MessagingMessageModel& message, const MessagingNameResolver& resolver,
                          const std::optional<QString>& selfId);
// The short remaining time of a disappearing message ("3d", "5h", "12m"),
// empty once it has passed.
QString countdownRemainingShort(const QDateTime& end, const QDateTime& now);

// The line under the title and the typing line.
std::optional<QString> messagingPresenceLabel(const QStringList& names, bool group);
QString messagingTypingLabel(const QStringList& names);
QString replyKindLabel(MessagingReplyKind kind);

}  // namespace quorvel
