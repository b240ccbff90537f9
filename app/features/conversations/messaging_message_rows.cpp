/*
 * Builds the maps a conversation's message list is drawn from, one per message and in the order
 * given. One pass first indexes the messages by id so that reply quotes can find their target,
 * then a second pass fills each row from its message, the next older message and the shared
 * context. The wording and the decisions about receipts, quotes and menus come from the message
 * rules; here they are combined and stored under the keys the list reads. The messages must come
 * newest first, since day lines and sender groups are worked out against the entry at the next
 * index.
 */
#include "features/conversations/messaging_message_rows.h"

#include "data/models/messaging_reply_rules.h"
#include "env/localization.h"
#include "features/conversations/messaging_attachment_layout.h"
#include "features/conversations/messaging_message_rules.h"
#include "features/messenger/messenger_texts.h"

#include <QHash>

namespace quorvel {

// The first user with the id decides. An empty name is turned into none, so that callers go on to
// their own fallback instead of showing a blank.
std::optional<QString> threadUserFullName(const std::optional<MessagingThreadModel>& thread,
                                          const std::optional<QString>& userId) {
  if (!thread || !userId) return std::nullopt;
  for (const MessagingUserModel& u : thread->users()) {
    if (u.id() == *userId) return u.fullName().isEmpty() ? std::nullopt : std::optional(u.fullName());
  }
  return std::nullopt;
}

// None and an empty list mean different things to messageReceiptStatus: none stops at "sent",
// while an empty list, from a thread whose only participant is the member, counts as "read".
std::optional<QStringList> recipientIdsOf(const std::optional<MessagingThreadModel>& thread,
                                          const std::optional<QString>& selfId) {
  if (!thread || !selfId) return std::nullopt;
  QStringList ids;
  for (const MessagingParticipantModel& p : thread->participants()) {
    if (p.userId() != *selfId) ids.append(p.userId());
  }
  return ids;
}

QList<QVariantMap> buildMessagingMessageRows(const QList<MessagingMessageModel>& messages,
                                             const MessagingRowContext& context) {
  const QLocale locale = localization().qlocale();
  // Both formats are built once here and reused for every row, as locale and clock style do not
  // change during the pass.
  const SkeletonFormat timeFormat(
      messengerUses24HourClock(locale) ? QStringLiteral("Hm") : QStringLiteral("jm"), locale);
  const SkeletonFormat dayFormat(QStringLiteral("yMMMd"), locale);
  const std::optional<QStringList> recipients = recipientIdsOf(context.thread, context.selfId);
  // Captures the context by reference, which holds because the resolver is only used while this
  // function runs.
  const MessagingNameResolver resolver = [&](const QString& id) {
    return threadUserFullName(context.thread, id);
  };
  QHash<QString, qsizetype> byId;
  byId.reserve(messages.size());
  // Maps an id to its index in messages. If an id occurs twice, the later index, that of the older
  // entry, replaces the first.
  for (qsizetype i = 0; i < messages.size(); ++i) byId.insert(messages.at(i).id(), i);

  QList<QVariantMap> rows;
  rows.reserve(messages.size());
  for (qsizetype i = 0; i < messages.size(); ++i) {
    const MessagingMessageModel& m = messages.at(i);
    const MessagingMessageModel* older = i + 1 < messages.size() ? &messages.at(i + 1) : nullptr;
    QVariantMap row;
    row.insert(QStringLiteral("key"), m.id());
    row.insert(QStringLiteral("id"), m.id());
    // The oldest loaded message has nothing to compare with and so always gets a day line. When an
    // older page is loaded behind it, its row has to be built again, because the line may then
    // belong further back.
    const bool newDay = !older || !isSameLocalDay(older->createdAt(), m.createdAt());
    row.insert(QStringLiteral("dateLabel"), newDay ? dateSeparatorLabel(m.createdAt(), context.now, dayFormat) : QString());
    const MessagingMessageType type = parseMessagingMessageType(m.typeString());
    // Types that are not text, including unknown ones, become system lines and leave the loop
    // here, so their rows lack isMine, text, receipt and the other bubble keys.
    if (type != MessagingMessageType::text) {
      row.insert(QStringLiteral("kind"), QStringLiteral("system"));
      row.insert(QStringLiteral("systemText"), systemMessageText(m, resolver, context.selfId));
      rows.append(std::move(row));
      continue;
    }
    row.insert(QStringLiteral("kind"), QStringLiteral("text"));
    const bool isMine = m.senderId() && context.selfId && *m.senderId() == *context.selfId;
    // A group goes on only if the older neighbour has the same sender, is itself a text message
    // and falls on the same local day. A system line between two messages of one sender therefore
    // starts a new group.
    const bool startsGroup = !(older && older->senderId() == m.senderId() &&
                               parseMessagingMessageType(older->typeString()) == MessagingMessageType::text &&
                               !newDay);
    const bool deleted = m.deletedAt().has_value();
    // Receipts are worked out for own messages only; a message from someone else carries "sent" as
    // a filler value.
    const MessagingReceiptStatus receipt =
        isMine ? messageReceiptStatus(m, recipients) : MessagingReceiptStatus::sent;
    row.insert(QStringLiteral("isMine"), isMine);
    row.insert(QStringLiteral("startsGroup"), startsGroup);
    row.insert(QStringLiteral("receipt"), messagingName(receipt));
    row.insert(QStringLiteral("failed"), m.sendState() == MessagingSendState::failed);
    row.insert(QStringLiteral("deleted"), deleted);
    const bool known = m.sender() && !m.sender()->fullName().isEmpty();
    row.insert(QStringLiteral("senderName"), !isMine && startsGroup && known ? m.sender()->fullName() : QString());
    row.insert(QStringLiteral("senderInitial"), senderInitial(m));
    row.insert(QStringLiteral("senderPictureId"),
               m.sender() && m.sender()->profilePicture() ? m.sender()->profilePicture()->id() : QString());
    // The content is blanked for a deleted message even if the model still holds it, and the
    // edited, countdown and media values below follow the same rule.
    row.insert(QStringLiteral("text"), deleted ? QString() : m.textContent().value_or(QString()));
    row.insert(QStringLiteral("time"), timeFormat.format(m.createdAt()));
    row.insert(QStringLiteral("edited"), !deleted && m.editedAt().has_value());
    // The remaining time is fixed at context.now, so it only moves on when the rows are rebuilt
    // with a later time.
    row.insert(QStringLiteral("countdown"), !deleted && m.countdownEnd()
                                                ? countdownRemainingShort(*m.countdownEnd(), context.now)
                                                : QString());
    const bool quote = hasReplyQuote(m);
    // Points into messages and stays null when the answered message is not in the loaded list; the
    // quote can still be drawn from the snapshot.
    const MessagingMessageModel* replied = nullptr;
    if (m.replyToId()) {
      if (auto found = byId.constFind(*m.replyToId()); found != byId.cend()) replied = &messages.at(*found);
    }
    row.insert(QStringLiteral("hasReply"), quote);
    if (quote) {
      const std::optional<MessagingReplySnapshot>& snapshot = m.replySnapshot();
      const MessagingReplyKind kind = snapshot ? snapshot->kind() : MessagingReplyKind::text;
      row.insert(QStringLiteral("replyLabel"), replySenderLabel(replied, resolver, context.selfId, snapshot));
      row.insert(QStringLiteral("replyExcerpt"), snapshot ? snapshot->excerpt().value_or(QString()) : QString());
      row.insert(QStringLiteral("replyKind"), messagingName(kind));
      row.insert(QStringLiteral("replyKindLabel"), replyKindLabel(kind));
      row.insert(QStringLiteral("replyMissing"), !snapshot.has_value());
      // A jump needs both the loaded target and a snapshot; with either missing the id is empty.
      row.insert(QStringLiteral("replyJumpId"), replied && snapshot ? *m.replyToId() : QString());
    }
    row.insert(QStringLiteral("canReply"), isEditableMessage(m));
    row.insert(QStringLiteral("hasMenu"), messageHasMenu(m));
    const bool media = hasAttachments(m) && !deleted;
    row.insert(QStringLiteral("media"), media);
    if (media) row.insert(QStringLiteral("attachments"), messagingAttachmentBlock(m, context.mediaWidth));
    rows.append(std::move(row));
  }
  return rows;
}

}  // namespace quorvel
