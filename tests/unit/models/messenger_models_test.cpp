/*
 * Checks how threads, messages, users and delivery statuses are read from JSON, and what is
 * written back. The reading tests turn a literal into an object with parsed(), pass it to a reader
 * and compare the getters; no state is shared, so the tests can run in any order. Absent optional
 * parts must come back as empty strings, lists or optionals, while missing or mistyped required
 * keys must throw core::JsonError. Reading takes camelCase keys such as messageThreadId, but
 * writing gives snake_case such as sender_id.
 */
#include "data/models/message_status_model.h"
#include "data/models/thread_model.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Malformed text is not reported: Qt then gives a null document and an empty object, so a typo in
// a literal looks like missing keys.
QJsonObject parsed(const char* json) { return QJsonDocument::fromJson(json).object(); }

TEST(MessengerModels, AThreadWithoutMembersOrLatestMessageHasNeither) {
  const ThreadModel thread = ThreadModel::fromJson(parsed(R"({"id": "t1"})"));
  EXPECT_EQ(thread.id(), QStringLiteral("t1"));
  EXPECT_TRUE(thread.memberIds().isEmpty());
  EXPECT_FALSE(thread.latestMessage().has_value());
  EXPECT_FALSE(thread.latestMessageId().has_value());
  EXPECT_TRUE(thread.users().isEmpty());
}

TEST(MessengerModels, AMessageReadsItsMillisecondsAndOptionalTexts) {
  const MessageModel message = MessageModel::fromJson(parsed(
      R"({"id": 7, "date": 0, "sender": "u1", "textContent": null, "messageThreadId": "t1",
          "attachments": [{"id": "a1", "messageId": 7}]})"));
  EXPECT_EQ(message.id(), 7);
  // QDateTime equality compares instants, so this pins the value of 0 ms and not the time zone.
  EXPECT_EQ(message.date(), QDateTime::fromMSecsSinceEpoch(0).toLocalTime());
  EXPECT_EQ(message.textContent(), QString());
  EXPECT_FALSE(message.editedAt().has_value());
  EXPECT_FALSE(message.isTemp());
  ASSERT_EQ(message.attachments().size(), 1);
  EXPECT_EQ(message.attachments().first().fileName(), QString());
  EXPECT_TRUE(message.isPendingMessengerMessage());  // a date at the epoch itself
  EXPECT_FALSE(message.with(&MessageModel::date, QDateTime::fromMSecsSinceEpoch(5)).isPendingMessengerMessage());
  // The same date with id 7 was not pending above, so here the id of -1 decides: either condition
  // is enough.
  EXPECT_TRUE(message.with(&MessageModel::id, -1)
                  .with(&MessageModel::date, QDateTime::fromMSecsSinceEpoch(5))
                  .isPendingMessengerMessage());
}

TEST(MessengerModels, MissingOrMistypedRequiredKeysFailTheRead) {
  // Each entry spoils one key: id absent, id as text, date absent, sender as an object,
  // messageThreadId absent.
  const char* broken[] = {
      R"({"date": 1, "sender": "u1", "messageThreadId": "t1"})",
      R"({"id": "7", "date": 1, "sender": "u1", "messageThreadId": "t1"})",
      R"({"id": 7, "sender": "u1", "messageThreadId": "t1"})",
      R"({"id": 7, "date": 1, "sender": {"id": "u1"}, "messageThreadId": "t1"})",
      R"({"id": 7, "date": 1, "sender": "u1"})",
  };
  for (const char* json : broken) EXPECT_THROW(MessageModel::fromJson(parsed(json)), core::JsonError) << json;
  EXPECT_THROW(ThreadModel::fromJson(parsed(R"({"members": ["u1"]})")), core::JsonError);
}

TEST(MessengerModels, AUserWithOnlyAnIdHasEmptyNamesAndNoPicture) {
  const MessageUserModel user = MessageUserModel::fromJson(parsed(R"({"id": "u1"})"));
  EXPECT_EQ(user.firstName(), QString());
  EXPECT_EQ(user.fullName(), QString());
  EXPECT_EQ(user.country(), QString());
  EXPECT_FALSE(user.profilePicture().has_value());
}

TEST(MessengerModels, StatusesBecomeRowsInReadReceivedSentOrder) {
  const QList<MessageStatusModel> statuses =
      messageStatusesFromJson(7, parsed(R"({"read": {"u1": 1000}, "received": {}, "sent": {"u2": 5}})"));
  // Three maps give two rows, because the empty received map adds none; the message id comes from
  // the argument 7.
  ASSERT_EQ(statuses.size(), 2);
  EXPECT_EQ(statuses[0].statusType(), QStringLiteral("read"));
  EXPECT_EQ(statuses[0].userId(), QStringLiteral("u1"));
  EXPECT_EQ(statuses[0].messageId(), 7);
  EXPECT_EQ(statuses[0].date().toMSecsSinceEpoch(), 1000);
  EXPECT_EQ(statuses[1].statusType(), QStringLiteral("sent"));
  // All three maps must be present, even when empty, and each time must be a number.
  EXPECT_THROW(parseMessageStatusMaps(parsed(R"({"read": {}, "received": {}})")), core::JsonError);
  EXPECT_THROW(parseMessageStatusMaps(parsed(R"({"read": {"u1": "x"}, "received": {}, "sent": {}})")),
               core::JsonError);
}

TEST(MessengerModels, TheWrittenFormUsesSnakeCaseAndIsoDates) {
  const MessageModel message{.id = 3,
                             .date = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
                             .senderId = QStringLiteral("u1"),
                             .messageThreadId = QStringLiteral("t1")};
  const QJsonObject json = message.toJson();
  EXPECT_TRUE(json.value(QStringLiteral("date")).isString());
  EXPECT_EQ(json.value(QStringLiteral("sender_id")).toString(), QStringLiteral("u1"));
  EXPECT_TRUE(json.value(QStringLiteral("edited_at")).isNull());
  const QStringList keys{"id", "latest_message_id", "member_ids", "latest_message", "users"};
  // A thread holding just an id still writes 5 keys, so empty parts are not left out.
  EXPECT_EQ(ThreadModel{.id = QStringLiteral("t1")}.toJson().keys().size(), keys.size());
}

}  // namespace
}  // namespace quorvel
