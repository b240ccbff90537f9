#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace quorvel {

// The older messenger's endpoints: the messenger API (threads, messages,
// receipts, countdowns, attachment addresses, uploads) and the core API's
// message users and recipient search. Answers are handed back as the JSON
// objects they are; a body of another shape fails with core::JsonError.
class MessengerRemoteRepository {
 public:
  MessengerRemoteRepository(std::shared_ptr<core::HttpClient> messenger, std::shared_ptr<core::HttpClient> core);

  QCoro::Task<QList<QJsonObject>> getMessengerThreads();
  QCoro::Task<QList<QJsonObject>> findMessageUsers(QStringList ids);
  QCoro::Task<QJsonObject> newMessengerThread(QStringList memberIds);
  // "fileGuids" only when there are files.
  QCoro::Task<QJsonObject> postMessengerMessage(QString threadId, QString text, QStringList fileGuids);
  // The answer is not read.
  QCoro::Task<void> postMessengerReceived(QString threadId, qint64 messageId);
  QCoro::Task<int> getMessengerCountdown(QString threadId);
  // PUT with no body; yields the answer's countdown.
  QCoro::Task<int> setMessengerCountdown(QString threadId, int seconds);
  QCoro::Task<QString> getMessengerFileUrl(QString attachmentId);
  QCoro::Task<QString> getMessengerImageUrl(QString attachmentId);
  QCoro::Task<QList<QJsonObject>> searchNewThreadRecipients(QString query);
  // A page of a thread's messages, newest first; lastMessageTime only when given.
  QCoro::Task<QList<QJsonObject>> getMessengerMessages(QString threadId, std::optional<qint64> lastMessageTime);
  QCoro::Task<void> postMessengerRead(QString threadId, qint64 messageId);
  // POST /FileUpload, the single multipart field "file"; yields the answer's "file".
  QCoro::Task<QString> uploadMessengerFile(QByteArray data, QString fileName, QString contentType,
                                           core::CancelToken* cancel, std::function<void(qint64, qint64)> progress);

 private:
  std::shared_ptr<core::HttpClient> messenger_;
  std::shared_ptr<core::HttpClient> core_;
};

extern const core::Provider<std::shared_ptr<MessengerRemoteRepository>> messengerRemoteRepositoryProvider;

}  // namespace quorvel
