#pragma once

#include "core/http/cancel_token.h"
#include "core/net/connectivity.h"
#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "core/reactive/stream_controller.h"
#include "data/services/messaging_attachment_store.h"
#include "data/database/messaging_local_repository.h"
#include "data/api/messaging_remote_repository.h"
#include "data/models/cursor.h"

#include <QHash>
#include <QPair>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace quorvel {

// A messaging request that had no answer within its time (3 s without a
// network link, else 8 s).
class MessagingTimeoutError : public std::runtime_error {
 public:
  MessagingTimeoutError() : std::runtime_error("timeout") {}
};

// An upload stopped by its own cancel token, with the reason given.
class MessagingUploadCancelled : public std::runtime_error {
 public:
  explicit MessagingUploadCancelled(QString reason)
      : std::runtime_error(("upload cancelled: " + reason).toStdString()), reason_(std::move(reason)) {}
  const QString& reason() const { return reason_; }

 private:
  QString reason_;
};

// What one sync brought: the messages that arrived for the member since the
// last watermark (the new-message banners), and whether it started from an
// empty or reset mirror.
struct MessagingSyncResult {
  QList<MessagingMessageModel> freshIncoming;
  bool initial = false;
  QString toString() const;
};

// The one service behind every conversation operation. Message and read
// operations change the mirror at once, queue an outbox record and start a
// drain without waiting; the drain carries the records to the server one at
// a time, retries what failed for passing reasons, rolls back what the
// server refused and parks what cannot succeed. Thread operations call the
// server directly and store its answer.
class MessagingService : public std::enable_shared_from_this<MessagingService> {
 public:
  static constexpr int kMaxAttempts = 25;
  inline static const QString kStalled = QStringLiteral("messaging-upload-stalled");
  inline static const QString kCeiling = QStringLiteral("messaging-upload-ceiling");
  inline static const QString kDiscarded = QStringLiteral("messaging-upload-discarded");

  MessagingService(std::shared_ptr<MessagingRemoteRepository> remote, std::shared_ptr<MessagingLocalRepository> local,
                   std::shared_ptr<core::Connectivity> connectivity, std::shared_ptr<MessagingAttachmentStore> store);
  ~MessagingService();

  MessagingRemoteRepository& remote() const { return *remote_; }
  MessagingLocalRepository& local() const { return *local_; }
  MessagingAttachmentStore& attachmentStore() const { return *store_; }

  std::chrono::milliseconds uploadStallLimit{std::chrono::seconds(20)};
  std::chrono::milliseconds uploadCeiling{std::chrono::seconds(600)};

  // The call, started only after the link kinds are known, bounded by 3 s
  // without a network link and 8 s with one (MessagingTimeoutError). A late
  // answer is dropped; the request is not cancelled.
  template <class T>
  QCoro::Task<T> runWithNetworkTimeout(std::function<QCoro::Task<T>()> call);
  QCoro::Task<void> runWithNetworkTimeout(std::function<QCoro::Task<void>()> call);
  // The time-out that applies now.
  QCoro::Task<std::chrono::milliseconds> networkTimeout();

  // The outbox. A call while a drain runs returns at once and makes the
  // running drain go over the outbox once more when it ends, so that what was
  // queued meanwhile is carried without waiting for the next sync.
  QCoro::Task<void> drainOutbox();
  bool isDraining() const { return draining_; }
  MessagingOutboxOpModel buildSendOp(const QString& threadId, const QString& clientId,
                                     const std::optional<QString>& text, bool replyPending = false,
                                     const std::optional<QString>& replyId = std::nullopt,
                                     bool reuploaded = false) const;

  // Conversation operations.
  QCoro::Task<MessagingMessageModel> sendMessagingMessage(QList<MessagingStagedFile> files,
                                                          std::optional<MessagingMessageModel> replyTo,
                                                          std::optional<QString> senderId, std::optional<QString> text,
                                                          QString threadId);
  QCoro::Task<void> editMessagingMessage(QString id, QString text);
  QCoro::Task<void> deleteMessagingMessage(QString id);
  QCoro::Task<void> discardUnsentMessage(MessagingMessageModel message);
  QCoro::Task<void> retryMessagingSend(QString id);
  QCoro::Task<void> markMessagingThreadRead(QString threadId, QString messageId);
  QCoro::Task<void> hideMessagingThread(QString threadId);
  QCoro::Task<MessagingThreadModel> createMessagingDirectThread(QString memberId);
  QCoro::Task<MessagingThreadModel> createMessagingGroupThread(QStringList memberIds, std::optional<QString> name);
  QCoro::Task<void> addMessagingThreadMembers(QString threadId, QStringList memberIds);
  QCoro::Task<void> setMessagingThreadCountdown(QString threadId, qint64 seconds);
  QCoro::Task<void> renameMessagingThread(QString threadId, std::optional<QString> name);
  QCoro::Task<void> leaveMessagingThread(QString threadId);
  QCoro::Task<std::optional<MessagingMessageModel>> findMessageByIdOrClientId(QString id);
  QCoro::Task<QList<MessagingUserModel>> searchMessagingUsers(QString query);
  QCoro::Task<QList<MessagingUserModel>> fetchMessagingUserSuggestions();
  // Stores a thread envelope and discards the files it removed.
  QCoro::Task<MessagingThreadModel> applyThreadEnvelopeResponse(QJsonObject body);
  // The same for an answer asked for at this mark (answersAsked()).
  QCoro::Task<MessagingThreadModel> applyThreadEnvelopeResponse(QJsonObject body, quint64 asked);

  // The pull: one sync at a time (a second call while one runs returns an
  // empty, non-initial result at once), pages of the inbox and of one
  // thread, single thread envelopes, acknowledgements and the purge.
  QCoro::Task<MessagingSyncResult> syncOnce(std::optional<QString> openThreadId, std::optional<QString> userId);
  bool isSyncing() const { return syncing_; }
  QCoro::Task<Cursor<MessagingThreadModel>> fetchInboxPage(std::optional<QString> userId,
                                                           std::optional<QString> cursor = std::nullopt);
  QCoro::Task<Cursor<MessagingMessageModel>> fetchThreadMessagesPage(QString threadId, std::optional<QString> cursor,
                                                                     std::optional<QString> userId);
  QCoro::Task<std::optional<MessagingThreadModel>> refreshThreadEnvelope(QString threadId, std::optional<QString> userId);
  QCoro::Task<void> ackReceived(std::optional<QString> userId);
  QCoro::Task<void> purgeExpired();

  // Attachments.
  QCoro::Task<void> executeUpload(MessagingOutboxOpModel op);
  core::Stream<QPair<QString, double>> uploadProgress() const { return progress_.stream(); }
  QCoro::Task<MessagingAttachmentUrlModel> fetchAttachmentUrl(QString attachmentId, bool thumbnail = false);
  // The running upload of an attachment, cancelled with a reason.
  void cancelUpload(const QString& attachmentId, const QString& reason);

  // The signed-in member, for the unread rules of stored threads.
  std::optional<QString> signedInUserId;

 private:
  struct Token;
  enum class Then { next, stop };

  QCoro::Task<void> executeOutboxOp(MessagingOutboxOpModel op);
  QCoro::Task<Then> handleFailure(MessagingOutboxOpModel op, std::exception_ptr error);
  QCoro::Task<void> requeueOrFailOp(MessagingOutboxOpModel op, QString error);
  QCoro::Task<void> requeueUploadOp(MessagingOutboxOpModel op, QString error);
  QCoro::Task<void> failOutboxOp(MessagingOutboxOpModel op, QString error);
  QCoro::Task<void> markUploadFailed(MessagingOutboxOpModel op, QString error);
  QCoro::Task<void> rejectOutboxOp(MessagingOutboxOpModel op, int status);
  QCoro::Task<bool> reuploadRejectedSend(MessagingOutboxOpModel op);
  QCoro::Task<std::optional<QString>> resolveSentMessageId(MessagingOutboxOpModel op);
  QCoro::Task<std::optional<QString>> resolveReplyTo(MessagingOutboxOpModel op);
  QCoro::Task<void> restoreMessage(MessagingOutboxOpModel op);
  QCoro::Task<void> enqueueUpload(QString threadId, QString messageClientId, QString attachmentClientId);
  void startDrain();
  QCoro::Task<void> pullSyncPages(QString since, QList<MessagingMessageModel>* fresh, std::optional<QString> openThreadId,
                                  std::optional<QString> userId, std::optional<QString> previousWatermark);
  QCoro::Task<void> applySyncPage(QList<MessagingMessageModel> messages, QList<MessagingMessageModel>* fresh,
                                  std::optional<QString> openThreadId, std::optional<QString> userId,
                                  std::optional<QString> previousWatermark);
  QCoro::Task<std::optional<MessagingThreadModel>> fetchUnknownThread(QString threadId);

  // A hide changes the mirror before the server hears of it. An answer asked
  // for before the hide's own answer came may still show the conversation
  // as not hidden; stored, it would bring the conversation back into the
  // inbox although the member hid it. So an answer is marked when it is
  // asked for (answersAsked()), and on storing it the threads whose hide ran
  // meanwhile lose their `hidden`, which leaves their hidden time as the
  // hide left it.
  struct HideRun {
    int running = 0;
    // The mark at which the last of them ended.
    quint64 endedAt = 0;
  };
  quint64 answersAsked() const { return hideMark_; }
  void beginHide(const QString& threadId);
  void endHide(const QString& threadId);
  bool hiddenIsStale(const QString& threadId, quint64 asked) const;
  QJsonObject withoutStaleHidden(QJsonObject thread, quint64 asked) const;

  std::shared_ptr<MessagingRemoteRepository> remote_;
  std::shared_ptr<MessagingLocalRepository> local_;
  std::shared_ptr<core::Connectivity> connectivity_;
  std::shared_ptr<MessagingAttachmentStore> store_;
  QHash<QString, std::shared_ptr<Token>> cancelTokens_;
  core::StreamController<QPair<QString, double>> progress_;
  bool draining_ = false;
  bool drainAgain_ = false;
  // A drain was asked for while one ran.
  bool drainRequested_ = false;
  bool closed_ = false;
  bool syncing_ = false;
  quint64 hideMark_ = 0;
  QHash<QString, HideRun> hides_;
};

template <class T>
QCoro::Task<T> MessagingService::runWithNetworkTimeout(std::function<QCoro::Task<T>()> call) {
  auto slot = std::make_shared<std::optional<T>>();
  struct Fill {
    static QCoro::Task<void> run(std::function<QCoro::Task<T>()> start, std::shared_ptr<std::optional<T>> into) {
      auto task = start();
      into->emplace(co_await std::move(task));
    }
  };
  auto task = runWithNetworkTimeout(
      std::function<QCoro::Task<void>()>([call, slot]() { return Fill::run(call, slot); }));
  co_await std::move(task);
  co_return std::move(**slot);
}

extern const core::Provider<std::shared_ptr<MessagingService>> messagingServiceProvider;
// The people of a new conversation: the trimmed query's matches (none asked
// for an empty query), and the suggestions.
extern const core::ProviderFamily<QString, core::FutureProvider<QList<MessagingUserModel>>> messagingUserSearchProvider;
extern const core::FutureProvider<QList<MessagingUserModel>> messagingUserSuggestionsProvider;
// (attachment id, thumbnail) → its signed address, kept while unwatched
// until a minute before it expires.
extern const core::ProviderFamily<std::pair<QString, bool>, core::FutureProvider<MessagingAttachmentUrlModel>>
    messagingAttachmentUrlProvider;
// (attachment id) → fractions of its running upload.
extern const core::ProviderFamily<QString, core::StreamProvider<double>> messagingUploadProgressProvider;

}  // namespace quorvel
