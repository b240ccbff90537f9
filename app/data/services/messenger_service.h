#pragma once

#include "core/http/cancel_token.h"
#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "data/services/messenger_local_repository.h"
#include "data/services/messenger_remote_repository.h"

#include <functional>
#include <memory>

namespace quorvel {

class SupportDao;

// The older messenger's operations that join the server and the local store:
// the thread sync, new threads, sends, pages of messages, read marks, the
// temporary message of a send, uploads, attachment addresses, countdowns and
// the recipient search.
class MessengerService {
 public:
  // Called after a send the server accepted but the store could not keep,
  // with the thread's id: the caller reloads what the store missed.
  using Resync = std::function<void(const QString& threadId)>;

  MessengerService(std::shared_ptr<MessengerRemoteRepository> remote, std::shared_ptr<MessengerLocalRepository> local,
                   std::shared_ptr<SupportDao> support, Resync resync = {});

  const std::shared_ptr<MessengerRemoteRepository>& remote() const { return remote_; }
  const std::shared_ptr<MessengerLocalRepository>& local() const { return local_; }

  // Downloads every thread with its users and replaces the stored list; an
  // empty answer leaves the store as it is. With a user, the latest messages
  // that user has not received yet are acknowledged (not awaited).
  QCoro::Task<void> syncMessengerThreads(std::optional<QString> userId);
  // Asks the server for the thread of these members, stores it with its users
  // and yields its id.
  QCoro::Task<QString> createMessengerThread(QStringList memberIds);
  // Sends and stores the server's copy in place of the temporary message. A
  // message the server accepted and the store could not keep is a success:
  // the resync reloads it; nothing is sent again.
  QCoro::Task<void> sendMessengerMessage(QStringList fileGuids, QString text, QString threadId, qint64 tempId);
  QCoro::Task<int> getMessengerCountdown(QString threadId);
  QCoro::Task<int> setMessengerCountdown(QString threadId, int seconds);
  QCoro::Task<QString> resolveMessengerFileUrl(QString attachmentId);
  QCoro::Task<QString> resolveMessengerImageUrl(QString attachmentId);
  QCoro::Task<QList<MessageUserModel>> searchMessengerRecipients(QString query);
  // Stores a page of the thread's messages (the whole thread replaced when
  // there is no key); yields the next page's key, 0 when nothing was kept.
  QCoro::Task<qint64> fetchMessengerMessages(QString threadId, std::optional<qint64> lastMessageTime);
  // Marks read on the server, then locally up to the message.
  QCoro::Task<void> markMessengerThreadRead(QString threadId, qint64 messageId, QString userId);
  // The local copy of a message being sent (the thread's latest message stays).
  QCoro::Task<void> insertTemporaryMessengerMessage(QDateTime date, qint64 tempId, QString senderId, QString text,
                                                    QString threadId);
  // Uploads a file and yields its identifier; progress is (sent, total).
  QCoro::Task<QString> uploadMessengerFile(QString path, core::CancelToken* cancel,
                                           std::function<void(qint64, qint64)> progress);
  QCoro::Task<void> removeMessage(qint64 messageId);

  core::Stream<QList<ThreadModel>> watchMessengerThreads() const;
  core::Stream<std::optional<ThreadModel>> watchMessengerThread(const QString& threadId) const;
  core::Stream<QList<MessageModel>> watchMessengerThreadMessages(const QString& threadId) const;
  core::Stream<std::optional<QString>> watchResolvedUrl(const QString& id) const;

 private:
  std::shared_ptr<MessengerRemoteRepository> remote_;
  std::shared_ptr<MessengerLocalRepository> local_;
  std::shared_ptr<SupportDao> support_;
  Resync resync_;
};

// The "statuses" member of a message object as JSON text; none when absent
// or null.
std::optional<QString> messengerStatusesText(const QJsonObject& message);

// The MIME type of a file: from its first bytes, else its name, else
// "application/octet-stream".
QString messengerFileMimeType(const QString& fileName, const QByteArray& head);

}  // namespace quorvel
