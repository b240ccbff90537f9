/*
 * Turns a conversation thread into the flat key/value map that one inbox row is drawn from.
 * messagingInboxRow gathers what the other functions work out from the thread, such as preview,
 * glyph, peer and time, and adds the pending and selected flags its caller passes in. Nothing is
 * kept between calls: the current time, locale and clock style arrive as arguments, so the time in
 * a row stays as it was until the row is built again.
 */
#include "features/conversations/messaging_inbox_rows.h"

#include "core/i18n/date_skeleton.h"
#include "data/services/messaging_view_state.h"
#include "features/conversations/messaging_inbox_layout.h"

namespace quorvel {

namespace {
namespace messaging_inbox_rows_detail {

QString text(const char* key, const QStringList& args = {}) { return conversationText(QString::fromLatin1(key), args); }

bool isImage(const MessagingAttachmentModel& attachment) {
  return attachment.mimeType().startsWith(QLatin1String("image/"));
}

// Both the own-message prefix and the attachment glyph depend on this test, so a deleted text
// message gets neither.
bool isPlainText(const MessagingMessageModel& message) {
  return message.typeString() == QLatin1String("text") && !message.deletedAt();
}

}  // namespace messaging_inbox_rows_detail
}  // namespace

using namespace messaging_inbox_rows_detail;

QString threadPreviewText(const MessagingThreadModel& thread, const std::optional<QString>& selfId) {
  if (!thread.latestMessage()) return {};
  const MessagingMessageModel& latest = *thread.latestMessage();
  const QString preview = messagingMessagePreview(latest);
  // selfId is tested before the comparison because two empty optionals compare equal: without it,
  // a message with no sender would count as the member's own while the member is unknown.
  if (isPlainText(latest) && selfId && latest.senderId() == selfId) {
    return text("21_0_messaging_inbox_youPrefix_label") + preview;
  }
  return preview;
}

QString previewAttachmentGlyph(const MessagingThreadModel& thread) {
  if (!thread.latestMessage()) return {};
  const MessagingMessageModel& latest = *thread.latestMessage();
  const QList<MessagingAttachmentModel> files = latest.attachments().value_or(QList<MessagingAttachmentModel>());
  if (!isPlainText(latest) || !latest.textContent().value_or(QString()).isEmpty() || files.isEmpty()) return {};
  // One image is enough: a photo sent along with a document gives "image". "pdf" covers every set
  // without an image, whatever the files' types are.
  return std::any_of(files.cbegin(), files.cend(), isImage) ? QStringLiteral("image") : QStringLiteral("pdf");
}

std::optional<MessagingUserModel> directThreadPeer(const MessagingThreadModel& thread,
                                                   const std::optional<QString>& selfId) {
  if (thread.isGroupThread()) return std::nullopt;
  const QStringList others = otherParticipantIds(thread, selfId);
  const QString id = others.isEmpty() ? selfId.value_or(QString()) : others.first();
  for (const MessagingUserModel& user : thread.users()) {
    if (user.id() == id) return user;
  }
  return std::nullopt;
}

QString inboxActivityTime(const QDateTime& at, const QDateTime& now, const QLocale& locale, bool use24Hour) {
  if (!at.isValid()) return {};
  // Counts calendar days in local time, not spans of 24 hours: an activity at 23:50 seen at 00:10
  // is already 1 day old and shows a weekday. A time later than now gives 0 or less and is shown
  // as a clock time.
  const qint64 days = at.toLocalTime().date().daysTo(now.toLocalTime().date());
  if (days < 1) return core::formatSkeleton(at, use24Hour ? QStringLiteral("Hm") : QStringLiteral("jm"), locale);
  // Ends at 6 days, because at 7 the weekday name would be the same as today's.
  if (days < 7) return core::formatSkeleton(at, QStringLiteral("EEEE"), locale);
  return core::formatSkeleton(at, QStringLiteral("yMMMd"), locale);
}

QVariantMap messagingInboxRow(const MessagingThreadModel& thread, const std::optional<QString>& selfId, bool pending,
                              bool selected, const QDateTime& now, const QLocale& locale, bool use24Hour) {
  const bool group = thread.isGroupThread();
  const QString title =
      messagingThreadTitle(thread,
                           text(group ? "21_0_messaging_common_groupConversation_label"
                                      : "21_0_messaging_common_unknownUser_label"),
                           selfId);
  // This is none for a group, which leaves pictureId empty there.
  const std::optional<MessagingUserModel> peer = directThreadPeer(thread, selfId);
  return {{QStringLiteral("id"), thread.id()},
          {QStringLiteral("title"), title},
          {QStringLiteral("group"), group},
          {QStringLiteral("pictureId"),
           peer && peer->profilePicture() ? peer->profilePicture()->id() : QString()},
          {QStringLiteral("avatarName"), title.isEmpty() ? QStringLiteral("?") : title.left(1).toUpper()},
          {QStringLiteral("preview"), threadPreviewText(thread, selfId)},
          {QStringLiteral("glyph"), previewAttachmentGlyph(thread)},
          {QStringLiteral("pending"), pending},
          {QStringLiteral("selected"), selected},
          {QStringLiteral("time"), inboxActivityTime(thread.lastActivityAt(), now, locale, use24Hour)},
          {QStringLiteral("unread"), thread.unreadCount()},
          {QStringLiteral("countdown"), thread.countdown().value_or(0)}};
}

}  // namespace quorvel
