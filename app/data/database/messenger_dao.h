#pragma once

#include "core/reactive/stream.h"
#include "data/database/database_accessor.h"
#include "data/database/tables/app_tables.h"
#include "data/models/message_model.h"
#include "data/models/thread_model.h"

#include <optional>

namespace quorvel {

// One fetched message and its statuses text ("read", "received", "sent"),
// when the server sent one.
struct FetchedMessengerMessage {
  MessageModel message;
  std::optional<QString> statusesJson;
};

// The statements of the older messenger's local copy: threads, their members
// and users, messages with their statuses and attachments, and the users'
// pictures. Every operation that writes more than one row is one transaction;
// reads rebuild the models from the rows on the database worker.
class MessengerDao : public DatabaseAccessor {
 public:
  explicit MessengerDao(AppDatabase& database);

  const MessagesTable& messages() const;
  const ThreadsTable& threads() const;
  const MessageStatusesTable& messageStatuses() const;
  const MessageAttachmentsTable& messageAttachments() const;
  const ThreadMembersTable& threadMembers() const;
  const MessageUsersTable& messageUsers() const;

  // The thread list of a full download. Afterwards the store holds exactly
  // these threads, their members, these users with their pictures and each
  // thread's latest message; the messages already stored for a thread that is
  // in the list stay, those of the threads that went are deleted.
  QCoro::Task<void> replaceMessengerThreads(QList<ThreadModel> threads, QList<MessageUserModel> users);
  // One thread with its members, users, pictures and latest message.
  QCoro::Task<void> saveMessengerThread(ThreadModel thread, QList<MessageUserModel> users);
  // One message with its statuses (when a statuses text is given) and
  // attachments; the temporary row it replaces is dropped, and the thread's
  // latest message set when updateThread. A thread not stored yet gets its row
  // first. A statuses text that is not a statuses object fails and writes
  // nothing.
  QCoro::Task<void> saveLegacyMessage(MessageModel message, bool updateThread = true,
                                      std::optional<QString> statusesJson = std::nullopt,
                                      std::optional<qint64> removeTempId = std::nullopt);
  // A "read" status and, when missing, a "received" status of the user.
  QCoro::Task<void> markMessengerMessageRead(qint64 messageId, QString userId, QDateTime readAt);
  // Its statuses and attachments go with it; a thread it was the latest
  // message of keeps none.
  QCoro::Task<void> deleteMessengerMessage(qint64 messageId);

  QCoro::Task<std::optional<ThreadModel>> findMessengerThread(QString threadId);
  QCoro::Task<std::optional<MessageModel>> findMessengerMessage(qint64 messageId);

  // Every thread, the one with the latest message first, those without a
  // latest message last.
  core::Stream<QList<ThreadModel>> watchMessengerThreads() const;
  // The thread's messages (not temporary ones) that the user has no "read"
  // status for.
  core::Stream<int> watchMessengerThreadUnreadCount(const QString& threadId, const QString& userId) const;
  // The threads whose stored latest message has no "read" status of the
  // user (whoever sent it); threads without a stored latest message do not
  // count.
  core::Stream<int> watchUnreadThreadCount(const QString& userId) const;
  core::Stream<std::optional<ThreadModel>> watchMessengerThread(const QString& threadId) const;
  // The thread's stored messages, newest first, temporary ones left out.
  core::Stream<QList<MessageModel>> watchMessengerThreadMessages(const QString& threadId) const;

  // A page of fetched messages. With replace, the thread's stored messages
  // are deleted first and its latest message becomes the newest kept one.
  QCoro::Task<void> saveFetchedMessengerMessages(QList<FetchedMessengerMessage> messages, bool replace,
                                                 QString threadId);
  // "read" statuses of the user for every stored message of the thread up to
  // and including messageId that has none, dated now.
  QCoro::Task<void> markMessengerMessagesReadUpTo(QString threadId, qint64 messageId, QString userId,
                                                  QDateTime now);
};

}  // namespace quorvel
