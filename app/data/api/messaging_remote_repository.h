#pragma once

#include "core/http/cancel_token.h"
#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <QJsonObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace quorvel {

// The messaging API (paths under /api/v1/) and the two people look-ups of the
// core API. One method per endpoint; no state, no retries, no local writes.
// Ids go into paths percent-encoded as single segments. Errors of the HTTP
// client pass through unchanged; a body that is no object fails.
class MessagingRemoteRepository {
 public:
  MessagingRemoteRepository(std::shared_ptr<core::HttpClient> messaging, std::shared_ptr<core::HttpClient> core)
      : messaging_(std::move(messaging)), core_(std::move(core)) {}

  QCoro::Task<QJsonObject> getThreads(std::optional<QString> cursor);
  QCoro::Task<QJsonObject> getThread(QString threadId);
  QCoro::Task<QJsonObject> getSyncPage(QString since, std::optional<QString> cursor);
  QCoro::Task<void> postReceived(QStringList messageIds);
  QCoro::Task<QJsonObject> getThreadMessages(QString threadId, std::optional<QString> cursor);
  QCoro::Task<QJsonObject> postMessage(QString threadId, QStringList attachmentIds, QString clientId,
                                       std::optional<QString> replyToId, std::optional<QString> text);
  QCoro::Task<QJsonObject> patchMessageText(QString messageId, QString text);
  QCoro::Task<void> deleteMessage(QString messageId);
  QCoro::Task<void> postThreadRead(QString threadId, QString upTo);
  QCoro::Task<void> hideThread(QString threadId);
  QCoro::Task<QJsonObject> createDirectThread(QString clientId, QString memberId);
  QCoro::Task<QJsonObject> createGroupThread(QString clientId, QStringList memberIds, std::optional<QString> name);
  QCoro::Task<QJsonObject> addThreadMembers(QString threadId, QStringList memberIds);
  QCoro::Task<QJsonObject> setThreadCountdown(QString threadId, qint64 seconds);
  QCoro::Task<QJsonObject> renameThread(QString threadId, std::optional<QString> name);
  QCoro::Task<void> leaveThread(QString threadId);
  QCoro::Task<QJsonObject> getAttachmentUrl(QString attachmentId, bool thumbnail);
  // A multipart upload of the file (`file`, sent as the type its leading
  // bytes show, else `mimeType`) with its `client_id`.
  QCoro::Task<QJsonObject> uploadAttachment(QString localPath, core::CancelToken* cancel, QString clientId,
                                            QString fileName, QString mimeType, core::HttpClient::Progress onProgress);
  QCoro::Task<QList<QJsonObject>> searchUsers(QString query);
  QCoro::Task<QList<QJsonObject>> getUserSuggestions();

  // A path segment: the id percent-encoded, so that it can never change the path.
  static QString segment(const QString& id);

 private:
  std::shared_ptr<core::HttpClient> messaging_;
  std::shared_ptr<core::HttpClient> core_;
};

extern const core::Provider<std::shared_ptr<MessagingRemoteRepository>> messagingRemoteRepositoryProvider;

// Messaging is on when MESSAGING_BASE_URL is set.
bool isMessagingEnabled();

}  // namespace quorvel
