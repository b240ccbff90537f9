#pragma once

#include "data/models/messaging_models.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace quorvel {

// A row's preview: the latest message's, after "You: " for the member's own
// text messages that are not deleted; empty without a latest message.
QString threadPreviewText(const MessagingThreadModel& thread, const std::optional<QString>& selfId);
// "image" or "pdf" before the preview of a latest message made only of
// attachments; empty otherwise.
QString previewAttachmentGlyph(const MessagingThreadModel& thread);
// The other member of a direct conversation (oneself without another), none
// for a group or when that member is not among the thread's users.
std::optional<MessagingUserModel> directThreadPeer(const MessagingThreadModel& thread,
                                                   const std::optional<QString>& selfId);
// The time of the last activity: the clock time within the last day, the
// weekday within a week, else the date.
QString inboxActivityTime(const QDateTime& at, const QDateTime& now, const QLocale& locale, bool use24Hour);

// One row of the inbox as the page shows it: id, title, group, pictureId,
// avatarName, preview, glyph, pending, selected, time, unread, countdown.
QVariantMap messagingInboxRow(const MessagingThreadModel& thread, const std::optional<QString>& selfId, bool pending,
                              bool selected, const QDateTime& now, const QLocale& locale, bool use24Hour);

}  // namespace quorvel
