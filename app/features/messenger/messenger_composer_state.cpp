/*
 * Drives a message from picking files to the finished send. attach() asks for files, filesChosen()
 * hands them to pick(), and uploadPicked() uploads them in turn and collects their identifiers;
 * send() then passes text and identifiers through sendComposed() to runSend(). The path ties
 * together a file's entries in files_, handles_, progress_ and uploaded_, so a change to one
 * usually concerns the others. Coroutines may resume after this object is gone, so they check a
 * shared flag or a QPointer before touching members.
 */
#include "features/messenger/messenger_composer_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "data/api/user_notifier.h"
#include "data/services/analytics_service.h"
#include "data/services/messenger_providers.h"
#include "env/app_state_providers.h"
#include "env/event_provider.h"
#include "core/log/log.h"
#include "features/account/page_work.h"
#include "features/messenger/messenger_texts.h"

#include <QFileInfo>

namespace quorvel {

MessengerComposerState::MessengerComposerState(QObject* parent) : AccountPageState(parent) {}

// Coroutines and upload callbacks hold copies of this shared flag, so they can still read it after
// the object is destroyed and stop before using its members.
MessengerComposerState::~MessengerComposerState() { *alive_ = false; }

void MessengerComposerState::setThreadId(const QString& id) {
  if (threadId_ == id) return;
  threadId_ = id;
  Q_EMIT threadIdChanged();
}

void MessengerComposerState::setChatWithSupport(bool on) {
  if (chatWithSupport_ == on) return;
  chatWithSupport_ = on;
  // The support flag has no signal of its own: its property and the placeholder both notify
  // through threadIdChanged.
  Q_EMIT threadIdChanged();
}

void MessengerComposerState::setText(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  Q_EMIT textChanged();
  Q_EMIT canSendChanged();
}

// A picked file counts only once its upload has completed: with empty text and one file at 40
// percent this is false. Any change to text_, uploaded_ or sending_ therefore has to be followed
// by canSendChanged.
bool MessengerComposerState::canSend() const { return (!text_.isEmpty() || !uploaded_.isEmpty()) && !sending_; }

QString MessengerComposerState::placeholder() const {
  return AccountPageState::tr(chatWithSupport_ ? QStringLiteral("9_0_view_messages_message_thread_message_support_label")
                             : QStringLiteral("9_0_view_messages_message_thread_message_compose_label"));
}

QVariantList MessengerComposerState::files() const {
  QVariantList rows;
  for (const QString& path : files_) {
    bool done = false;
    for (const auto& [p, id] : uploaded_) done |= p == path;
    const bool pdf = path.endsWith(QLatin1String(".pdf"));
    // Paths from Windows name their folders with backslashes.
    const QString name = path.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
    rows.append(QVariantMap{
        {QStringLiteral("path"), path},
        {QStringLiteral("name"), name},
        {QStringLiteral("isPdf"), pdf},
        {QStringLiteral("sizeLabel"), QStringLiteral("PDF ") + formatFileSize(QFileInfo(path).size())},
        {QStringLiteral("progress"), progress_.value(path, -1.0)},
        {QStringLiteral("uploaded"), done},
    });
  }
  return rows;
}

QStringList MessengerComposerState::filesWithinLimit(const QStringList& paths, bool* refused) {
  QStringList kept = paths;
  bool any = false;
  // Walking from the end keeps the indexes still to be visited valid after removeAt(). A file of
  // 52428800 bytes stays, one of 52428801 goes.
  for (qsizetype i = kept.size() - 1; i >= 0; --i) {
    if (QFileInfo(kept.at(i)).size() > kMaxAttachmentBytes) {
      kept.removeAt(i);
      any = true;
    }
  }
  if (refused) *refused = any;
  return kept;
}

void MessengerComposerState::logEvent(const QString& name, const QString& description) {
  core::ProviderContainer* c = container();
  if (!c) return;
  core::unawaited(c->read(analyticsServiceProvider)->logEvent(name, description), QStringLiteral("Messenger event: "));
}

void MessengerComposerState::setBackdrop(bool shown) {
  if (core::ProviderContainer* c = container()) c->notifier(backdropVisibilityProvider).set(shown);
}

void MessengerComposerState::attach() {
  logEvent(QStringLiteral("BROWSE_FILES"), QStringLiteral("browsed files"));
  // The backdrop stays up until the chooser is answered, so each pickRequested needs a later call
  // to filesChosen() or pickCancelled().
  setBackdrop(true);
  clearFocus();
  Q_EMIT pickRequested();
}

void MessengerComposerState::pickCancelled() { setBackdrop(false); }

void MessengerComposerState::filesChosen(const QList<QUrl>& files) {
  QStringList paths;
  for (const QUrl& url : files) {
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  // URLs that are not local files are dropped; if nothing is left, the pick ends like a cancelled
  // one.
  if (paths.isEmpty()) {
    setBackdrop(false);
    return;
  }
  QPointer<MessengerComposerState> self(this);
  runGuarded(
      [](QPointer<MessengerComposerState> self, QStringList paths) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
          if (self) co_await self->pick(std::move(paths));
        } catch (...) {
          // The exception is held back so that the backdrop is lifted on failure as well as on
          // success, and only then passed on.
          failure = std::current_exception();
        }
        if (self) self->setBackdrop(false);
        if (failure) AccountPageState::passToErrorGuard(failure);
      }(self, std::move(paths)));
}

QCoro::Task<void> MessengerComposerState::pick(QStringList paths) {
  bool refused = false;
  const QStringList kept = filesWithinLimit(paths, &refused);
  // Files over the limit are reported but do not stop the rest of the pick: the kept ones are
  // still added and uploaded.
  if (refused && mounted()) {
    showInfoDialog(QStringLiteral("fileSize"),
                   DialogState::Info{
                       .iconName = QStringLiteral("alertCircle"),
                       .title = AccountPageState::tr(QStringLiteral("9_0_view_messages_message_thread_message_file_size_error_title")),
                       .text = AccountPageState::tr(QStringLiteral("9_0_view_messages_message_thread_message_file_size_error_helpText")),
                       .primaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_OK_button_label")),
                       .onPrimary = [](DialogState& dialog) { dialog.close(); },
                   });
  }
  // The backdrop goes once the files are in the strip; their uploads go on
  // under it.
  QPointer<MessengerComposerState> self(this);
  files_.append(kept);
  Q_EMIT filesChanged();
  Q_EMIT stripToEnd();
  setBackdrop(false);
  // The uploads run as a task of their own, so pick() finishes without waiting for them.
  runGuarded(
      [](QPointer<MessengerComposerState> self, QStringList paths) -> QCoro::Task<void> {
        if (self) co_await self->uploadPicked(std::move(paths));
      }(self, kept));
  co_return;
}

QCoro::Task<void> MessengerComposerState::uploadPicked(QStringList paths) {
  std::shared_ptr<bool> alive = alive_;
  core::ProviderContainer* c = container();
  if (!c) co_return;
  std::shared_ptr<MessengerService> service = c->read(messengerServiceProvider);
  // Each upload is awaited before the next begins, so identifiers are collected in the order the
  // uploads complete.
  for (const QString& path : paths) {
    if (!*alive) co_return;
    auto handle = std::make_unique<core::CancelToken>();
    core::CancelToken* token = handle.get();
    // The token is stored before the upload starts, so that removeAttachment() can find and cancel
    // it while the upload runs.
    handles_[path] = std::move(handle);
    QPointer<core::CancelToken> tokenGuard(token);
    try {
      auto upload = service->uploadMessengerFile(path, token, [this, alive, path](qint64 sent, qint64 total) {
        // The callback may fire after the object is gone, and a total of 0 would divide by zero.
        // Otherwise 25 of 100 bytes give 0.25.
        if (!*alive || total <= 0) return;
        progress_.insert(path, double(sent) / double(total));
        Q_EMIT filesChanged();
      });
      const QString id = co_await std::move(upload);
      if (!*alive) co_return;
      uploaded_.append({path, id});
      progress_.insert(path, 1.0);
      Q_EMIT filesChanged();
      Q_EMIT canSendChanged();
    } catch (const core::RequestError&) {
      if (!*alive) co_return;
      progress_.insert(path, -8.0);
      Q_EMIT filesChanged();
    }
  }
}

void MessengerComposerState::removeAttachment(int index) {
  if (index < 0 || index >= files_.size()) return;
  const QString path = files_.takeAt(index);
  const auto handle = handles_.find(path);
  if (handle != handles_.end()) {
    // The upload's own failure lands after this: its handle must outlive it.
    core::CancelToken* token = handle->second.release();
    token->cancel();
    token->deleteLater();
    handles_.erase(handle);
  }
  progress_.remove(path);
  uploaded_.removeIf([&](const auto& entry) { return entry.first == path; });
  Q_EMIT filesChanged();
  // Removing the only completed upload while the text is empty turns canSend off.
  Q_EMIT canSendChanged();
}

void MessengerComposerState::send() {
  if (!canSend()) return;
  if (uploaded_.isEmpty()) {
    logEvent(QStringLiteral("MESSENGER_SEND"), QStringLiteral("sent a private message"));
  } else {
    logEvent(QStringLiteral("MESSENGER_SEND_IMAGE"), QStringLiteral("sent a private message with an image"));
  }
  sendComposed();
}

// Both the first send and a retry come through here, and each reads the text and uploads as they
// are at that moment.
void MessengerComposerState::sendComposed() {
  core::ProviderContainer* c = container();
  if (!c) return;
  sending_ = true;
  const QDateTime now = core::clock().now();
  // A retry in the same millisecond still gets a newer id.
  qint64 id = now.toMSecsSinceEpoch();
  // With a last id of 1000 and a clock at 1000, or set back to 990, the new id is 1001. Ids thus
  // keep rising within this object.
  if (tempId_ && id <= *tempId_) id = *tempId_ + 1;
  tempId_ = id;
  // tempId_ is set before this signal because temporaryId notifies through it as well.
  Q_EMIT sendingChanged();
  Q_EMIT canSendChanged();
  const std::optional<UserModel> user = c->read(userProvider);
  std::shared_ptr<MessengerService> service = c->read(messengerServiceProvider);
  // The local store runs its writes in the order they are issued: the
  // temporary row exists before the send can replace or delete it.
  core::unawaited(service->insertTemporaryMessengerMessage(now, id, user ? user->id() : QString(), text_, threadId_),
                  QStringLiteral("Messenger: the message being sent could not be stored: "));
  c->notifier(eventProvider).emitAppEvent(EventType::newMessage, QList<QJsonValue>{QJsonValue(threadId_)});
  QStringList fileIds;
  for (const auto& [path, fileId] : uploaded_) fileIds.append(fileId);
  // The send works on its own copies, so later edits do not alter it. The generation number lets
  // runSend() tell whether a newer send has started since.
  runGuarded(runSend(threadId_, text_, fileIds, id, ++sendGeneration_));
}

QCoro::Task<void> MessengerComposerState::runSend(QString threadId, QString text, QStringList fileIds, qint64 tempId,
                                                  int generation) {
  std::shared_ptr<bool> alive = alive_;
  core::ProviderContainer* c = container();
  std::shared_ptr<MessengerService> service = c->read(messengerServiceProvider);
  bool ok = true;
  try {
    auto task = service->sendMessengerMessage(std::move(fileIds), std::move(text), std::move(threadId), tempId);
    co_await std::move(task);
  } catch (...) {
    // C++ does not allow co_await inside a catch handler, so the failure is only noted here and
    // the temporary row is deleted further down.
    ok = false;
  }
  // alive is tested first because sendGeneration_ may be read only while the object exists. On
  // this path no member is touched; the service, held by its own pointer, still removes the row of
  // a failed send.
  if (!*alive || generation != sendGeneration_) {
    if (!ok) {
      try {
        co_await service->removeMessage(tempId);
      } catch (...) {
      }
    }
    co_return;
  }
  if (ok) {
    text_.clear();
    files_.clear();
    uploaded_.clear();
    progress_.clear();
    // Running uploads are forgotten, not cancelled.
    for (auto& [path, handle] : handles_) handle.release()->deleteLater();
    handles_.clear();
    Q_EMIT textChanged();
    Q_EMIT filesChanged();
  } else {
    if (mounted()) showSendError();
    try {
      co_await service->removeMessage(tempId);
    } catch (...) {
      core::debugPrint(QStringLiteral("Messenger: the temporary message could not be deleted"));
    }
    // Deleting the row was another suspension, so the object may be gone by now.
    if (!*alive) co_return;
  }
  // Sending is blocked until here, which on failure is after the attempt to delete the temporary
  // row.
  sending_ = false;
  Q_EMIT sendingChanged();
  Q_EMIT canSendChanged();
}

void MessengerComposerState::showSendError() {
  QPointer<MessengerComposerState> self(this);
  showConfirmDialog(QStringLiteral("sendError"),
                    DialogState::Confirm{
                        .title = AccountPageState::tr(QStringLiteral("9_0_view_messages_message_thread_message_error_title")),
                        .text = AccountPageState::tr(QStringLiteral("9_0_view_messages_message_thread_message_error_helpText")),
                        .cancelLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_cancel_buttonText")),
                        .confirmLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_retry_buttonText")),
                        .onConfirm =
                            [self](DialogState& dialog) {
                              // The dialog can outlive the composer, hence the QPointer. The
                              // sending_ test keeps a retry from starting while a send is still
                              // being wound up.
                              if (self && !self->sending_) {
                                self->logEvent(QStringLiteral("MESSENGER_RETRY"),
                                               QStringLiteral("pressed retry on a message"));
                                self->sendComposed();
                              }
                              dialog.close();
                            },
                    });
}

}  // namespace quorvel
