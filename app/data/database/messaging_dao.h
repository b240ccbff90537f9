#pragma once

#include "core/db/database.h"
#include "core/reactive/stream.h"
#include "data/models/messaging_models.h"
#include "data/database/tables/messaging_tables.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The only code that reads and writes the tables of the messaging mirror.
// Operations that remove attachment rows return them; the caller deletes
// their files after the write committed. Operations addressed by an id that
// matches nothing change nothing and do not fail. Times that an operation
// stores are passed in by the caller (the local repository).
//
// Every write is declared with the tables it touches, so the watched streams
// re-run after it; the streams marked so deliver only after 50 ms without a
// further change (one emission for a burst of writes).
class MessagingDao {
 public:
  explicit MessagingDao(std::shared_ptr<core::db::Database> database);

  core::db::Database& database() const { return *db_; }

  // Watched streams.
  core::Stream<QList<MessagingThreadModel>> watchVisibleThreads() const;
  core::Stream<std::optional<MessagingThreadModel>> watchThread(const QString& threadId) const;
  // Newest first; with a limit, only the newest `limit` messages (a page).
  // The first result passes at once, later changes 50 ms after the last one.
  core::Stream<QList<MessagingMessageModel>> watchThreadMessages(const QString& threadId, int limit = -1) const;
  core::Stream<QSet<QString>> watchPendingThreadIds() const;
  core::Stream<qint64> watchUnreadTotal() const;

  // Threads.
  QCoro::Task<std::optional<MessagingThreadsTableData>> findThreadRow(QString id);
  QCoro::Task<QList<MessagingThreadModel>> threadModelsFromRows(QList<MessagingThreadsTableData> rows);
  QCoro::Task<void> upsertThreads(QList<MessagingThreadModel> threads, std::optional<QString> userId, QDateTime now);
  QCoro::Task<void> hideThreadLocally(QString id, QDateTime now);
  QCoro::Task<void> unhideThreadLocally(QString id);
  QCoro::Task<void> renameThreadLocally(QString id, std::optional<QString> name);
  QCoro::Task<void> markThreadReadLocally(QString id, QString upTo);
  QCoro::Task<void> updateThreadSummaryForMessage(MessagingMessageModel message, bool countUnread);
  QCoro::Task<void> recomputeThreadSummary(QString threadId, QDateTime now);
  QCoro::Task<QList<MessagingRemovedAttachment>> deleteThreadLocally(QString threadId);
  QCoro::Task<QSet<QString>> threadIdsWithReadOps();

  // Messages.
  QCoro::Task<std::optional<MessagingMessagesTableData>> findMessageRowById(QString id);
  QCoro::Task<std::optional<MessagingMessagesTableData>> findMessageRowByClientId(QString clientId);
  QCoro::Task<QList<MessagingRemovedAttachment>> upsertMessages(QList<MessagingMessageModel> messages, QDateTime now);
  // upsertMessages([message]) and the thread summary, in one transaction.
  QCoro::Task<QList<MessagingRemovedAttachment>> storeMessage(MessagingMessageModel message, bool countUnread,
                                                              QDateTime now);
  QCoro::Task<void> setMessageSendState(QString id, MessagingSendState state);
  QCoro::Task<void> editMessageLocally(QString id, QString text, QDateTime now);
  QCoro::Task<QList<MessagingRemovedAttachment>> deleteMessageLocally(QString id, QDateTime now);
  QCoro::Task<QList<MessagingRemovedAttachment>> purgeUnsentMessage(QString id);
  // The message, its files, the thread's summary and the outbox records
  // that carry it, in one transaction: a message never stays without the
  // records that send it, whenever the client stops.
  QCoro::Task<void> insertPendingMessage(MessagingMessagesTableCompanion message,
                                         QList<MessagingAttachmentsTableCompanion> attachments,
                                         MessagingMessageModel summary, QList<MessagingOutboxTableCompanion> ops = {});
  QCoro::Task<QList<MessagingRemovedAttachment>> replacePendingMessage(QString clientId, MessagingMessageModel message,
                                                                       QDateTime now);
  // The server's copy of a message composed here, in one transaction: the
  // pending row is replaced (or purged when its thread is gone locally).
  QCoro::Task<QList<MessagingRemovedAttachment>> storeConfirmedMessage(QString clientId,
                                                                       MessagingMessageModel message, QDateTime now);
  // Its outbox rows, and the message with its attachments when it is not sent.
  QCoro::Task<QList<MessagingRemovedAttachment>> discardUnsentMessageLocally(QString id, QDateTime now);
  QCoro::Task<int> retargetReplyReferences(QString oldId, QString newId);
  QCoro::Task<QStringList> findUnackedReceivedIds(QString userId);
  QCoro::Task<void> markReceivedAcked(QStringList ids, QDateTime now);
  QCoro::Task<qint64> countUnseenIncoming(QString threadId, std::optional<QString> afterId, QString userId);
  QCoro::Task<QList<MessagingRemovedAttachment>> purgeExpiredMessages(QDateTime cutoff, QDateTime now);
  QCoro::Task<QList<MessagingRemovedAttachment>> resetMirror();

  // Attachments.
  QCoro::Task<QList<MessagingAttachmentModel>> findAttachmentsOfMessage(QString messageId);
  QCoro::Task<QList<MessagingRemovedAttachment>> attachmentFilesOfMessage(QString messageId);
  QCoro::Task<std::optional<MessagingAttachmentModel>> findAttachmentByClientId(QString clientId);
  QCoro::Task<void> setAttachmentUploadState(QString id, MessagingUploadState state, std::optional<QString> error);
  QCoro::Task<bool> markAttachmentUploaded(QString localId, MessagingAttachmentModel server, QDateTime now);
  QCoro::Task<QList<MessagingRemovedAttachment>> replaceAttachments(QString messageId,
                                                                    QList<MessagingAttachmentModel> attachments,
                                                                    QDateTime now);
  QCoro::Task<void> moveAttachmentsToMessage(QString oldMessageId, QString newMessageId);

  // Outbox.
  QCoro::Task<void> insertOutboxOp(MessagingOutboxTableCompanion op);
  QCoro::Task<std::optional<MessagingOutboxOpModel>> findOutboxOp(QString id);
  QCoro::Task<std::optional<MessagingOutboxOpModel>> findQueuedSendOp(QString clientId);
  QCoro::Task<QList<MessagingOutboxOpModel>> listPendingOutboxOps();
  QCoro::Task<QList<MessagingOutboxOpModel>> listAllOutboxOps();
  QCoro::Task<void> updateOutboxOpState(QString id, MessagingOutboxState state, std::optional<qint64> attempts,
                                        std::optional<QString> lastError);
  QCoro::Task<void> rewriteQueuedOpPayload(QString opId, QString payload);
  QCoro::Task<void> deleteOutboxOp(QString id);
  QCoro::Task<void> deleteOutboxOpsForMessage(QString messageId);
  QCoro::Task<void> deleteQueuedReadOps(QString threadId);

  // Configuration and the unread remainder.
  QCoro::Task<std::optional<QString>> readConfigValue(QString key);
  QCoro::Task<void> writeConfigValue(QString key, QString value);
  QCoro::Task<void> deleteConfigValue(QString key);
  QCoro::Task<qint64> readUnreadRemainder();
  QCoro::Task<void> adjustUnreadRemainder(qint64 delta);
  QCoro::Task<void> storeUnreadRemainder(qint64 serverTotal);
  QCoro::Task<qint64> sumVisibleUnreadCounts();

  // Users.
  QCoro::Task<QHash<QString, MessagingUserModel>> findUsersByIds(QSet<QString> ids);
  QCoro::Task<void> upsertUsers(QList<MessagingUsersTableCompanion> users);
  QCoro::Task<void> insertUserIfAbsent(MessagingUsersTableCompanion user);

  // Runs body in one transaction on the worker (the sync applies a page so).
  QCoro::Task<void> transaction(std::function<void(core::db::WriteContext&)> body);

 private:
  std::shared_ptr<core::db::Database> db_;
};

}  // namespace quorvel
