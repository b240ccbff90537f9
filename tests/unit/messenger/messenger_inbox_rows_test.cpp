#include "features/messenger/messenger_inbox_rows.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Ignores the arguments and gives an unknown key back as it is, so a wrong key shows up in the
// failing text.
QString inboxTexts(const QString& key, const QVariantMap&) {
  if (key == QLatin1String("9_2_view_message_info_plus_others_label")) return QStringLiteral("others");
  if (key == QLatin1String("9_0_view_messages_message_threads_you_label")) return QStringLiteral("You:");
  if (key == QLatin1String("9_0_view_messages_message_threads_sentPhoto_label")) return QStringLiteral("Sent a photo");
  if (key == QLatin1String("9_0_view_messages_message_threads_sentFile_label")) return QStringLiteral("Sent a file");
  return key;
}

MessageUserModel person(int n) {
  // arg() replaces both places of %1 in the full name, so person(1) is "F1 L1" with the id u1.
  return MessageUserModel{.id = QStringLiteral("u%1").arg(n),
                          .firstName = QStringLiteral("F%1").arg(n),
                          .lastName = QStringLiteral("L%1").arg(n),
                          .fullName = QStringLiteral("F%1 L%1").arg(n)};
}

QList<MessageUserModel> people(int count) {
  QList<MessageUserModel> list;
  // Counts from 1, so people(0) is an empty list and the names in a title match their position.
  for (int i = 1; i <= count; ++i) list.append(person(i));
  return list;
}

TEST(MessengerInboxRows, TitlesNameOnePersonInFullAndAtMostSixByFirstName) {
  // One person is shown in full and two to six by first name. With seven, six are named and 7 - 6
  // = 1 is left for the ending. The number must come from the title function, as the translated
  // text here is just "others".
  const struct {
    int count;
    const char* title;
  } cases[] = {{0, ""},
               {1, "F1 L1"},
               {2, "F1, F2"},
               {6, "F1, F2, F3, F4, F5, F6"},
               {7, "F1, F2, F3, F4, F5, F6 + 1 others"},
               {8, "F1, F2, F3, F4, F5, F6 + 2 others"}};
  for (const auto& c : cases) {
    EXPECT_EQ(messengerThreadTitle(people(c.count), &inboxTexts), QString::fromUtf8(c.title)) << c.count;
  }
}

TEST(MessengerInboxRows, ARowLeavesTheMemberOutOfItsTitleAndPrefixesThePreviewBySender) {
  const UserModel me{.id = QStringLiteral("me"), .firstName = QStringLiteral("Grace")};
  // The signed-in user and the thread's user are different types, and the shared id "me" ties them
  // together.
  const MessageUserModel self{.id = QStringLiteral("me"), .firstName = QStringLiteral("Grace")};
  const QDateTime now = QDateTime(QDate(2024, 5, 10), QTime(12, 0));
  const QLocale locale(QLocale::English, QLocale::UnitedStates);
  auto message = [&](const QString& sender, const QString& text, const QString& mime) {
    MessageModel m{.id = 7, .date = now.addSecs(-3600), .senderId = sender, .textContent = text};
    // An empty type means no attachment. The picture and file cases also have no text, so there
    // the attachment alone decides the preview.
    if (!mime.isEmpty()) m = m.with(&MessageModel::attachments, {MessageAttachmentModel{.mimeType = mime}});
    return m;
  };
  // Only the member: their own first name.
  EXPECT_EQ(messengerInboxRow(ThreadModel{.id = QStringLiteral("t"), .users = {self}}, me, now, true, locale,
                              &inboxTexts)
                .title,
            QStringLiteral("Grace"));
  // The prefix follows the sender: "You:" for the member, else the first name found among the
  // thread's users. A sender who is not there leaves the name empty, which gives ": Hey".
  const struct {
    const char* name;
    MessageModel latest;
    const char* preview;
  } cases[] = {
      {"own", message(QStringLiteral("me"), QStringLiteral("Hi"), {}), "You: Hi"},
      {"another member's", message(QStringLiteral("u1"), QStringLiteral("Hello"), {}), "F1: Hello"},
      {"a sender not among the users", message(QStringLiteral("gone"), QStringLiteral("Hey"), {}), ": Hey"},
      {"a picture", message(QStringLiteral("u1"), {}, QStringLiteral("image/png")), "F1: Sent a photo"},
      {"a file", message(QStringLiteral("u1"), {}, QStringLiteral("application/pdf")), "F1: Sent a file"},
  };
  for (const auto& c : cases) {
    // With the member left out only person(1) remains, so title and avatar take the full name in
    // each case, whoever wrote last.
    const ThreadModel thread{.id = QStringLiteral("t"), .latestMessage = c.latest, .users = {self, person(1)}};
    const MessengerInboxRow row = messengerInboxRow(thread, me, now, true, locale, &inboxTexts);
    EXPECT_EQ(row.preview, QString::fromUtf8(c.preview)) << c.name;
    EXPECT_EQ(row.title, QStringLiteral("F1 L1")) << c.name;
    EXPECT_EQ(row.avatarName, QStringLiteral("F1 L1")) << c.name;
  }
  // No latest message: neither preview nor time.
  const MessengerInboxRow empty =
      messengerInboxRow(ThreadModel{.id = QStringLiteral("t"), .users = {self, person(1)}}, me, now, true, locale,
                        &inboxTexts);
  EXPECT_TRUE(empty.preview.isEmpty());
  EXPECT_TRUE(empty.time.isEmpty());
}

TEST(MessengerInboxRows, TimesShowTheHourTheWeekdayOrTheDateByWholeDaysElapsed) {
  const QLocale locale(QLocale::English, QLocale::UnitedStates);
  const QDateTime now = QDateTime(QDate(2024, 5, 10), QTime(12, 0));  // a Friday
  EXPECT_EQ(messageTimeLabel(now.addSecs(-3 * 3600), now, true, locale), QStringLiteral("09:00"));
  EXPECT_EQ(messageTimeLabel(now.addSecs(-3 * 3600), now, false, locale), QString::fromUtf8("9:00\u202fAM"));  // ICU puts a narrow no-break space before the period
  // Twenty hours ago is no whole day.
  EXPECT_EQ(messageTimeLabel(now.addSecs(-20 * 3600), now, true, locale), QStringLiteral("16:00"));
  // Two days before Friday, 10 May is Wednesday and six days before is Saturday, 4 May. Eight days
  // before is 2 May, where a weekday would no longer be clear and the date takes over.
  EXPECT_EQ(messageTimeLabel(now.addDays(-2), now, true, locale), QStringLiteral("Wednesday"));
  EXPECT_EQ(messageTimeLabel(now.addDays(-6), now, true, locale), QStringLiteral("Saturday"));
  EXPECT_EQ(messageTimeLabel(now.addDays(-8), now, true, locale), QStringLiteral("May 2, 2024"));
  // A date in the future shows its time.
  EXPECT_EQ(messageTimeLabel(now.addSecs(3600), now, true, locale), QStringLiteral("13:00"));
}

}  // namespace
}  // namespace quorvel
