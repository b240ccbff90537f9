/*
 * Checks how messaging objects are read from server JSON, from database rows and from the receipts
 * text kept in the store, and how some of them are written back. The tests draw the line between
 * what is read leniently, with a fallback or as none, and what makes the whole object fail with a
 * JsonError. They also keep apart values that look alike, such as an absent key and a null one, or
 * a hidden flag that is unset and one that is false.
 */
#include "data/database/messaging_json.h"
#include "data/database/messaging_row_conversions.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace quorvel {
namespace messaging_json_test {

// Text that is not valid JSON gives an empty object here, not an error. A slip in a test string
// therefore shows up as missing keys.
QJsonObject parse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Left without its closing brace, so that messageWith can add further keys before closing the
// object.
const char* const kMessage = R"({"id":"m","thread_id":"t","created_at":"2025-01-01T10:00:00Z","updated_at":"2025-01-01T10:00:00Z")";

// Takes keys without braces or a leading comma. The comma is added only when something follows,
// because a trailing one would make the JSON invalid.
QJsonObject messageWith(const char* extra) {
  return parse((QByteArray(kMessage) + (extra[0] ? "," : "") + extra + "}").constData());
}

TEST(MessagingJson, AThreadWithoutOptionalKeysIsAnEmptyGroup) {
  const auto thread = messagingThreadFromJson(parse(R"({"id":"t","created_at":"2025-01-01T00:00:00Z","updated_at":"2025-01-02T00:00:00Z"})"));
  EXPECT_EQ(thread.typeString(), QStringLiteral("group"));
  EXPECT_TRUE(thread.isGroupThread());
  EXPECT_EQ(thread.unreadCount(), 0);
  EXPECT_TRUE(thread.participants().isEmpty());
  EXPECT_FALSE(thread.latestMessage());
  EXPECT_FALSE(thread.hidden());
  // The two dates in the text differ by a day, so this tells updated_at from created_at as the
  // fallback.
  EXPECT_EQ(thread.lastActivityAt(), thread.updatedAt());
}

// An absent key leaves the optional unset, while both null and [] give a list that is there but
// empty. Code that merges a message can thus tell "not sent" from "none".
TEST(MessagingJson, AbsentNullAndEmptyListsStayApart) {
  EXPECT_FALSE(messagingMessageFromJson(messageWith("")).attachments());
  EXPECT_FALSE(messagingMessageFromJson(messageWith("")).receipts());
  EXPECT_EQ(messagingMessageFromJson(messageWith(R"("attachments":null)")).attachments(),
            std::optional(QList<MessagingAttachmentModel>{}));
  EXPECT_EQ(messagingMessageFromJson(messageWith(R"("receipts":[])")).receipts(),
            std::optional(QList<MessagingReceiptModel>{}));
  // Neither entry has a position, so it comes from the place in the list: 1 for the second. A size
  // of 10.7 is cut to 10 instead of being refused.
  const auto m = messagingMessageFromJson(messageWith(R"("attachments":[{"id":"a"},{"id":"b","size":10.7,"has_thumbnail":null}])"));
  ASSERT_EQ(m.attachments()->size(), 2);
  EXPECT_EQ(m.attachments()->at(1).position(), 1);
  EXPECT_EQ(m.attachments()->at(1).size(), std::optional<qint64>(10));
  EXPECT_FALSE(m.attachments()->at(1).hasThumbnail());
}

TEST(MessagingJson, ReplySnapshotsAreReadLeniently) {
  struct Case {
    const char* extra;
    bool present;
    MessagingReplyKind kind;
  };
  // An empty sender id, or a snapshot that is no object, drops the snapshot without failing the
  // message. An unknown kind falls back to text, and an excerpt that is no string reads as none.
  // The kind given in the first two rows is not compared.
  const Case cases[] = {
      {R"("reply_snapshot":{"sender_id":"","kind":"image"})", false, MessagingReplyKind::text},
      {R"("reply_snapshot":"text")", false, MessagingReplyKind::text},
      {R"("reply_snapshot":{"sender_id":"u","kind":"sticker"})", true, MessagingReplyKind::text},
      {R"("reply_snapshot":{"sender_id":"u","kind":"file","excerpt":5})", true, MessagingReplyKind::file},
  };
  for (const Case& c : cases) {
    const auto snapshot = messagingMessageFromJson(messageWith(c.extra)).replySnapshot();
    EXPECT_EQ(snapshot.has_value(), c.present) << c.extra;
    if (snapshot) {
      EXPECT_EQ(snapshot->kind(), c.kind) << c.extra;
      EXPECT_FALSE(snapshot->excerpt()) << c.extra;
    }
  }
}

TEST(MessagingJson, WrongKindsFailTheWholeObject) {
  // In turn: a string where a number belongs, a list entry that is no object, an empty date and a
  // date that cannot be parsed. The dates stand in required places, where there is no fallback.
  const char* const bad[] = {
      R"({"id":"t","created_at":"2025-01-01T00:00:00Z","updated_at":"2025-01-01T00:00:00Z","countdown":"60"})",
      R"({"id":"t","created_at":"2025-01-01T00:00:00Z","updated_at":"2025-01-01T00:00:00Z","participants":[1]})",
      R"({"id":"t","created_at":"","updated_at":"2025-01-01T00:00:00Z"})",
      R"({"id":"t","created_at":"yesterday","updated_at":"2025-01-01T00:00:00Z"})",
  };
  for (const char* text : bad) EXPECT_THROW(messagingThreadFromJson(parse(text)), core::JsonError) << text;
  EXPECT_THROW(messagingMessageFromJson(messageWith(R"("system_payload":[1])")), core::JsonError);
  // A number for the required created_at throws, whereas the same kind of value in deleted_at
  // below is let pass.
  EXPECT_THROW(messagingMessageFromJson(parse(R"({"id":"m","thread_id":"t","created_at":5,"updated_at":"2025-01-01T00:00:00Z"})")),
               core::JsonError);
  // A date of another kind in an optional place reads as none.
  EXPECT_FALSE(messagingMessageFromJson(messageWith(R"("deleted_at":12)")).deletedAt());
}

TEST(MessagingJson, UsersAndUnknownNames) {
  const auto users = messagingUsersFromJsonMap(parse(R"({"u":{"id":"u","first_name":null}})"));
  EXPECT_EQ(users.value(QStringLiteral("u")).firstName(), QString());
  // A list in place of the map gives no users instead of an error.
  EXPECT_TRUE(messagingUsersFromJsonMap(QJsonValue(QJsonArray{})).isEmpty());
  // The second argument is the fallback, used for unknown names and, on the next line, for an
  // empty one.
  EXPECT_EQ(parseMessaging(std::optional(QStringLiteral("nope")), MessagingSendState::sent), MessagingSendState::sent);
  EXPECT_EQ(parseMessaging(std::optional(QString()), MessagingUploadState::uploaded), MessagingUploadState::uploaded);
  // The stored name is "delete", but that is a keyword in C++, so the enumerator is called remove.
  // Both directions have to keep the stored spelling.
  EXPECT_EQ(parseMessaging(std::optional(QStringLiteral("delete")), MessagingOutboxOpType::send),
            MessagingOutboxOpType::remove);
  EXPECT_EQ(messagingName(MessagingOutboxOpType::remove), QStringLiteral("delete"));
  EXPECT_EQ(parseMessagingMessageType(QStringLiteral("group_renamed")), MessagingMessageType::groupRenamed);
  // Only the spelling with underscores is known; the enumerator's own name reads as unknown.
  EXPECT_EQ(parseMessagingMessageType(QStringLiteral("groupRenamed")), MessagingMessageType::unknown);
}

TEST(MessagingJson, ThreadRowsRebuildTheirLatestMessageAndHiddenRules) {
  // The row knows of its latest message only the id and that it was deleted, with no dates or
  // type.
  MessagingThreadsTableData row{.id = "t", .typeString = "group", .unreadCount = 0,
                                .createdAt = QDateTime::fromSecsSinceEpoch(1, Qt::UTC),
                                .updatedAt = QDateTime::fromSecsSinceEpoch(50, Qt::UTC),
                                .lastActivityAt = QDateTime::fromSecsSinceEpoch(50, Qt::UTC),
                                .latestMessageId = QStringLiteral("m"), .latestMessageDeleted = true};
  const auto latest = messagingThreadFromRow(row, {}, {}).latestMessage();
  ASSERT_TRUE(latest);
  // With no date of its own, the message takes the row's updatedAt, 50 seconds and not the 1 of
  // createdAt. The deletion time comes from there too.
  EXPECT_EQ(latest->createdAt(), row.updatedAt);
  EXPECT_EQ(latest->deletedAt(), std::optional(row.updatedAt));
  EXPECT_EQ(latest->typeString(), QStringLiteral("text"));

  MessagingThreadModel thread{.id = "t", .createdAt = row.createdAt, .updatedAt = row.updatedAt,
                              .lastActivityAt = row.updatedAt};
  const QDateTime now = QDateTime::fromSecsSinceEpoch(99, Qt::UTC);
  // The hidden flag has three states. Unset gives no value for the column, false gives an explicit
  // null, and true stamps the time passed in, here 99 seconds.
  EXPECT_FALSE(toMessagingThreadsCompanion(thread, now).hiddenAt.present());
  EXPECT_TRUE(toMessagingThreadsCompanion(thread.with(&MessagingThreadModel::hidden, std::optional(false)), now).hiddenAt.isNull());
  EXPECT_EQ(toMessagingThreadsCompanion(thread.with(&MessagingThreadModel::hidden, std::optional(true)), now).hiddenAt.value(),
            std::optional(now));
}

TEST(MessagingJson, ReceiptsRoundTripInUtc) {
  // Noon at one hour ahead of UTC is 11:00 UTC, so the offset must be applied and not just
  // dropped.
  const QDateTime local = QDateTime(QDate(2025, 3, 1), QTime(12, 0), QTimeZone(3600));
  const QList<MessagingReceiptModel> receipts{MessagingReceiptModel{.userId = "u", .receivedAt = local}};
  const auto decoded = decodeMessagingReceipts(encodeMessagingReceipts(receipts));
  ASSERT_EQ(decoded.size(), 1);
  // Compares the instant in milliseconds, since the decoded time is in another zone than the
  // original.
  EXPECT_EQ(decoded.first().receivedAt()->toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
  EXPECT_EQ(decoded.first().receivedAt()->timeSpec(), Qt::UTC);
  EXPECT_TRUE(decodeMessagingReceipts(QString()).isEmpty());
  // Empty text means no receipts, but text that is cut short is an error.
  EXPECT_THROW(decodeMessagingReceipts(QStringLiteral("[")), core::JsonError);
}

// Stored receipts are read without a JSON document when they are in the
// form the store writes; every other form must read exactly as before.
TEST(MessagingJson, StoredReceiptsReadAsTheGeneralReaderReadsThem) {
  // The 123 milliseconds make sure that fractions of a second survive writing and reading.
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(1760000000123, Qt::UTC);
  // Covers one date, both dates and none, and an id with a letter outside ASCII.
  const QList<MessagingReceiptModel> written{
      MessagingReceiptModel{.userId = "me", .receivedAt = at},
      MessagingReceiptModel{.userId = QStringLiteral("b\u00e9a"), .receivedAt = at, .readAt = at.addSecs(5)},
      MessagingReceiptModel{.userId = "c"}};
  EXPECT_EQ(decodeMessagingReceipts(encodeMessagingReceipts(written)), written);
  EXPECT_TRUE(decodeMessagingReceipts(QStringLiteral("[]")).isEmpty());
  const QList<MessagingReceiptModel> one{MessagingReceiptModel{.userId = "u", .receivedAt = at}};
  // Other spellings of the same list: spaces, another key order, an empty or
  // non-text date, an escape, an unknown key.
  for (const QString& text : {
           QStringLiteral(R"([ {"user_id": "u", "received_at": "2025-10-09T08:53:20.123Z"} ])"),
           QStringLiteral(R"([{"received_at":"2025-10-09T10:53:20.123+02:00","read_at":"","user_id":"u"}])"),
           QStringLiteral(R"([{"user_id":"\u0075","received_at":"2025-10-09T08:53:20.123Z","read_at":7}])"),
           QStringLiteral(R"([{"user_id":"u","received_at":"2025-10-09T08:53:20.123Z","extra":{"a":1}}])")}) {
    EXPECT_EQ(decodeMessagingReceipts(text), one) << text.toStdString();
  }
  // What the general reader refuses is refused still.
  for (const QString& text : {QStringLiteral(R"([{"received_at":null}])"), QStringLiteral(R"([{"user_id":null}])"),
                              QStringLiteral(R"([{"user_id":"u","read_at":"yesterday"}])"),
                              QStringLiteral(R"([{"user_id":"u"},])"), QStringLiteral(R"([{"user_id":"u"}]x)"),
                              QStringLiteral(R"({"user_id":"u"})"), QStringLiteral("[1]")}) {
    // The cases are a missing and a null user_id, a date that cannot be parsed, a trailing comma,
    // text after the list, an object instead of a list, and an entry that is no object. An empty
    // read_at passes above, but "yesterday" does not.
    EXPECT_THROW(decodeMessagingReceipts(text), core::JsonError) << text.toStdString();
  }
}

TEST(MessagingJson, RemovedAttachmentsAndStagingErrorsPrintTheirOwnTextForms) {
  EXPECT_EQ((MessagingRemovedAttachment{.id = "a1", .localPath = QStringLiteral("/tmp/a1.pdf")}).toString(),
            QStringLiteral("MessagingRemovedAttachment(a1, localPath: /tmp/a1.pdf)"));
  // A path that is not set is printed as the word null, so it cannot be taken for an empty one.
  EXPECT_EQ((MessagingRemovedAttachment{.id = "a2"}).toString(), QStringLiteral("MessagingRemovedAttachment(a2, localPath: null)"));
  // In a list, as the DAO returns them.
  QString list;
  core::appendText(list, QList<MessagingRemovedAttachment>{{.id = "a"}, {.id = "b"}});
  EXPECT_EQ(list, QStringLiteral("[MessagingRemovedAttachment(a, localPath: null), MessagingRemovedAttachment(b, localPath: null)]"));
  // what() returns a C string, so the contents are compared here and not the pointers.
  EXPECT_STREQ(MessagingAttachmentError(MessagingAttachmentErrorKind::tooLarge, QStringLiteral("/x/big.pdf")).what(),
               "MessagingAttachmentError(tooLarge: /x/big.pdf)");
}

}  // namespace messaging_json_test
}  // namespace quorvel
