#pragma once

#include "data/database/messaging_dao.h"

#include <QJsonObject>

#include <memory>

namespace quorvel {

// The messaging mirror as the service sees it: the DAO's operations with the
// current time supplied, rows turned into models, and whole API responses
// (an inbox page, a thread envelope, a page of messages) applied.
class MessagingLocalRepository {
 public:
  explicit MessagingLocalRepository(std::shared_ptr<MessagingDao> dao) : dao_(std::move(dao)) {}

  MessagingDao& dao() const { return *dao_; }

  QCoro::Task<bool> threadExistsLocally(QString id);
  QCoro::Task<std::optional<QString>> findLastReadUpToId(QString id);
  QCoro::Task<std::optional<MessagingMessageModel>> findMessageById(QString id);
  QCoro::Task<std::optional<MessagingMessageModel>> findMessageByClientId(QString clientId);

  QCoro::Task<MessagingMessageModel> createPendingMessage(QList<MessagingAttachmentModel> attachments,
                                                          QString messageId,
                                                          std::optional<MessagingReplySnapshot> replySnapshot,
                                                          std::optional<QString> replyToId,
                                                          std::optional<QString> senderId,
                                                          std::optional<QString> text, QString threadId,
                                                          QDateTime createdAt,
                                                          QList<MessagingOutboxOpModel> ops = {});
  QCoro::Task<QList<MessagingRemovedAttachment>> storeMessage(MessagingMessageModel message, bool countUnread);
  QCoro::Task<QList<MessagingRemovedAttachment>> storeConfirmedMessage(QString clientId, MessagingMessageModel message);
  QCoro::Task<QList<MessagingRemovedAttachment>> discardUnsentMessageLocally(QString id);
  QCoro::Task<void> editMessageLocally(QString id, QString text);
  QCoro::Task<QList<MessagingRemovedAttachment>> deleteMessageLocally(QString id);
  QCoro::Task<void> refreshThreadSummary(QString threadId);
  QCoro::Task<void> hideThreadLocally(QString id);
  QCoro::Task<void> enqueueOutboxOp(MessagingOutboxOpModel op);
  QCoro::Task<bool> markAttachmentUploaded(QString localId, MessagingAttachmentModel server);

  // The bodies of GET /api/v1/threads, of a thread envelope and of a page of
  // messages. Removed attachments are added to `removed`.
  QCoro::Task<QList<MessagingThreadModel>> storeInboxPage(QJsonObject body, QList<MessagingRemovedAttachment>* removed,
                                                          std::optional<QString> userId);
  QCoro::Task<MessagingThreadModel> storeThreadEnvelope(QJsonObject body, QList<MessagingRemovedAttachment>* removed,
                                                        std::optional<QString> userId);
  QCoro::Task<QList<MessagingMessageModel>> storeMessagesPage(QJsonObject body,
                                                              QList<MessagingRemovedAttachment>* removed);
  QCoro::Task<void> storeUsersMap(QJsonValue users);
  QCoro::Task<void> insertUserIfAbsent(MessagingUserModel user);

 private:
  std::shared_ptr<MessagingDao> dao_;
};

}  // namespace quorvel
