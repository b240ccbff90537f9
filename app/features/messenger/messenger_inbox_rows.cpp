/*
 * Turns a thread into the texts of one inbox row. messengerInboxRow() first separates the
 * signed-in user from the others, then takes the title and the avatar from the others and the
 * preview and time from the latest message. The functions keep no state: the current time, locale
 * and translator are passed in, so equal arguments give equal rows as long as the translator and
 * the local time zone stay the same.
 */
#include "features/messenger/messenger_inbox_rows.h"

#include "core/i18n/date_skeleton.h"

namespace quorvel {

QString messengerThreadTitle(const QList<MessageUserModel>& participants, MessengerTr tr) {
  if (participants.isEmpty()) return QString();
  if (participants.size() == 1) return participants.first().fullName();
  QStringList names;
  for (qsizetype i = 0; i < participants.size() && i < 6; ++i) names.append(participants.at(i).firstName());
  QString title = names.join(QStringLiteral(", "));
  // Eight people give six first names followed by " + 2 " and the translated text.
  if (participants.size() > 6) {
    title += QStringLiteral(" + %1 ").arg(participants.size() - 6) +
             tr(QStringLiteral("9_2_view_message_info_plus_others_label"), {});
  }
  return title;
}

QString messageTimeLabel(const QDateTime& date, const QDateTime& now, bool use24Hour, const QLocale& locale) {
  const QDateTime local = date.toLocalTime();
  // Counts elapsed spans of 24 hours, not calendar dates: 23 hours give 0 and the time of day, 6
  // days and 23 hours give 6 and the weekday, 7 days give the date. A future message gives 0 or
  // less and shows the time.
  const qint64 days = local.msecsTo(now) / (24LL * 60 * 60 * 1000);
  if (days > 6) return core::formatSkeleton(local, QStringLiteral("yMMMd"), locale);
  if (days >= 1) return core::formatSkeleton(local, QStringLiteral("EEEE"), locale);
  return core::formatSkeleton(local, use24Hour ? QStringLiteral("Hm") : QStringLiteral("jm"), locale);
}

QVariantMap MessengerInboxRow::toVariant() const {
  return QVariantMap{{QStringLiteral("id"), threadId},       {QStringLiteral("title"), title},
                     {QStringLiteral("preview"), preview},   {QStringLiteral("time"), time},
                     {QStringLiteral("pictureId"), pictureId}, {QStringLiteral("avatarName"), avatarName}};
}

MessengerInboxRow messengerInboxRow(const ThreadModel& thread, const std::optional<UserModel>& me,
                                    const QDateTime& now, bool use24Hour, const QLocale& locale, MessengerTr tr) {
  MessengerInboxRow row;
  row.threadId = thread.id();
  QList<MessageUserModel> others;
  for (const MessageUserModel& user : thread.users()) {
    // Without a signed-in user everyone counts as one of the others.
    if (!me || user.id() != me->id()) others.append(user);
  }
  // A thread with nobody else in it is titled with the user's own first name, and the avatar below
  // falls back to the first participant.
  row.title = !others.isEmpty() ? messengerThreadTitle(others, tr) : me ? me->firstName() : QString();
  std::optional<MessageUserModel> person;
  if (!others.isEmpty()) {
    person = others.first();
  } else if (!thread.users().isEmpty()) {
    person = thread.users().first();
  }
  if (person) {
    row.pictureId = person->profilePicture() ? person->profilePicture()->id() : QString();
    row.avatarName = person->firstName() + QLatin1Char(' ') + person->lastName();
  }
  // Without a message, preview and time stay empty.
  if (!thread.latestMessage()) return row;
  const MessageModel& latest = *thread.latestMessage();
  QString prefix;
  if (me && latest.senderId() == me->id()) {
    prefix = tr(QStringLiteral("9_0_view_messages_message_threads_you_label"), {}) + QLatin1Char(' ');
  } else {
    QString name;
    for (const MessageUserModel& user : thread.users()) {
      if (user.id() == latest.senderId()) {
        name = user.firstName();
        break;
      }
    }
    prefix = name + QStringLiteral(": ");
  }
  QString body = latest.textContent();
  // Text wins over attachments. Without text the first attachment decides: "image/png" gives the
  // photo label, "application/pdf" the file label.
  if (body.isEmpty() && !latest.attachments().isEmpty()) {
    body = tr(latest.attachments().first().mimeType().startsWith(QLatin1String("image/"))
                  ? QStringLiteral("9_0_view_messages_message_threads_sentPhoto_label")
                  : QStringLiteral("9_0_view_messages_message_threads_sentFile_label"),
              {});
  }
  row.preview = prefix + body;
  row.time = messageTimeLabel(latest.date(), now, use24Hour, locale);
  return row;
}

}  // namespace quorvel
