// The rules the rows of a conversation are drawn by: days and groups,
// receipts, reply labels, menus, the picture block and the texts.

#include "features/conversations/messaging_attachment_layout.h"
#include "features/conversations/messaging_message_rows.h"
#include "features/conversations/messaging_message_rules.h"

#include "env/localization.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Messages are built by small helpers, varied with with(), and passed to the functions that decide
// how a conversation looks. The row test sends a list, newest first, through
// buildMessagingMessageRows and reads the resulting maps by key; the other tests call the receipt,
// menu, upload error, layout and label functions directly. Several expected values are translated
// texts, so the fixture loads the translations and sets the locale before each test. These two ids
// stand for the viewer and the other person, and who sent a message decides much of the outcome.
const QString kMe = QStringLiteral("me");
const QString kAda = QStringLiteral("ada");

class MessagingMessageRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path is built by joining string literals, so QUORVEL_SOURCE_DIR must be defined as a
    // quoted literal at build time. The translations come from the source tree, so the test does
    // not depend on the working directory.
    localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    // Expected texts such as "Today", "Group created" and "23 hours" are the en-US ones; another
    // locale would break their comparisons.
    localization().setLocale(QStringLiteral("en-US"));
  }
  static MessagingUserModel person(const QString& id, const QString& name) {
    // The first name is the part before the first space: "Ada Lovelace" gives "Ada".
    return MessagingUserModel{.id = id, .firstName = name.section(' ', 0, 0), .fullName = name};
  }
  // Builds a plain text message whose sender's name follows from the id: kMe gives "Me Myself",
  // anything else "Ada Lovelace". Tests change single fields afterwards through with().
  static MessagingMessageModel text(const QString& id, const QString& sender, const QDateTime& at,
                                    const QString& body = QStringLiteral("hi")) {
    return MessagingMessageModel{.id = id, .threadId = QStringLiteral("t"), .senderId = sender, .textContent = body,
                                 .createdAt = at, .updatedAt = at,
                                 .sender = person(sender, sender == kMe ? QStringLiteral("Me Myself")
                                                                        : QStringLiteral("Ada Lovelace"))};
  }
  // A direct thread of two, with both people listed as participants and as users, so that the ids
  // in the messages match someone in the thread.
  static MessagingThreadModel thread() {
    return MessagingThreadModel{
        .id = QStringLiteral("t"), .typeString = QStringLiteral("direct"),
        .participants = QList<MessagingParticipantModel>{{.id = QStringLiteral("p1"), .userId = kMe},
                                                         {.id = QStringLiteral("p2"), .userId = kAda}},
        .users = QList<MessagingUserModel>{person(kMe, QStringLiteral("Me Myself")),
                                           person(kAda, QStringLiteral("Ada Lovelace"))}};
  }
  // The current time is passed in, not read from the system, so "Today" and "Yesterday" stay the
  // same whenever the test runs. The list must be newest first.
  QList<QVariantMap> rows(const QList<MessagingMessageModel>& newestFirst, const QDateTime& now) {
    return buildMessagingMessageRows(newestFirst, MessagingRowContext{.thread = thread(), .selfId = kMe, .now = now});
  }
};

TEST_F(MessagingMessageRowsTest, GroupsBreakAtAnotherSenderAnotherDayAndASystemLine) {
  const QDateTime now(QDate(2026, 5, 20), QTime(15, 0));
  const QDateTime today = now.addSecs(-3600);
  // One second before the midnight below. m3 and m4 have the same sender and lie a second apart,
  // so the change of day alone must split them.
  const QDateTime yesterdayLate(QDate(2026, 5, 19), QTime(23, 59, 59));
  const QDateTime midnight(QDate(2026, 5, 20), QTime(0, 0));
  const QDateTime older(QDate(2026, 3, 4), QTime(9, 0));
  // A line of the system also carries a sender id, here kAda, so it is the type that must break
  // the group and not a change of sender.
  const MessagingMessageModel system =
      text(QStringLiteral("s"), kAda, today.addSecs(-60)).with(&MessagingMessageModel::typeString, QStringLiteral("group_created"));
  // Newest first.
  const QList<MessagingMessageModel> list{
      text(QStringLiteral("m7"), kAda, today.addSecs(30)),   // after a system line: starts a group
      system,
      text(QStringLiteral("m5"), kAda, midnight.addSecs(60)),  // same sender, same day: continues
      text(QStringLiteral("m4"), kAda, midnight),            // midnight belongs to its own day
      text(QStringLiteral("m3"), kAda, yesterdayLate),       // yesterday's last second
      text(QStringLiteral("m2"), kMe, yesterdayLate.addSecs(-10)),
      text(QStringLiteral("m1"), kMe, older),
  };
  const QList<QVariantMap> r = rows(list, now);
  ASSERT_EQ(r.size(), 7);
  struct Expect {
    const char* id;
    const char* dateLabel;
    bool startsGroup;
  };
  // The date label sits on the oldest message of each day, which is the last of that day in this
  // order: m4 for today, m2 for yesterday. m3 has no label but starts a group, because the older
  // m2 comes from someone else.
  const Expect expected[] = {{"m7", "", true},           {"s", "", false},    {"m5", "", false},
                             {"m4", "Today", true},      {"m3", "", true},    {"m2", "Yesterday", true},
                             {"m1", "Mar 4, 2026", true}};
  for (int i = 0; i < 7; ++i) {
    // Adds the message id to a failure inside the loop, which would otherwise name only the line.
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(r[i].value("id").toString(), QString::fromLatin1(expected[i].id));
    EXPECT_EQ(r[i].value("dateLabel").toString(), QString::fromLatin1(expected[i].dateLabel));
    // A system row is checked for its text and then skipped, so the startsGroup value given for
    // "s" in the table is not compared.
    if (r[i].value("kind") == QLatin1String("system")) {
      EXPECT_EQ(r[i].value("systemText").toString(), QStringLiteral("Group created"));
      continue;
    }
    EXPECT_EQ(r[i].value("startsGroup").toBool(), expected[i].startsGroup);
  }
  // Only the first of a group of someone else's shows the name.
  EXPECT_EQ(r[3].value("senderName").toString(), QStringLiteral("Ada Lovelace"));
  EXPECT_EQ(r[2].value("senderName").toString(), QString());
  // Own messages never show a name.
  EXPECT_EQ(r[5].value("senderName").toString(), QString());
  EXPECT_TRUE(r[5].value("isMine").toBool());
}

TEST_F(MessagingMessageRowsTest, ReceiptsFollowEveryRecipient) {
  const QDateTime at(QDate(2026, 5, 20), QTime(9, 0));
  const MessagingMessageModel m = text(QStringLiteral("m"), kMe, at);
  // A false flag leaves the time unset, which is how a receipt says that the step has not
  // happened.
  auto receipt = [&](const QString& user, bool received, bool read) {
    return MessagingReceiptModel{.userId = user, .receivedAt = received ? std::optional(at) : std::nullopt,
                                 .readAt = read ? std::optional(at) : std::nullopt};
  };
  const QStringList two{kAda, QStringLiteral("bob")};
  struct Case {
    const char* name;
    MessagingSendState state;
    QList<MessagingReceiptModel> receipts;
    // No value and an empty list mean different things: unknown recipients keep the status at
    // sent, while a known list with nobody in it gives read, since there is no one left to wait
    // for.
    std::optional<QStringList> recipients;
    MessagingReceiptStatus expected;
  };
  // Once a message is sent, the slowest recipient sets the status. With one of two read, bob has
  // no receipt and the result stays sent; when both have received it and one has read it, it is
  // delivered. A read time counts without a received time.
  const Case cases[] = {
      {"failed", MessagingSendState::failed, {}, two, MessagingReceiptStatus::failed},
      {"pending", MessagingSendState::pending, {}, two, MessagingReceiptStatus::pending},
      {"unknown recipients", MessagingSendState::sent, {}, std::nullopt, MessagingReceiptStatus::sent},
      {"nobody else", MessagingSendState::sent, {}, QStringList{}, MessagingReceiptStatus::read},
      {"one of two read", MessagingSendState::sent, {receipt(kAda, true, true)}, two, MessagingReceiptStatus::sent},
      {"read without received", MessagingSendState::sent,
       {receipt(kAda, false, true), receipt(QStringLiteral("bob"), false, true)}, two, MessagingReceiptStatus::read},
      {"both received, one read", MessagingSendState::sent,
       {receipt(kAda, true, true), receipt(QStringLiteral("bob"), true, false)}, two,
       MessagingReceiptStatus::delivered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // with() returns a changed copy, so m stays as it was and each case starts from the same
    // message.
    const MessagingMessageModel sent = m.with(&MessagingMessageModel::sendState, c.state)
                                           .with(&MessagingMessageModel::receipts, std::optional(c.receipts));
    EXPECT_EQ(messageReceiptStatus(sent, c.recipients), c.expected);
  }
}

TEST_F(MessagingMessageRowsTest, MenusFollowTheTableOfEntries) {
  const QDateTime at(QDate(2026, 5, 20), QTime(9, 0));
  MessagingAttachmentModel photo{.id = QStringLiteral("a"), .fileName = QStringLiteral("p.png"),
                                 .mimeType = QStringLiteral("image/png")};
  using Msg = MessagingMessageModel;
  // Held as an optional list because that is the form in which the attachments are passed to
  // with() below.
  const std::optional<QList<MessagingAttachmentModel>> photos = QList{photo};
  struct Case {
    const char* name;
    MessagingMessageModel message;
    bool mine;
    QStringList entries;
    bool hasMenu;
  };
  // Copy and edit need text, info needs an own message that was sent, and edit and delete need an
  // own message. Reply drops out for deleted and failed ones. A missing text and an empty one are
  // both tried with a photo, and neither offers copy.
  const Case cases[] = {
      {"someone else's text", text("x", kAda, at), false, {"reply", "copy"}, true},
      {"someone else's photo",
       text("x", kAda, at).with(&Msg::textContent, std::optional<QString>()).with(&Msg::attachments, photos), false,
       {"reply"}, true},
      {"own pending text", text("x", kMe, at).with(&Msg::sendState, MessagingSendState::pending), true,
       {"reply", "copy", "edit", "delete"}, true},
      {"own sent photo", text("x", kMe, at).with(&Msg::textContent, std::optional(QString())).with(&Msg::attachments, photos),
       true, {"reply", "info", "delete"}, true},
      {"own sent text", text("x", kMe, at), true, {"reply", "copy", "info", "edit", "delete"}, true},
      {"deleted", text("x", kMe, at).with(&Msg::deletedAt, std::optional(at)), true, {"copy", "info", "edit", "delete"},
       false},
      {"failed", text("x", kMe, at).with(&Msg::sendState, MessagingSendState::failed), true, {"copy", "edit", "delete"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The entries and the question whether a menu opens are answered separately. A deleted or
    // failed message still gets a list of entries while messageHasMenu says false, so a filled
    // list alone does not mean that there is a menu.
    EXPECT_EQ(messageMenuEntries(c.message, c.mine), c.entries);
    EXPECT_EQ(messageHasMenu(c.message), c.hasMenu);
  }
}

TEST_F(MessagingMessageRowsTest, AFailedUploadNamesTheTooLargeTextOnlyFor413) {
  const MessagingMessageModel m = text("x", kMe, QDateTime::currentDateTime());
  const MessagingAttachmentModel a{.id = QStringLiteral("a"), .mimeType = QStringLiteral("application/pdf")};
  // The function under test takes a message, so the attachment is wrapped into a copy of m as its
  // only one.
  auto carrying = [&](const MessagingAttachmentModel& attachment) {
    return m.with(&MessagingMessageModel::attachments, std::optional(QList{attachment}));
  };
  // Without a failed upload there is no key at all, so a caller must handle the empty result.
  EXPECT_EQ(attachmentUploadErrorKey(carrying(a)), std::nullopt);
  const MessagingAttachmentModel failed = a.with(&MessagingAttachmentModel::uploadState, MessagingUploadState::failed);
  // The choice rests on the stored error text: "HTTP 413", the status for a body that is too
  // large, picks its own message, and 500 falls back to the general one. What comes back is a
  // translation key, not the text itself.
  EXPECT_EQ(attachmentUploadErrorKey(carrying(failed.with(&MessagingAttachmentModel::uploadError,
                                                           std::optional(QStringLiteral("HTTP 413"))))),
            QStringLiteral("21_0_messaging_thread_attachment_tooLarge_message"));
  EXPECT_EQ(attachmentUploadErrorKey(carrying(failed.with(&MessagingAttachmentModel::uploadError,
                                                           std::optional(QStringLiteral("HTTP 500"))))),
            QStringLiteral("21_0_messaging_thread_attachment_uploadFailed_message"));
}

TEST_F(MessagingMessageRowsTest, PicturesAreLaidOutByTheirNumber) {
  // The sizes are optional and left out by default, as the tests on the number of pictures do not
  // need them.
  auto image = [](int n, std::optional<qint64> w = std::nullopt, std::optional<qint64> h = std::nullopt) {
    return MessagingAttachmentModel{.id = QStringLiteral("i%1").arg(n), .mimeType = QStringLiteral("image/jpeg"),
                                    .width = w, .height = h};
  };
  // One picture: 4:3 when unknown, clamped to 0.6 .. 1.8.
  struct Shape {
    std::optional<qint64> w, h;
    double height;
  };
  // The height is the width divided by the clamped ratio. Unknown sizes give 280 * 3 / 4 = 210;
  // 100 by 1000 has ratio 0.1, raised to 0.6; 4000 by 1000 has ratio 4, cut to 1.8. A width of 0
  // is treated as unknown and also gives 210.
  for (const Shape& s : {Shape{std::nullopt, std::nullopt, 210}, Shape{100, 1000, 280 / 0.6},
                         Shape{4000, 1000, 280 / 1.8}, Shape{0, 50, 210}}) {
    const auto layout = layoutMessagingImages({image(0, s.w, s.h)}, 280);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->key, QStringLiteral("messaging_attachment_layout_single"));
    EXPECT_DOUBLE_EQ(layout->size.height(), s.height);
  }
  // Five pictures: four tiles, the last counting one more.
  const auto five = layoutMessagingImages({image(0), image(1), image(2), image(3), image(4)}, 280);
  ASSERT_TRUE(five);
  EXPECT_EQ(five->key, QStringLiteral("messaging_attachment_layout_quad"));
  // Checked before the fourth tile is read, since an index past the end of the list would not be
  // caught.
  ASSERT_EQ(five->tiles.size(), 4);
  EXPECT_EQ(five->tiles[3].index, 3);
  // 5 pictures minus 4 tiles leaves 1. The last tile still shows its own picture, index 3, and
  // carries the count on top; with exactly four pictures the count is 0.
  EXPECT_EQ(five->tiles[3].moreCount, 1);
  const auto four = layoutMessagingImages({image(0), image(1), image(2), image(3)}, 280);
  EXPECT_EQ(four->tiles[3].moreCount, 0);
  EXPECT_EQ(layoutMessagingImages({image(0), image(1)}, 280)->size, QSizeF(280, 139));
  EXPECT_EQ(layoutMessagingImages({image(0), image(1), image(2)}, 280)->key,
            QStringLiteral("messaging_attachment_layout_triple"));
  // An empty list gives no layout, not one of zero size, so callers must test the result before
  // using it.
  EXPECT_FALSE(layoutMessagingImages({}, 280));
  // A PDF alone gives no picture block; its subtitle carries the size when known.
  const MessagingMessageModel pdf =
      text("x", kMe, QDateTime::currentDateTime())
          .with(&MessagingMessageModel::attachments,
                std::optional(QList{MessagingAttachmentModel{.id = QStringLiteral("f"), .fileName = QStringLiteral("a.pdf"),
                                                             .mimeType = QStringLiteral("application/pdf"), .size = 1536}}));
  const QVariantMap block = messagingAttachmentBlock(pdf, 280);
  // The key is missing altogether when there are no pictures, so contains() is the right test for
  // it.
  EXPECT_FALSE(block.contains("images"));
  // 1536 / 1024 = 1.5, written after the kind of document.
  EXPECT_EQ(block.value("files").toList().first().toMap().value("subtitle").toString(),
            QStringLiteral("PDF document · 1.5KB"));
  const MessagingMessageModel unsized = pdf.with(
      &MessagingMessageModel::attachments,
      std::optional(QList{MessagingAttachmentModel{.id = QStringLiteral("f"), .mimeType = QStringLiteral("application/pdf")}}));
  // Without a size the separator goes too, not just the number.
  EXPECT_EQ(messagingAttachmentBlock(unsized, 280).value("files").toList().first().toMap().value("subtitle").toString(),
            QStringLiteral("PDF document"));
}

TEST_F(MessagingMessageRowsTest, FileSizesAndCountdownsAreWrittenAsTheirRulesSay) {
  // Zero has its own form, with a space and no decimal; the other sizes have one decimal and no
  // space. The unit is chosen before rounding, so 1048575 bytes stay in KB and read 1024.0KB. GB
  // is the last unit: 1024 of them are not turned into a larger one.
  const std::pair<qint64, const char*> sizes[] = {{0, "0 B"},         {1, "1.0B"},          {1023, "1023.0B"},
                                                  {1024, "1.0KB"},    {1536, "1.5KB"},      {1048575, "1024.0KB"},
                                                  {52428800, "50.0MB"}, {1099511627776, "1024.0GB"}};
  for (const auto& [bytes, label] : sizes) EXPECT_EQ(messagingFileSizeLabel(bytes), QString::fromLatin1(label)) << bytes;
  // The largest whole unit counts and the rest is dropped: 86401 seconds are 1 day, 86399 are 23
  // hours. The label never falls below a minute, so 59 and even 0 read "1 minute", unlike the
  // badge's time left, which is empty at zero. The rows also cover singular and plural.
  const std::pair<qint64, const char*> countdowns[] = {{86400, "1 day"}, {86401, "1 day"},     {86399, "23 hours"},
                                                       {3600, "1 hour"},    {59, "1 minute"},     {0, "1 minute"},
                                                       {172800, "2 days"},  {600, "10 minutes"}};
  for (const auto& [seconds, label] : countdowns) {
    EXPECT_EQ(countdownLabel(seconds), QString::fromUtf8(label)) << seconds;
  }
}

}  // namespace
}  // namespace quorvel
