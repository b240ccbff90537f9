/*
 * Stores threads, messages, statuses, attachments, users and pictures of the messenger in SQLite
 * and assembles them into nested models. Writes run in transactions, so watchers and readers see a
 * whole change or none of it. Reads and watches share the build helpers, which start from one row
 * and query the related tables on the connection they are given. Within a write the order matters:
 * the thread row comes before the update that points it to its latest message, and a message row
 * comes before its statuses and attachments.
 */
#include "data/database/messenger_dao.h"

#include "core/db/table_statements.h"
#include "core/value/value_json.h"
#include "data/database/app_database.h"
#include "data/database/image_row_conversions.h"
#include "data/database/messenger_row_conversions.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace quorvel {

namespace messenger_dao_detail {

using core::db::OrderingTerm;
using core::db::SqlCondition;
using core::db::SqliteConnection;
using core::db::TableStatements;
using core::db::WriteContext;

// These texts are stored in the `status_type` column. The SQL in the unread queries below spells
// out 'read' itself, so a change here must be made there too.
const QString kStatusRead = QStringLiteral("read");
const QString kStatusReceived = QStringLiteral("received");
const QString kStatusSent = QStringLiteral("sent");

// Adds the picture, which sits in the shared images table under the user's id. When a user has
// several, the ordering by `created_at` decides which one is taken.
MessageUserModel buildLegacyMessageUser(SqliteConnection& connection, const MessageUsersTableData& row) {
  MessageUserModel user = messageUserModelFromRow(row);
  const std::optional<ImagesTableData> picture = TableStatements::selectOne<ImagesTableData>(
      connection, SqlCondition::equals(QStringLiteral("message_user_id"), row.id),
      {OrderingTerm{QStringLiteral("created_at"), true}});
  if (picture) user = user.with(&MessageUserModel::profilePicture, imageModelFromRow(*picture));
  return user;
}

// An unknown id is a normal case and gives an empty result; a status or message then simply has no
// user attached, though its user id remains.
std::optional<MessageUserModel> findLegacyMessageUser(SqliteConnection& connection, const QString& id) {
  const std::optional<MessageUsersTableData> row =
      TableStatements::selectOne<MessageUsersTableData>(connection, SqlCondition::equals(QStringLiteral("id"), id));
  if (!row) return std::nullopt;
  return buildLegacyMessageUser(connection, *row);
}

// Runs one query for statuses, one for attachments and further ones for the sender and the user of
// each status, so the cost of a list grows with its messages and their statuses.
MessageModel buildLegacyMessageModel(SqliteConnection& connection, const MessagesTableData& row) {
  QList<MessageStatusModel> read;
  QList<MessageStatusModel> received;
  QList<MessageStatusModel> sent;
  const QList<MessageStatusesTableData> statuses = TableStatements::select<MessageStatusesTableData>(
      connection, SqlCondition::equals(QStringLiteral("message_id"), row.id));
  for (const MessageStatusesTableData& status : statuses) {
    // Picks the list that a status belongs to by its stored type. A type that is none of the three
    // gives null and the status is left out of the model.
    QList<MessageStatusModel>* list = status.statusType == kStatusRead       ? &read
                                      : status.statusType == kStatusReceived ? &received
                                      : status.statusType == kStatusSent     ? &sent
                                                                             : nullptr;
    if (!list) continue;
    // The stored date is converted to local time here; the moment it denotes stays the same.
    list->append(MessageStatusModel{
        .messageId = status.messageId,
        .userId = status.userId,
        .statusType = status.statusType,
        .date = status.date.toLocalTime(),
        .user = findLegacyMessageUser(connection, status.userId),
    });
  }
  QList<MessageAttachmentModel> attachments;
  for (const MessageAttachmentsTableData& attachment : TableStatements::select<MessageAttachmentsTableData>(
           connection, SqlCondition::equals(QStringLiteral("message_id"), row.id))) {
    attachments.append(messageAttachmentModelFromRow(attachment));
  }
  // The plain fields go through the shared row conversion first, and the related lists and the
  // sender are then filled in around them.
  const MessageModel base = messageModelFromRow(row);
  return MessageModel{
      .id = base.id(),
      .date = base.date(),
      .senderId = base.senderId(),
      .textContent = base.textContent(),
      .messageThreadId = base.messageThreadId(),
      .isTemp = base.isTemp(),
      .editedAt = base.editedAt(),
      .deletedAt = base.deletedAt(),
      .read = std::move(read),
      .received = std::move(received),
      .sent = std::move(sent),
      .attachments = std::move(attachments),
      .sender = findLegacyMessageUser(connection, row.senderId),
  };
}

// `memberIds` names each member, while `users` holds only those with a user row. With three
// members and two stored users, the lists have three and two entries, so they must not be matched
// by index.
ThreadModel buildLegacyThreadModel(SqliteConnection& connection, const ThreadsTableData& row) {
  QStringList memberIds;
  for (const ThreadMembersTableData& member : TableStatements::select<ThreadMembersTableData>(
           connection, SqlCondition::equals(QStringLiteral("thread_id"), row.id))) {
    memberIds.append(member.userId);
  }
  QList<MessageUserModel> users;
  // Skips the user query for a thread without members, as there is nothing to look for.
  if (!memberIds.isEmpty()) {
    for (const MessageUsersTableData& user : TableStatements::select<MessageUsersTableData>(
             connection, SqlCondition::in(QStringLiteral("id"), memberIds))) {
      users.append(buildLegacyMessageUser(connection, user));
    }
  }
  std::optional<MessageModel> latest;
  // The pointer can name a message that is not stored. The model then keeps `latestMessageId` but
  // has no `latestMessage`, so callers must check the latter before using it.
  if (row.latestMessageId) {
    if (auto message = TableStatements::selectOne<MessagesTableData>(
            connection, SqlCondition::equals(QStringLiteral("id"), *row.latestMessageId))) {
      latest = buildLegacyMessageModel(connection, *message);
    }
  }
  return ThreadModel{
      .id = row.id,
      .latestMessageId = row.latestMessageId,
      .memberIds = std::move(memberIds),
      .latestMessage = std::move(latest),
      .users = std::move(users),
  };
}

// One message row with its statuses and attachments; runs inside the
// caller's transaction.
void writeMessengerMessageRows(WriteContext& context, const MessageModel& message) {
  // Goes first, because the status and attachment rows refer to the message by its id.
  TableStatements::insertOrUpdate(context, toMessagesCompanion(message));
  QList<MessageStatusesTableCompanion> statuses;
  for (const auto* list : {&message.read(), &message.received(), &message.sent()}) {
    for (const MessageStatusModel& status : *list) {
      MessageStatusesTableCompanion row = toMessageStatusesCompanion(status);
      // Each status is tied to the message being written, whatever message id the status model
      // carries.
      row.messageId = message.id();
      statuses.append(row);
    }
  }
  if (!statuses.isEmpty()) TableStatements::insertOrUpdateAll(context, statuses);
  QList<MessageAttachmentsTableCompanion> attachments;
  for (const MessageAttachmentModel& attachment : message.attachments()) {
    attachments.append(toMessageAttachmentsCompanion(attachment));
  }
  if (!attachments.isEmpty()) TableStatements::insertOrUpdateAll(context, attachments);
}

// The rows of a statuses text; a text that is no statuses object throws.
QList<MessageStatusesTableCompanion> legacyMessageStatusRows(qint64 messageId, const QString& statusesJson) {
  // Empty text and a JSON array such as [1] both end in the error: the first does not parse, the
  // second is no object. Callers run this before opening their transaction.
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(statusesJson.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    throw core::JsonError(QStringLiteral("statuses: expected a JSON object"));
  }
  QList<MessageStatusesTableCompanion> rows;
  for (const MessageStatusModel& status : messageStatusesFromJson(messageId, document.object())) {
    rows.append(toMessageStatusesCompanion(status));
  }
  return rows;
}

// A message without statuses writes nothing here, and statuses already stored for it remain.
void saveLegacyMessageStatuses(WriteContext& context, const QList<MessageStatusesTableCompanion>& rows) {
  if (!rows.isEmpty()) TableStatements::insertOrUpdateAll(context, rows);
}

// Changes an existing row only; for an unknown thread no row matches and nothing happens. Callers
// therefore create the thread row first, through ensureThreadRow or an upsert.
void setLatestMessage(WriteContext& context, const QString& threadId, qint64 messageId) {
  TableStatements::update(context, ThreadsTableCompanion{.latestMessageId = messageId},
                          SqlCondition::equals(QStringLiteral("id"), threadId));
}

// Creates a bare row for a thread not seen before. An existing row is left entirely alone,
// including its latest message pointer, which a plain upsert could overwrite.
void ensureThreadRow(WriteContext& context, const QString& threadId) {
  context.executeWrite(QStringLiteral("INSERT INTO threads (id) VALUES (?) ON CONFLICT (id) DO NOTHING"),
                       {threadId}, core::db::TableUpdate{QStringLiteral("threads"), core::db::UpdateKind::Insert});
}

// Users are written before pictures because an image row names its owner by user id. A user
// without a picture adds no image row and removes none; replaceMessengerThreads clears the old
// ones itself beforehand.
void writeUsersWithPictures(WriteContext& context, const QList<MessageUserModel>& users) {
  QList<MessageUsersTableCompanion> rows;
  for (const MessageUserModel& user : users) rows.append(toMessageUsersCompanion(user));
  if (!rows.isEmpty()) TableStatements::insertOrUpdateAll(context, rows);
  for (const MessageUserModel& user : users) {
    if (!user.profilePicture()) continue;
    TableStatements::insertOrUpdate(
        context, toImagesCompanion(*user.profilePicture(), ImageOwner{ImageOwnerKind::messageUser, user.id()}));
  }
}

// Only adds or updates members. To drop those who left, the caller has to delete the thread's
// member rows first, as both callers do.
void writeThreadMembers(WriteContext& context, const ThreadModel& thread) {
  QList<ThreadMembersTableCompanion> members;
  for (const QString& userId : thread.memberIds()) members.append(toThreadMembersCompanion(thread.id(), userId));
  if (!members.isEmpty()) TableStatements::insertOrUpdateAll(context, members);
}

// Writes the message before pointing the thread to it. A thread without a latest message keeps
// whatever pointer the caller has just stored.
void writeLatestMessage(WriteContext& context, const ThreadModel& thread) {
  if (!thread.latestMessage()) return;
  writeMessengerMessageRows(context, *thread.latestMessage());
  setLatestMessage(context, thread.id(), thread.latestMessage()->id());
}

const QStringList kThreadListTables{QStringLiteral("threads"), QStringLiteral("thread_members"),
                                    QStringLiteral("message_users"), QStringLiteral("message_statuses"),
                                    QStringLiteral("images")};
// Covers the tables read by buildLegacyMessageModel, including the users and pictures reached
// through statuses and senders, so that a new picture also refreshes an open conversation.
const QStringList kMessageListTables{QStringLiteral("messages"), QStringLiteral("message_statuses"),
                                     QStringLiteral("message_attachments"), QStringLiteral("message_users"),
                                     QStringLiteral("images")};

}  // namespace messenger_dao_detail

using namespace messenger_dao_detail;

MessengerDao::MessengerDao(AppDatabase& database) : DatabaseAccessor(database) {}

const MessagesTable& MessengerDao::messages() const { return attachedDatabase().messages(); }
const ThreadsTable& MessengerDao::threads() const { return attachedDatabase().threads(); }
const MessageStatusesTable& MessengerDao::messageStatuses() const { return attachedDatabase().messageStatuses(); }
const MessageAttachmentsTable& MessengerDao::messageAttachments() const {
  return attachedDatabase().messageAttachments();
}
const ThreadMembersTable& MessengerDao::threadMembers() const { return attachedDatabase().threadMembers(); }
const MessageUsersTable& MessengerDao::messageUsers() const { return attachedDatabase().messageUsers(); }

// Makes the stored thread list equal to `threads`, while messages already loaded for threads that
// stay are kept. Members, users and user pictures are not compared but dropped and written anew,
// so `users` has to be the complete set. All of it is one transaction, which keeps watchers from
// seeing the emptied tables.
QCoro::Task<void> MessengerDao::replaceMessengerThreads(QList<ThreadModel> threads, QList<MessageUserModel> users) {
  auto task = transaction([threads = std::move(threads), users = std::move(users)](WriteContext& context) {
    QStringList kept;
    for (const ThreadModel& thread : threads) kept.append(thread.id());
    QVariantList params;
    QStringList marks;
    // Builds one placeholder for each id, so the ids are bound rather than put into the SQL. Two
    // threads give "NOT IN (?,?)", and the same parameters serve both the messages and the threads
    // statement.
    for (const QString& id : kept) {
      params.append(id);
      marks.append(QStringLiteral("?"));
    }
    // With no threads to keep there is no condition at all and the parameter list is empty too, so
    // the statement deletes every row. That is the wanted result of an empty thread list.
    const QString notKept =
        kept.isEmpty() ? QString() : QStringLiteral(" WHERE id NOT IN (%1)").arg(marks.join(QLatin1Char(',')));
    const QString messagesNotKept =
        kept.isEmpty() ? QString()
                       : QStringLiteral(" WHERE message_thread_id NOT IN (%1)").arg(marks.join(QLatin1Char(',')));
    using core::db::TableUpdate;
    using core::db::UpdateKind;
    // The messages of the threads that went, with their statuses and
    // attachments (by the tables' references); the threads that stay keep
    // the history already loaded.
    context.executeIfChanged(QStringLiteral("DELETE FROM messages") + messagesNotKept, params,
                             TableUpdate{QStringLiteral("messages"), UpdateKind::Delete});
    context.executeIfChanged(QStringLiteral("DELETE FROM thread_members"), {},
                             TableUpdate{QStringLiteral("thread_members"), UpdateKind::Delete});
    // The images table is shared with other owners; the condition limits the deletion to pictures
    // of message users.
    context.executeIfChanged(QStringLiteral("DELETE FROM images WHERE message_user_id IS NOT NULL"), {},
                             TableUpdate{QStringLiteral("images"), UpdateKind::Delete});
    context.executeIfChanged(QStringLiteral("DELETE FROM message_users"), {},
                             TableUpdate{QStringLiteral("message_users"), UpdateKind::Delete});
    context.executeIfChanged(QStringLiteral("DELETE FROM threads") + notKept, params,
                             TableUpdate{QStringLiteral("threads"), UpdateKind::Delete});
    writeUsersWithPictures(context, users);
    for (const ThreadModel& thread : threads) {
      // The pointer is cleared first and set again by writeLatestMessage once the message row
      // exists. A thread that arrives without a latest message therefore ends with an empty
      // pointer.
      TableStatements::insertOrUpdate(context, ThreadsTableCompanion{.id = thread.id(), .latestMessageId = std::nullopt});
      writeThreadMembers(context, thread);
      writeLatestMessage(context, thread);
    }
  });
  co_await std::move(task);
}

// Updates one thread and leaves the others alone. Users are only added or updated here, since
// other threads may share them.
QCoro::Task<void> MessengerDao::saveMessengerThread(ThreadModel thread, QList<MessageUserModel> users) {
  auto task = transaction([thread = std::move(thread), users = std::move(users)](WriteContext& context) {
    TableStatements::insertOrUpdate(context,
                                    ThreadsTableCompanion{.id = thread.id(), .latestMessageId = thread.latestMessageId()});
    // Members are replaced as a set: with A and B stored and B and C given, A is removed and C
    // added.
    TableStatements::deleteWhere(context, ThreadMembersTableData::tableSpec(),
                                 SqlCondition::equals(QStringLiteral("thread_id"), thread.id()));
    writeThreadMembers(context, thread);
    writeUsersWithPictures(context, users);
    writeLatestMessage(context, thread);
  });
  co_await std::move(task);
}

// The statuses come from `statusesJson` alone; the read, received and sent lists of `message` are
// not written here, unlike in writeMessengerMessageRows. Without that text, stored statuses stay
// as they are.
QCoro::Task<void> MessengerDao::saveLegacyMessage(MessageModel message, bool updateThread,
                                                  std::optional<QString> statusesJson,
                                                  std::optional<qint64> removeTempId) {
  // Read before the transaction: a text that is no statuses object writes nothing.
  QList<MessageStatusesTableCompanion> statuses;
  if (statusesJson) statuses = legacyMessageStatusRows(message.id(), *statusesJson);
  auto task = transaction([message = std::move(message), updateThread, statuses = std::move(statuses),
                           removeTempId](WriteContext& context) {
    // The message may belong to a thread that is not stored yet. Without this row the pointer
    // update at the end would match nothing.
    ensureThreadRow(context, message.messageThreadId());
    TableStatements::insertOrUpdate(context, toMessagesCompanion(message));
    saveLegacyMessageStatuses(context, statuses);
    QList<MessageAttachmentsTableCompanion> attachments;
    for (const MessageAttachmentModel& attachment : message.attachments()) {
      attachments.append(toMessageAttachmentsCompanion(attachment));
    }
    if (!attachments.isEmpty()) TableStatements::insertOrUpdateAll(context, attachments);
    // Removes the temporary message that this one replaces, in the same transaction, so a reader
    // never finds both or neither. With a temporary id of -5 and a saved id of 812, row -5 goes;
    // if both are 812 the check keeps the row just written from being deleted.
    if (removeTempId && *removeTempId != message.id()) {
      TableStatements::deleteWhere(context, MessagesTableData::tableSpec(),
                                   SqlCondition::equals(QStringLiteral("id"), *removeTempId));
    }
    if (updateThread) setLatestMessage(context, message.messageThreadId(), message.id());
  });
  co_await std::move(task);
}

// Reading implies receiving, so both statuses are recorded with the same time.
QCoro::Task<void> MessengerDao::markMessengerMessageRead(qint64 messageId, QString userId, QDateTime readAt) {
  auto task = transaction([messageId, userId = std::move(userId), readAt](WriteContext& context) {
    for (const QString& kind : {kStatusRead, kStatusReceived}) {
      const std::optional<MessageStatusesTableData> existing = TableStatements::selectOne<MessageStatusesTableData>(
          context.connection(), SqlCondition::equals(QStringLiteral("message_id"), messageId) &&
                                    SqlCondition::equals(QStringLiteral("user_id"), userId) &&
                                    SqlCondition::equals(QStringLiteral("status_type"), kind));
      // An existing status keeps its first date. If the message was received at 9:00 and is read
      // at 10:00, only the read row is added and the received time stays 9:00.
      if (existing) continue;
      TableStatements::insertOrUpdate(context, MessageStatusesTableCompanion{
                                                   .messageId = messageId,
                                                   .userId = userId,
                                                   .statusType = kind,
                                                   .date = readAt,
                                               });
    }
  });
  co_await std::move(task);
}

// Deletes the message row; its statuses and attachments go with it through the tables' references.
QCoro::Task<void> MessengerDao::deleteMessengerMessage(qint64 messageId) {
  auto task = deleteWhere<MessagesTableData>(SqlCondition::equals(QStringLiteral("id"), messageId));
  co_await std::move(task);
}

QCoro::Task<std::optional<ThreadModel>> MessengerDao::findMessengerThread(QString threadId) {
  // The row and the related queries run inside one read callback on one connection. The result is
  // empty when the thread is not stored.
  auto task = engine().read([threadId = std::move(threadId)](SqliteConnection& connection) -> std::optional<ThreadModel> {
    const std::optional<ThreadsTableData> row =
        TableStatements::selectOne<ThreadsTableData>(connection, SqlCondition::equals(QStringLiteral("id"), threadId));
    if (!row) return std::nullopt;
    return buildLegacyThreadModel(connection, *row);
  });
  co_return co_await std::move(task);
}

// Looks the message up by id alone, so it also finds temporary messages, which
// watchMessengerThreadMessages leaves out.
QCoro::Task<std::optional<MessageModel>> MessengerDao::findMessengerMessage(qint64 messageId) {
  auto task = engine().read([messageId](SqliteConnection& connection) -> std::optional<MessageModel> {
    const std::optional<MessagesTableData> row =
        TableStatements::selectOne<MessagesTableData>(connection, SqlCondition::equals(QStringLiteral("id"), messageId));
    if (!row) return std::nullopt;
    return buildLegacyMessageModel(connection, *row);
  });
  co_return co_await std::move(task);
}

core::Stream<QList<ThreadModel>> MessengerDao::watchMessengerThreads() const {
  return watchQuery<QList<ThreadModel>>(kThreadListTables, [](SqliteConnection& connection) {
    QList<ThreadModel> threads;
    for (const ThreadsTableData& row : TableStatements::select<ThreadsTableData>(connection)) {
      threads.append(buildLegacyThreadModel(connection, row));
    }
    // Newest conversation first. The order is made here and not in SQL because the date belongs to
    // the latest message, which is known only after the models are built.
    std::stable_sort(threads.begin(), threads.end(), [](const ThreadModel& a, const ThreadModel& b) {
      // Threads with a latest message come before those without. If both lack one, neither counts
      // as less, and the stable sort keeps them in the order they were read.
      if (!a.latestMessage() || !b.latestMessage()) return a.latestMessage().has_value() && !b.latestMessage();
      return a.latestMessage()->date() > b.latestMessage()->date();
    });
    return threads;
  });
}

// Counts the thread's messages that have no 'read' status from this user; temporary ones are left
// out. The sender is not looked at, so the user's own messages count as well until they have such
// a status. The ids are copied into the callback because it runs again after this call has
// returned, and `distinct` holds back a count equal to the last one.
core::Stream<int> MessengerDao::watchMessengerThreadUnreadCount(const QString& threadId, const QString& userId) const {
  return watchQuery<int>({QStringLiteral("messages"), QStringLiteral("message_statuses")},
                         [threadId, userId](SqliteConnection& connection) {
                           const QVariant count = connection.selectValue(
                               QStringLiteral("SELECT COUNT(m.id) FROM messages m WHERE m.message_thread_id = ? AND "
                                              "m.is_temp = 0 AND NOT EXISTS (SELECT 1 FROM message_statuses s WHERE "
                                              "s.message_id = m.id AND s.user_id = ? AND s.status_type = 'read')"),
                               {threadId, userId});
                           return count.isNull() ? 0 : count.toInt();
                         })
      .distinct();
}

// Judges a thread by its latest message alone: if that is read, the thread does not count even
// when older messages are unread. The inner join leaves out threads whose pointer is empty or
// names a message that is not stored.
core::Stream<int> MessengerDao::watchUnreadThreadCount(const QString& userId) const {
  return watchQuery<int>({QStringLiteral("threads"), QStringLiteral("messages"), QStringLiteral("message_statuses")},
                         [userId](SqliteConnection& connection) {
                           const QVariant count = connection.selectValue(
                               QStringLiteral("SELECT COUNT(t.id) FROM threads t INNER JOIN messages m ON m.id = "
                                              "t.latest_message_id WHERE NOT EXISTS (SELECT 1 FROM message_statuses s "
                                              "WHERE s.message_id = m.id AND s.user_id = ? AND s.status_type = 'read')"),
                               {userId});
                           return count.isNull() ? 0 : count.toInt();
                         })
      .distinct();
}

// Delivers an empty value while the thread is not stored, so a watch can begin before the thread
// exists.
core::Stream<std::optional<ThreadModel>> MessengerDao::watchMessengerThread(const QString& threadId) const {
  return watchQuery<std::optional<ThreadModel>>(
      kThreadListTables, [threadId](SqliteConnection& connection) -> std::optional<ThreadModel> {
        const std::optional<ThreadsTableData> row = TableStatements::selectOne<ThreadsTableData>(
            connection, SqlCondition::equals(QStringLiteral("id"), threadId));
        if (!row) return std::nullopt;
        return buildLegacyThreadModel(connection, *row);
      });
}

core::Stream<QList<MessageModel>> MessengerDao::watchMessengerThreadMessages(const QString& threadId) const {
  return watchQuery<QList<MessageModel>>(kMessageListTables, [threadId](SqliteConnection& connection) {
    QList<MessageModel> messages;
    // Newest first, without temporary messages and without negative ids. A message with id 0 still
    // passes the second condition.
    const QList<MessagesTableData> rows = TableStatements::selectRows<MessagesTableData>(
        connection,
        QStringLiteral("SELECT * FROM messages WHERE message_thread_id = ? AND is_temp = 0 AND id > -1 "
                       "ORDER BY date DESC"),
        {threadId});
    messages.reserve(rows.size());
    for (const MessagesTableData& row : rows) messages.append(buildLegacyMessageModel(connection, row));
    return messages;
  });
}

// Stores a fetched page of messages. With `replace` the page takes the place of the stored
// history; without it the page is added to what is there. As in saveLegacyMessage, statuses are
// taken from the fetched text and not from the lists of the message model.
QCoro::Task<void> MessengerDao::saveFetchedMessengerMessages(QList<FetchedMessengerMessage> messages, bool replace,
                                                             QString threadId) {
  QList<QList<MessageStatusesTableCompanion>> statuses;
  for (const FetchedMessengerMessage& fetched : messages) {
    // Adds one entry for each message, an empty one when there is no text, so that `statuses[i]`
    // belongs to `messages[i]` in the loop below. A bad text throws here, before the old history
    // is deleted.
    statuses.append(fetched.statusesJson ? legacyMessageStatusRows(fetched.message.id(), *fetched.statusesJson)
                                         : QList<MessageStatusesTableCompanion>());
  }
  auto task = transaction([messages = std::move(messages), statuses = std::move(statuses), replace,
                           threadId = std::move(threadId)](WriteContext& context) {
    // Temporary messages survive the replacement, since they are not part of what the server
    // returned. An empty page with `replace` set still clears the other messages of the thread.
    if (replace) {
      TableStatements::deleteWhere(context, MessagesTableData::tableSpec(),
                                   SqlCondition::equals(QStringLiteral("message_thread_id"), threadId) &&
                                       SqlCondition::equals(QStringLiteral("is_temp"), 0));
    }
    ensureThreadRow(context, threadId);
    const MessageModel* newest = nullptr;
    for (qsizetype i = 0; i < messages.size(); ++i) {
      const MessageModel& message = messages[i].message;
      TableStatements::insertOrUpdate(context, toMessagesCompanion(message));
      saveLegacyMessageStatuses(context, statuses[i]);
      QList<MessageAttachmentsTableCompanion> attachments;
      for (const MessageAttachmentModel& attachment : message.attachments()) {
        attachments.append(toMessageAttachmentsCompanion(attachment));
      }
      if (!attachments.isEmpty()) TableStatements::insertOrUpdateAll(context, attachments);
      // The page need not be sorted. On equal dates the later entry wins: of messages 7 and 8,
      // both dated 10:00 and in that order, 8 becomes the newest. The pointer refers into the
      // captured list, which does not change during the loop.
      if (!newest || message.date() >= newest->date()) newest = &message;
    }
    // Only a replacing load moves the thread's pointer. A page that is merely added may hold older
    // messages, and pointing to its newest would set the thread back.
    if (replace && newest) setLatestMessage(context, threadId, newest->id());
  });
  co_await std::move(task);
}

// Marks everything up to and including `messageId`, comparing ids and not dates. Unlike
// markMessengerMessageRead it writes no received statuses.
QCoro::Task<void> MessengerDao::markMessengerMessagesReadUpTo(QString threadId, qint64 messageId, QString userId,
                                                              QDateTime now) {
  auto task = transaction([threadId = std::move(threadId), messageId, userId = std::move(userId),
                           now](WriteContext& context) {
    // Messages already read by this user are left out, so their first read date survives. With
    // messages 5, 7 and 9, of which 5 is read, marking up to 7 selects only 7.
    const QList<MessagesTableData> rows = TableStatements::selectRows<MessagesTableData>(
        context.connection(),
        QStringLiteral("SELECT * FROM messages m WHERE m.message_thread_id = ? AND m.is_temp = 0 AND m.id <= ? AND "
                       "NOT EXISTS (SELECT 1 FROM message_statuses s WHERE s.message_id = m.id AND s.user_id = ? "
                       "AND s.status_type = 'read')"),
        {threadId, messageId, userId});
    QList<MessageStatusesTableCompanion> statuses;
    for (const MessagesTableData& row : rows) {
      statuses.append(
          MessageStatusesTableCompanion{.messageId = row.id, .userId = userId, .statusType = kStatusRead, .date = now});
    }
    // When nothing was unread the transaction ends without a write.
    if (!statuses.isEmpty()) TableStatements::insertOrUpdateAll(context, statuses);
  });
  co_await std::move(task);
}

}  // namespace quorvel
