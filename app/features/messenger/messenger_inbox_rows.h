#pragma once

#include "data/models/thread_model.h"
#include "data/models/user_model.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace quorvel {

// Texts are translated with `tr` (key and named arguments).
using MessengerTr = QString (*)(const QString& key, const QVariantMap& arguments);

// The title of a conversation with these people: one person's full name; two
// to six first names joined with ", "; from seven on the first six, then
// " + ", the number of the others and the plus-others text.
QString messengerThreadTitle(const QList<MessageUserModel>& participants, MessengerTr tr);

// When a message was sent, as a list shows it: the time of day for today's
// (and future) messages, the weekday within a week, else the date.
QString messageTimeLabel(const QDateTime& date, const QDateTime& now, bool use24Hour, const QLocale& locale);

// One row of the messenger's inbox.
struct MessengerInboxRow {
  QString threadId;
  QString title;
  QString preview;
  QString time;
  // The avatar's person: picture id (empty for none) and name.
  QString pictureId;
  QString avatarName;

  QVariantMap toVariant() const;
};

MessengerInboxRow messengerInboxRow(const ThreadModel& thread, const std::optional<UserModel>& me,
                                    const QDateTime& now, bool use24Hour, const QLocale& locale, MessengerTr tr);

}  // namespace quorvel
