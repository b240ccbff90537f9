/*
 * Decides how messages are worded and which actions they offer, for the rows of a conversation and
 * the views around it. The functions keep no state: they read a message model and the values
 * passed in, and return a text, a status or a list. Wording goes through messagingText, which
 * looks up the translation and fills in its placeholders. Names are asked from a resolver supplied
 * by the caller, then taken from the sender attached to a message, and end in a neutral label.
 * Both countdown texts share one conversion from seconds to a unit, so they round alike.
 */
#include "features/conversations/messaging_message_rules.h"

#include "data/models/messaging_reply_rules.h"
#include "features/account/account_page_state.h"
#include "features/messenger/messenger_texts.h"

#include <QJsonValue>

#include <cmath>

namespace quorvel {

// Works in a single pass over the translation and never rescans what it inserted, so a user name
// that itself contains "{}" is kept as it is. Placeholders beyond the arguments stay visible and
// spare arguments are ignored: "{} and {}" with only "Ann" gives "Ann and {}".
QString messagingText(const QString& key, const QStringList& arguments) {
  QString text = AccountPageState::tr(key);
  if (arguments.isEmpty()) return text;
  QString out;
  out.reserve(text.size() + 16);
  qsizetype next = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('{') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('}') &&
        next < arguments.size()) {
      out += arguments.at(next++);
      // Steps over the closing brace; the loop's own increment steps over the opening one.
      ++i;
      continue;
    }
    out += text.at(i);
  }
  return out;
}

// Both times are converted first, because two moments on one UTC date can fall on different local
// days.
bool isSameLocalDay(const QDateTime& a, const QDateTime& b) { return a.toLocalTime().date() == b.toLocalTime().date(); }

QString dateSeparatorLabel(const QDateTime& createdAt, const QDateTime& now, const SkeletonFormat& dayFormat) {
  return messengerDateSeparatorLabel(createdAt, now, dayFormat, &AccountPageState::tr);
}

// The local send state wins over any receipt. After that the slowest recipient decides: with A and
// B, a read receipt from A alone is not enough for "read", and "delivered" needs both of them in
// the delivered set.
MessagingReceiptStatus messageReceiptStatus(const MessagingMessageModel& message,
                                            const std::optional<QStringList>& recipientIds) {
  if (message.sendState() == MessagingSendState::failed) return MessagingReceiptStatus::failed;
  if (message.sendState() == MessagingSendState::pending) return MessagingReceiptStatus::pending;
  // Without the list of recipients nobody can be checked off, so the status claims no more than
  // that the message was sent.
  if (!recipientIds) return MessagingReceiptStatus::sent;
  if (recipientIds->isEmpty()) return MessagingReceiptStatus::read;
  // Sets make repeated receipts of one user harmless, and receipts of users who are not among the
  // recipients have no effect on the result.
  QSet<QString> read;
  QSet<QString> delivered;
  for (const MessagingReceiptModel& r : message.receipts().value_or(QList<MessagingReceiptModel>())) {
    if (r.isRead()) read.insert(r.userId());
    if (r.isDelivered()) delivered.insert(r.userId());
  }
  auto all = [&](const QSet<QString>& set) {
    for (const QString& id : *recipientIds) {
      if (!set.contains(id)) return false;
    }
    return true;
  };
  if (all(read)) return MessagingReceiptStatus::read;
  if (all(delivered)) return MessagingReceiptStatus::delivered;
  return MessagingReceiptStatus::sent;
}

bool hasReplyQuote(const MessagingMessageModel& message) {
  return message.replyToId().has_value() && !message.deletedAt().has_value();
}

bool hasAttachments(const MessagingMessageModel& message) {
  return message.attachments() && !message.attachments()->isEmpty();
}

bool isImageAttachment(const MessagingAttachmentModel& attachment) {
  return attachment.mimeType().startsWith(QLatin1String("image/"));
}

QList<MessagingAttachmentModel> attachmentImagesOf(const MessagingMessageModel& message) {
  QList<MessagingAttachmentModel> images;
  for (const MessagingAttachmentModel& a : message.attachments().value_or(QList<MessagingAttachmentModel>())) {
    if (isImageAttachment(a)) images.append(a);
  }
  return images;
}

QString senderInitial(const MessagingMessageModel& message) {
  const QString name = message.sender() ? message.sender()->fullName() : QString();
  return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

// Tries the member's own label, the resolver, the loaded message's sender and finally the
// "someone" label. Without a snapshot the sender is only recognised when it is the member, so a
// quote of another person's message then ends in "someone" even if that message is loaded.
QString replySenderLabel(const MessagingMessageModel* replied, const MessagingNameResolver& resolver,
                         const std::optional<QString>& selfId, const std::optional<MessagingReplySnapshot>& snapshot) {
  std::optional<QString> senderId;
  if (snapshot) {
    senderId = snapshot->senderId();
  } else if (replied && selfId && replied->senderId() == selfId) {
    senderId = selfId;
  }
  if (senderId && selfId && *senderId == *selfId) {
    return messagingText(QStringLiteral("21_0_messaging_thread_replyYou_label"));
  }
  if (senderId && resolver) {
    if (std::optional<QString> name = resolver(*senderId); name && !name->isEmpty()) return *name;
  }
  if (senderId && replied && replied->sender() && !replied->sender()->fullName().isEmpty()) {
    return replied->sender()->fullName();
  }
  return messagingText(QStringLiteral("21_0_messaging_system_someone_label"));
}

// Returns a translation key, not a text, and lets the first failed attachment decide; later
// failures are not looked at. The stored error is searched for "413" at any position.
std::optional<QString> attachmentUploadErrorKey(const MessagingMessageModel& message) {
  for (const MessagingAttachmentModel& a : message.attachments().value_or(QList<MessagingAttachmentModel>())) {
    if (a.uploadState() != MessagingUploadState::failed) continue;
    if (a.uploadError().value_or(QString()).contains(QLatin1String("413"))) {
      return QStringLiteral("21_0_messaging_thread_attachment_tooLarge_message");
    }
    return QStringLiteral("21_0_messaging_thread_attachment_uploadFailed_message");
  }
  return std::nullopt;
}

// The order of the tests is the order of the menu. "info" waits until the message is sent, while
// "edit" and "delete" depend on ownership but not on the send state. Deleted and failed messages
// are ruled out separately by messageHasMenu.
QStringList messageMenuEntries(const MessagingMessageModel& message, bool isMine) {
  const bool hasText = !message.textContent().value_or(QString()).isEmpty();
  QStringList entries;
  if (isEditableMessage(message)) entries << QStringLiteral("reply");
  if (hasText) entries << QStringLiteral("copy");
  if (isMine && message.sendState() == MessagingSendState::sent) entries << QStringLiteral("info");
  if (isMine && hasText) entries << QStringLiteral("edit");
  if (isMine) entries << QStringLiteral("delete");
  return entries;
}

bool messageHasMenu(const MessagingMessageModel& message) {
  return !message.deletedAt() && message.sendState() != MessagingSendState::failed;
}

QString messagingFileSizeLabel(qint64 bytes) {
  // Also keeps zero and negative sizes away from the logarithm below, which has no finite value
  // for them.
  if (bytes < 1) return QStringLiteral("0 B");
  static const char* const units[] = {"B", "KB", "MB", "GB"};
  // The exponent is the number of whole factors of 1024, capped at 3 so that it stays within
  // units. For 1536 bytes the quotient is about 1.06, so e is 1 and the result is 1536 / 1024 =
  // "1.5KB".
  const int e = std::min(3, int(std::floor(std::log(double(bytes)) / std::log(1024.0))));
  return QString::number(double(bytes) / std::pow(1024.0, e), 'f', 1) + QLatin1String(units[e]);
}

namespace {

enum class Unit { days, hours, minutes };
struct Remaining {
  qint64 value;
  Unit unit;
};

// Picks the largest unit that fits and rounds down: 86399 seconds are 23 hours, 90000 seconds are
// 1 day, 5400 seconds are 1 hour. Below one minute the value is raised to 1, so that a running
// countdown does not read as zero.
Remaining remainingOf(qint64 s) {
  const qint64 hours = s / 3600;
  if (hours > 23) return {s / 86400, Unit::days};
  if (hours < 1) return {std::max<qint64>(1, s / 60), Unit::minutes};
  return {hours, Unit::hours};
}

}  // namespace

QString countdownLabel(qint64 seconds) {
  // These exact lengths have labels of their own; any other value is worded by unit, so 172800
  // seconds become the days label with 2.
  switch (seconds) {
    case 86400: return messagingText(QStringLiteral("9_4_message_settings_message_disappearingDay_label"));
    case 604800: return messagingText(QStringLiteral("9_4_message_settings_message_disappearingSevenDays_label"));
    case 2592000: return messagingText(QStringLiteral("9_4_message_settings_message_disappearingThirtyDays_label"));
    case 7776000: return messagingText(QStringLiteral("9_4_message_settings_message_disappearingNinetyDays_label"));
    default: break;
  }
  const Remaining r = remainingOf(seconds);
  const QString n = QString::number(r.value);
  switch (r.unit) {
    case Unit::minutes:
      // A value of 1 uses a separate singular text that takes no argument; the hours and days
      // below do the same.
      return r.value == 1 ? messagingText(QStringLiteral("21_0_messaging_countdown_minute_label"))
                          : messagingText(QStringLiteral("21_0_messaging_countdown_minutes_label"), {n});
    case Unit::hours:
      return r.value == 1 ? messagingText(QStringLiteral("21_0_messaging_countdown_hour_label"))
                          : messagingText(QStringLiteral("21_0_messaging_countdown_hours_label"), {n});
    case Unit::days:
      return r.value == 1 ? messagingText(QStringLiteral("21_0_messaging_countdown_day_label"))
                          : messagingText(QStringLiteral("21_0_messaging_countdown_days_label"), {n});
  }
  return {};
}

// The sign is checked before the conversion, because remainingOf would turn zero or a negative
// rest into 1 minute.
QString countdownRemainingShort(const QDateTime& end, const QDateTime& now) {
  const qint64 left = now.secsTo(end);
  if (left <= 0) return {};
  const Remaining r = remainingOf(left);
  const QString n = QString::number(r.value);
  switch (r.unit) {
    case Unit::days: return messagingText(QStringLiteral("21_0_messaging_countdown_shortDays_label"), {n});
    case Unit::hours: return messagingText(QStringLiteral("21_0_messaging_countdown_shortHours_label"), {n});
    case Unit::minutes: return messagingText(QStringLiteral("21_0_messaging_countdown_shortMinutes_label"), {n});
  }
  return {};
}

QString systemMessageUserName(const MessagingMessageModel& message, const MessagingNameResolver& resolver,
                              const std::optional<QString>& userId) {
  if (userId && resolver) {
    if (std::optional<QString> name = resolver(*userId); name && !name->isEmpty()) return *name;
  }
  // The attached sender may only stand in when its id is the one asked for: the user a system line
  // is about need not be the one who sent it, and the wrong name would appear otherwise.
  if (userId && message.sender() && message.sender()->id() == *userId && !message.sender()->fullName().isEmpty()) {
    return message.sender()->fullName();
  }
  return messagingText(QStringLiteral("21_0_messaging_system_someone_label"));
}

// Reads the details of an event from the message's payload. A missing payload is treated as an
// empty object, so each case has to cope with absent values.
QString systemMessageText(const MessagingMessageModel& message, const MessagingNameResolver& resolver,
                          const std::optional<QString>& selfId) {
  const QJsonObject payload = message.systemPayload().value_or(QJsonObject());
  auto payloadText = [&](const char* key) -> std::optional<QString> {
    const QJsonValue v = payload.value(QLatin1String(key));
    // A value of another JSON type counts as missing instead of being converted.
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
  };
  switch (parseMessagingMessageType(message.typeString())) {
    case MessagingMessageType::groupCreated:
      return messagingText(QStringLiteral("21_0_messaging_system_groupCreated_label"));
    case MessagingMessageType::groupRenamed: {
      const QString name = payloadText("name").value_or(QString());
      if (name.isEmpty()) return messagingText(QStringLiteral("21_0_messaging_system_groupRenameCleared_label"));
      return messagingText(QStringLiteral("21_0_messaging_system_groupRenamed_label"), {name});
    }
    case MessagingMessageType::memberAdded:
      return messagingText(QStringLiteral("21_0_messaging_system_memberAdded_label"),
                           {systemMessageUserName(message, resolver, payloadText("user_id"))});
    case MessagingMessageType::memberLeft: {
      std::optional<QString> who = payloadText("user_id");
      // Falls back to the sender if the payload names no user. The memberAdded case has no such
      // fallback and shows "someone" instead.
      if (!who) who = message.senderId();
      return messagingText(QStringLiteral("21_0_messaging_system_memberLeft_label"),
                           {systemMessageUserName(message, resolver, who)});
    }
    case MessagingMessageType::countdownChanged: {
      const QJsonValue v = payload.value(QLatin1String("countdown"));
      // A missing or non-numeric countdown becomes 0, as does a fraction below 1, and is then
      // worded as switched off.
      const qint64 countdown = v.isDouble() ? qint64(std::trunc(v.toDouble())) : 0;
      // The selfId test keeps a message without a sender from matching an unknown member, as two
      // empty optionals are equal.
      const bool self = selfId && message.senderId() == selfId;
      if (countdown > 0) {
        if (self) return messagingText(QStringLiteral("21_0_messaging_system_countdownSetSelf_label"), {countdownLabel(countdown)});
        return messagingText(QStringLiteral("21_0_messaging_system_countdownSet_label"),
                             {systemMessageUserName(message, resolver, message.senderId()), countdownLabel(countdown)});
      }
      if (self) return messagingText(QStringLiteral("21_0_messaging_system_countdownOffSelf_label"));
      return messagingText(QStringLiteral("21_0_messaging_system_countdownOff_label"),
                           {systemMessageUserName(message, resolver, message.senderId())});
    }
    // Text messages are not expected here, since buildMessagingMessageRows sends only other types;
    // they would get the same general line as an unknown type.
    case MessagingMessageType::text:
    case MessagingMessageType::unknown:
      break;
  }
  return messagingText(QStringLiteral("21_0_messaging_system_unknown_label"));
}

// Outside a group the names only show that somebody is present and do not appear in the text. In a
// group, one or two names are spelled out and larger numbers share one text without names.
std::optional<QString> messagingPresenceLabel(const QStringList& names, bool group) {
  if (names.isEmpty()) return std::nullopt;
  if (!group) return messagingText(QStringLiteral("21_0_messaging_presence_active_label"));
  if (names.size() == 1) return messagingText(QStringLiteral("21_0_messaging_presence_one_label"), {names.at(0)});
  if (names.size() == 2) {
    return messagingText(QStringLiteral("21_0_messaging_presence_two_label"), {names.at(0), names.at(1)});
  }
  return messagingText(QStringLiteral("21_0_messaging_presence_many_label"));
}

// An empty list gets the same text as three or more names, so a caller has to check for typing
// members before asking for this line.
QString messagingTypingLabel(const QStringList& names) {
  if (names.size() == 1) return messagingText(QStringLiteral("21_0_messaging_typing_one_label"), {names.at(0)});
  if (names.size() == 2) return messagingText(QStringLiteral("21_0_messaging_typing_two_label"), {names.at(0), names.at(1)});
  return messagingText(QStringLiteral("21_0_messaging_typing_many_label"));
}

QString replyKindLabel(MessagingReplyKind kind) {
  switch (kind) {
    case MessagingReplyKind::image: return messagingText(QStringLiteral("21_0_messaging_thread_replyKind_photo_label"));
    case MessagingReplyKind::video: return messagingText(QStringLiteral("21_0_messaging_thread_replyKind_video_label"));
    case MessagingReplyKind::file: return messagingText(QStringLiteral("21_0_messaging_thread_replyKind_file_label"));
    // Plain text needs no label for its kind, so the result is empty.
    case MessagingReplyKind::text: break;
  }
  return {};
}

}  // namespace quorvel
