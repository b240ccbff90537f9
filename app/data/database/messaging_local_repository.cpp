/*
 * Every write ends in the DAO, and this class keeps nothing between calls except the pointer to
 * it. A server response is parsed into models first, so a malformed list or envelope throws before
 * anything is stored; its users are then written, then its threads, then its messages. Attachments
 * that the DAO reports as removed travel back to the caller, either as the result or appended to a
 * list the caller passes in. Pending messages go the other way: the model is built here, split
 * into partial rows and handed over in one call.
 */
#include "data/database/messaging_local_repository.h"

#include "core/async/clock.h"
#include "data/database/messaging_json.h"
#include "data/database/messaging_row_conversions.h"
#include "data/models/json_read.h"

namespace quorvel {

namespace {
namespace messaging_local_repository_detail {
// Read anew at each DAO call, so the steps of one response can carry slightly different times.
QDateTime messagingNow() { return core::clock().now(); }

// An absent or null `data` counts as an empty page, while any other kind that is not a list fails.
// One element that is not an object fails the whole list, and since callers run this before their
// first write, nothing of such a page is stored. `where` only labels the error.
QList<QJsonObject> listOf(const QJsonObject& body, const char* where) {
  QList<QJsonObject> objects;
  const QJsonValue data = body.value(QLatin1String("data"));
  if (data.isUndefined() || data.isNull()) return objects;
  if (!data.isArray()) throw core::JsonError(QString::fromLatin1(where) + QStringLiteral(": data must be a list"));
  for (const QJsonValue& element : data.toArray()) {
    if (!element.isObject()) {
      throw core::JsonError(QString::fromLatin1(where) + QStringLiteral(": data must hold objects"));
    }
    objects.append(element.toObject());
  }
  return objects;
}
}  // namespace messaging_local_repository_detail
}  // namespace

using namespace messaging_local_repository_detail;

// Parameters are taken by value here and below because a coroutine can be suspended after the
// caller's arguments are gone; a reference could then dangle.
QCoro::Task<bool> MessagingLocalRepository::threadExistsLocally(QString id) {
  auto task = dao_->findThreadRow(id);
  co_return (co_await std::move(task)).has_value();
}

// An empty result has two meanings that the caller cannot tell apart: the thread is not stored, or
// it is stored without a read mark.
QCoro::Task<std::optional<QString>> MessagingLocalRepository::findLastReadUpToId(QString id) {
  auto task = dao_->findThreadRow(id);
  const auto row = co_await std::move(task);
  co_return row ? row->lastReadUpToId : std::nullopt;
}

QCoro::Task<std::optional<MessagingMessageModel>> MessagingLocalRepository::findMessageById(QString id) {
  auto task = dao_->findMessageRowById(id);
  const auto row = co_await std::move(task);
  if (!row) co_return std::nullopt;
  // The attachments come from a second query keyed by the row's own id. The sender is passed as
  // empty, so a caller that needs the user must look it up by `senderId`.
  auto attachments = dao_->findAttachmentsOfMessage(row->id);
  co_return messagingMessageFromRow(*row, co_await std::move(attachments), std::nullopt);
}

QCoro::Task<std::optional<MessagingMessageModel>> MessagingLocalRepository::findMessageByClientId(QString clientId) {
  auto task = dao_->findMessageRowByClientId(clientId);
  const auto row = co_await std::move(task);
  if (!row) co_return std::nullopt;
  auto attachments = dao_->findAttachmentsOfMessage(row->id);
  co_return messagingMessageFromRow(*row, co_await std::move(attachments), std::nullopt);
}

QCoro::Task<MessagingMessageModel> MessagingLocalRepository::createPendingMessage(
    QList<MessagingAttachmentModel> attachments, QString messageId, std::optional<MessagingReplySnapshot> replySnapshot,
    std::optional<QString> replyToId, std::optional<QString> senderId, std::optional<QString> text, QString threadId,
    QDateTime createdAt, QList<MessagingOutboxOpModel> ops) {
  // The message id doubles as the client id, so findMessageByClientId finds the same row with
  // either value. Created and updated times start equal, and the type is "text" even when the
  // message carries only files and `text` is empty.
  const MessagingMessageModel message{.id = messageId,
                                      .threadId = threadId,
                                      .senderId = senderId,
                                      .typeString = QStringLiteral("text"),
                                      .clientId = messageId,
                                      .textContent = text,
                                      .createdAt = createdAt,
                                      .updatedAt = createdAt,
                                      .attachments = attachments,
                                      .replyToId = replyToId,
                                      .replySnapshot = replySnapshot,
                                      .sendState = MessagingSendState::pending};
  QList<MessagingAttachmentsTableCompanion> rows;
  // `createdAt` serves as the creation time of files that have none, which keeps them in line with
  // their message.
  for (const auto& attachment : attachments) rows.append(toMessagingPendingAttachmentsCompanion(attachment, createdAt));
  QList<MessagingOutboxTableCompanion> records;
  for (const auto& op : ops) records.append(toOutboxCompanion(op));
  // The message, its files, the thread's summary and the records that send
  // it in one transaction.
  auto task = dao_->insertPendingMessage(toMessagingMessagesCompanion(message), rows, message, records);
  co_await std::move(task);
  // This is the model built above, not one read back from the database.
  co_return message;
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingLocalRepository::storeMessage(MessagingMessageModel message,
                                                                                      bool countUnread) {
  auto task = dao_->storeMessage(std::move(message), countUnread, messagingNow());
  co_return co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingLocalRepository::storeConfirmedMessage(
    QString clientId, MessagingMessageModel message) {
  auto task = dao_->storeConfirmedMessage(std::move(clientId), std::move(message), messagingNow());
  co_return co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingLocalRepository::discardUnsentMessageLocally(QString id) {
  auto task = dao_->discardUnsentMessageLocally(std::move(id), messagingNow());
  co_return co_await std::move(task);
}

QCoro::Task<void> MessagingLocalRepository::editMessageLocally(QString id, QString text) {
  auto task = dao_->editMessageLocally(std::move(id), std::move(text), messagingNow());
  co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingLocalRepository::deleteMessageLocally(QString id) {
  auto task = dao_->deleteMessageLocally(std::move(id), messagingNow());
  co_return co_await std::move(task);
}

QCoro::Task<void> MessagingLocalRepository::refreshThreadSummary(QString threadId) {
  auto task = dao_->recomputeThreadSummary(std::move(threadId), messagingNow());
  co_await std::move(task);
}

QCoro::Task<void> MessagingLocalRepository::hideThreadLocally(QString id) {
  auto task = dao_->hideThreadLocally(std::move(id), messagingNow());
  co_await std::move(task);
}

QCoro::Task<void> MessagingLocalRepository::enqueueOutboxOp(MessagingOutboxOpModel op) {
  auto task = dao_->insertOutboxOp(toOutboxCompanion(op));
  co_await std::move(task);
}

QCoro::Task<bool> MessagingLocalRepository::markAttachmentUploaded(QString localId, MessagingAttachmentModel server) {
  auto task = dao_->markAttachmentUploaded(std::move(localId), std::move(server), messagingNow());
  co_return co_await std::move(task);
}

// The map comes from a QHash, so the rows are in no particular order and nothing may depend on it.
// An absent or malformed `users` value yields an empty map and ends here without touching the
// database.
QCoro::Task<void> MessagingLocalRepository::storeUsersMap(QJsonValue users) {
  const QHash<QString, MessagingUserModel> map = messagingUsersFromJsonMap(users);
  if (map.isEmpty()) co_return;
  QList<MessagingUsersTableCompanion> rows;
  for (const MessagingUserModel& user : map) rows.append(toUsersCompanion(user));
  auto task = dao_->upsertUsers(rows);
  co_await std::move(task);
}

QCoro::Task<void> MessagingLocalRepository::insertUserIfAbsent(MessagingUserModel user) {
  auto task = dao_->insertUserIfAbsent(toUsersCompanion(user));
  co_await std::move(task);
}

// Returns the parsed threads in the order of the response. `removed` may be null; when given, it
// must stay alive until the task has finished, because it is written to after several suspensions.
QCoro::Task<QList<MessagingThreadModel>> MessagingLocalRepository::storeInboxPage(
    QJsonObject body, QList<MessagingRemovedAttachment>* removed, std::optional<QString> userId) {
  QList<MessagingThreadModel> threads;
  // Parsing the whole page before the first write means that one bad thread rejects the page
  // instead of leaving half of it stored.
  for (const QJsonObject& object : listOf(body, "GET /api/v1/threads")) threads.append(messagingThreadFromJson(object));
  auto users = storeUsersMap(body.value(QLatin1String("users")));
  co_await std::move(users);
  auto upsert = dao_->upsertThreads(threads, userId, messagingNow());
  co_await std::move(upsert);
  QList<MessagingMessageModel> latest;
  for (const auto& thread : threads) {
    // The latest message is stored twice: as summary columns by the thread upsert above, and as a
    // message row of its own here. Threads without one add nothing to the list.
    if (thread.latestMessage()) latest.append(*thread.latestMessage());
  }
  auto messages = dao_->upsertMessages(latest, messagingNow());
  const QList<MessagingRemovedAttachment> gone = co_await std::move(messages);
  // Appending rather than assigning lets a caller collect the removals of several pages in one
  // list.
  if (removed) *removed += gone;
  const QJsonValue total = body.value(QLatin1String("meta")).toObject().value(QLatin1String("unread_total"));
  // Only a whole number is accepted: 12 passes, since 12.0 equals its integer form, while 12.5
  // becomes 12 in the comparison and is skipped. A missing `meta` turns into an empty object, its
  // total is undefined, and the stored value stays as it was.
  if (total.isDouble() && total.toDouble() == double(qint64(total.toDouble()))) {
    auto remainder = dao_->storeUnreadRemainder(qint64(total.toDouble()));
    co_await std::move(remainder);
  }
  co_return threads;
}

QCoro::Task<MessagingThreadModel> MessagingLocalRepository::storeThreadEnvelope(
    QJsonObject body, QList<MessagingRemovedAttachment>* removed, std::optional<QString> userId) {
  const QJsonValue data = body.value(QLatin1String("data"));
  // Unlike a list response, an envelope has no empty form, so absent or null `data` is an error
  // here.
  if (!data.isObject()) throw core::JsonError(QStringLiteral("thread envelope: data must be an object"));
  const MessagingThreadModel thread = messagingThreadFromJson(data.toObject());
  auto users = storeUsersMap(body.value(QLatin1String("users")));
  co_await std::move(users);
  auto upsert = dao_->upsertThreads({thread}, userId, messagingNow());
  co_await std::move(upsert);
  if (thread.latestMessage()) {
    auto messages = dao_->upsertMessages({*thread.latestMessage()}, messagingNow());
    const QList<MessagingRemovedAttachment> gone = co_await std::move(messages);
    if (removed) *removed += gone;
  }
  co_return thread;
}

// Writes messages and users only; the thread itself is not upserted from here. The result keeps
// the order of the response, and `removed` follows the same rules as in storeInboxPage.
QCoro::Task<QList<MessagingMessageModel>> MessagingLocalRepository::storeMessagesPage(
    QJsonObject body, QList<MessagingRemovedAttachment>* removed) {
  QList<MessagingMessageModel> messages;
  for (const QJsonObject& object : listOf(body, "GET /api/v1/threads/{id}/messages")) {
    messages.append(messagingMessageFromJson(object));
  }
  auto users = storeUsersMap(body.value(QLatin1String("users")));
  co_await std::move(users);
  auto upsert = dao_->upsertMessages(messages, messagingNow());
  const QList<MessagingRemovedAttachment> gone = co_await std::move(upsert);
  if (removed) *removed += gone;
  co_return messages;
}

}  // namespace quorvel
