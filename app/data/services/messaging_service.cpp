/*
 * Carries out messaging operations on a local store and a server. Sending, editing, deleting and
 * marking read change local rows, queue an outbox record and start drainOutbox(), which runs the
 * records one at a time and hands failures to handleFailure(). Thread operations such as create,
 * rename or leave call the server directly under runWithNetworkTimeout() and then update the
 * store. Shared state is the drain flags, the cancel tokens of running uploads and the hide marks
 * that keep late answers from overwriting a thread's hidden flag. The operations call
 * shared_from_this(), so a shared_ptr must own the service.
 */
#include "data/services/messaging_service.h"

#include "core/async/clock.h"
#include "core/async/fire_and_forget.h"
#include "core/async/latch.h"
#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "core/log/log.h"
#include "core/util/errors.h"
#include "core/util/uuid7.h"
#include "data/database/messaging_database_provider.h"
#include "data/database/messaging_json.h"
#include "data/models/messaging_reply_rules.h"
#include "env/device_providers.h"

#include <QJsonDocument>

namespace quorvel {

namespace {
namespace messaging_service_detail {

// Rethrowing is the way to get at the exception behind the pointer; anything not derived from
// std::exception becomes a fixed text. The pointer must hold an exception, since rethrowing a null
// one is undefined.
QString textOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// The outcome shared by the timer and the running call in runWithNetworkTimeout(). Whichever
// finishes first opens the latch. It is held by shared_ptr because the loser may still touch it
// after the waiter has gone on.
struct Race {
  core::Latch done;
  bool timedOut = false;
  std::exception_ptr error;
};

// Runs the call detached from its waiter, so a call that times out is not cancelled but goes on in
// the background. Nobody awaits this coroutine, hence its exceptions are caught here and travel
// through the race.
core::detail::FireAndForget runRace(std::function<QCoro::Task<void>()> start, std::shared_ptr<Race> race) {
  try {
    auto task = start();
    co_await std::move(task);
  } catch (...) {
    // Once the time-out has been reported, a late error of the call has no one left to receive it
    // and is dropped.
    if (!race->timedOut) race->error = std::current_exception();
  }
  race->done.open();
}

// A payload that is not a JSON object, broken JSON included, reads as an empty object, so later
// lookups give undefined values instead of an error.
QJsonObject payloadOrEmpty(const MessagingOutboxOpModel& op) {
  const QJsonDocument document = QJsonDocument::fromJson(op.payloadJson().toUtf8());
  return document.isObject() ? document.object() : QJsonObject();
}

// Every record starts queued with zero attempts. What the two ids hold depends on the type: a send
// has the message's client id in both, an upload has the message's client id in messageId and the
// attachment's in clientId, an edit or remove has only messageId, and a read has neither.
MessagingOutboxOpModel newOp(MessagingOutboxOpType type, const QString& threadId, std::optional<QString> messageId,
                             std::optional<QString> clientId, const QJsonObject& payload) {
  return MessagingOutboxOpModel{.id = core::newId(),
                                .opType = type,
                                .threadId = threadId,
                                .messageId = std::move(messageId),
                                .clientId = std::move(clientId),
                                .payloadJson = compactJson(payload),
                                .state = MessagingOutboxState::queued,
                                .attempts = 0,
                                .createdAt = core::clock().now()};
}

}  // namespace messaging_service_detail
}  // namespace

using namespace messaging_service_detail;

// One running upload's cancel token with the reason it was cancelled for.
struct MessagingService::Token {
  core::CancelToken token;
  QString reason;
  void cancel(const QString& why) {
    // The first reason wins: an upload cancelled as stalled stays so when the ceiling or a discard
    // follows.
    if (token.isCancelled()) return;
    // Set before the cancel, so whatever reacts to the cancellation already finds the reason.
    reason = why;
    token.cancel();
  }
};

MessagingService::MessagingService(std::shared_ptr<MessagingRemoteRepository> remote,
                                   std::shared_ptr<MessagingLocalRepository> local,
                                   std::shared_ptr<core::Connectivity> connectivity,
                                   std::shared_ptr<MessagingAttachmentStore> store)
    : remote_(std::move(remote)), local_(std::move(local)), connectivity_(std::move(connectivity)),
      store_(std::move(store)) {}

MessagingService::~MessagingService() { closed_ = true; }

// ---- network time-out

QCoro::Task<std::chrono::milliseconds> MessagingService::networkTimeout() {
  auto checking = connectivity_->checkConnectivity();
  const core::ConnectivityResult result = co_await std::move(checking);
  // The call is still attempted when no connection is reported, only with a shorter limit of 3
  // seconds instead of 8.
  co_return core::isConnectivityNone(result) ? std::chrono::milliseconds(3000) : std::chrono::milliseconds(8000);
}

// Races the call against a timer and throws MessagingTimeoutError when the timer wins. Asking for
// the connectivity comes before the timer and does not count. With a limit of 8000 ms, a call that
// ends after 5 s returns or rethrows its error at once; one that ends after 9 s was reported as
// timed out a second earlier, yet its effects on the server and the database may still happen.
QCoro::Task<void> MessagingService::runWithNetworkTimeout(std::function<QCoro::Task<void>()> call) {
  auto asking = networkTimeout();
  const std::chrono::milliseconds limit = co_await std::move(asking);
  auto race = std::make_shared<Race>();
  core::TimerHandle timer = core::clock().singleShot(limit, [race] {
    // When the call finished first, timedOut must stay false, or its success would be reported as
    // a time-out.
    if (race->done.isOpen()) return;
    race->timedOut = true;
    race->done.open();
  });
  runRace(std::move(call), race);
  auto waiting = race->done.wait();
  co_await std::move(waiting);
  if (race->timedOut) throw MessagingTimeoutError();
  if (race->error) std::rethrow_exception(race->error);
}

// ---- the outbox

MessagingOutboxOpModel MessagingService::buildSendOp(const QString& threadId, const QString& clientId,
                                                     const std::optional<QString>& text, bool replyPending,
                                                     const std::optional<QString>& replyId, bool reuploaded) const {
  QJsonObject payload{{QStringLiteral("text_content"), text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null)}};
  // The optional keys are left out rather than written as null or false; the readers use
  // isString() and toBool(), which both give false for a missing key.
  if (replyId) payload.insert(QStringLiteral("reply_to_id"), *replyId);
  if (replyPending) payload.insert(QStringLiteral("reply_to_pending"), true);
  if (reuploaded) payload.insert(QStringLiteral("reuploaded"), true);
  // Until the server confirms it, a message is known by its client id, which therefore fills both
  // id fields.
  return newOp(MessagingOutboxOpType::send, threadId, clientId, clientId, payload);
}

// Does not wait for the queue, so an operation returns once its local change is stored.
void MessagingService::startDrain() { core::unawaited(drainOutbox(), QStringLiteral("drainOutbox: ")); }

// Works through the outbox in the order the database lists it. Each record is read again, marked
// inflight with one more attempt, run, and then deleted on success or passed with its error to
// handleFailure(). A round makes at most three passes, and a further pass only when a step has set
// drainAgain_ because it queued records behind the current listing. A stop result ends the round
// and leaves the remaining records for a later drain.
QCoro::Task<void> MessagingService::drainOutbox() {
  // One drain at a time. A drain asked for while one runs returns at once,
  // but is not lost: the running drain listed its records before the new
  // one was queued, so it drains once more when it ends.
  if (draining_) {
    drainRequested_ = true;
    co_return;
  }
  draining_ = true;
  // The service may be let go while a drain runs: the drain keeps it.
  const std::shared_ptr<MessagingService> self = shared_from_this();
  do {
    drainRequested_ = false;
    try {
      for (int pass = 0; pass < 3; ++pass) {
        drainAgain_ = false;
        auto listing = local_->dao().listPendingOutboxOps();
        const QList<MessagingOutboxOpModel> ops = co_await std::move(listing);
        bool stopped = false;
        for (const MessagingOutboxOpModel& listed : ops) {
          // The list is a snapshot and other coroutines run between its records: a discard or
          // retry may have deleted this one, or a failed upload may have parked the send that
          // belongs to it. Reading it again by id skips both.
          auto finding = local_->dao().findOutboxOp(listed.id());
          const std::optional<MessagingOutboxOpModel> current = co_await std::move(finding);
          if (!current || current->state() == MessagingOutboxState::failed) continue;
          const MessagingOutboxOpModel op = listed.with(&MessagingOutboxOpModel::attempts, listed.attempts() + 1);
          // The new count is written before the work starts, so the attempt counts even if the
          // application ends midway.
          auto marking = local_->dao().updateOutboxOpState(op.id(), MessagingOutboxState::inflight, op.attempts(),
                                                           std::nullopt);
          co_await std::move(marking);
          std::exception_ptr failure;
          try {
            // Uploads run outside the network time-out, which would cut off a large file after 8
            // seconds. executeUpload() has a stall and a ceiling timer of its own.
            if (op.opType() == MessagingOutboxOpType::upload) {
              auto uploading = executeUpload(op);
              co_await std::move(uploading);
            } else {
              auto running = runWithNetworkTimeout(
                  std::function<QCoro::Task<void>()>([self, op]() { return self->executeOutboxOp(op); }));
              co_await std::move(running);
            }
          } catch (...) {
            // C++ allows no co_await inside a catch block, so the error is kept and handled after
            // it.
            failure = std::current_exception();
          }
          if (!failure) {
            auto deleting = local_->dao().deleteOutboxOp(op.id());
            co_await std::move(deleting);
            continue;
          }
          // `op` carries the listed attempts + 1, as the classification counts them.
          auto handling = handleFailure(listed, failure);
          if (co_await std::move(handling) == Then::stop) {
            // Going on would let later records overtake the one just put back, for instance a send
            // its own upload.
            stopped = true;
            break;
          }
        }
        if (stopped || !drainAgain_) break;
      }
    } catch (...) {
      // An error of the bookkeeping itself, not of a record's work, ends up here. It ends the
      // round, but the flags below are still reset, so a later drain can run.
      core::debugPrint(QStringLiteral("drainOutbox: ") + textOf(std::current_exception()));
    }
  } while (drainRequested_ && !closed_);
  // No co_await lies between the loop's test and these two lines, so no other coroutine on the
  // event loop can ask for a drain in between and be forgotten.
  drainRequested_ = false;
  draining_ = false;
}

namespace {
namespace messaging_service_detail {
// What a failed record's error calls for.
struct FailureClass {
  // requeueUpload, passing and timeout stop the drain after the record is put back or, with its
  // attempts used up, failed. dropRecord, reject and park settle the record and let the drain go
  // on with the next one.
  enum Kind { requeueUpload, dropRecord, reject, passing, timeout, park } kind;
  QString text;
  // Filled for reject only, where it is the HTTP status.
  int status = 0;
};

FailureClass classify(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const MessagingUploadCancelled& cancelled) {
    // A stall or the ceiling comes from the upload's own timers, so another try is worthwhile. Any
    // other reason, such as a discarded message, means the file is no longer wanted and the record
    // goes.
    if (cancelled.reason() == MessagingService::kStalled || cancelled.reason() == MessagingService::kCeiling) {
      return {FailureClass::requeueUpload, QStringLiteral("upload ") + cancelled.reason()};
    }
    return {FailureClass::dropRecord, {}};
  } catch (const core::RequestError& failure) {
    const int status = failure.status();
    // A 4xx answer is a refusal that repeating the request would not change. 429 only asks for
    // fewer requests, so it joins the 5xx answers and missing responses: 404 becomes reject with
    // its status, while 429 and 503 become passing and are tried again.
    if (failure.hasResponse() && status >= 400 && status <= 499 && status != 429) {
      return {FailureClass::reject, {}, status};
    }
    return {FailureClass::passing, failure.message().isEmpty() ? QStringLiteral("network error") : failure.message()};
  } catch (const MessagingTimeoutError&) {
    return {FailureClass::timeout, QStringLiteral("timeout")};
  } catch (...) {
    // Whatever is left, such as the StateError for a send whose attachments are not uploaded, does
    // not count as a network failure and parks the record.
    return {FailureClass::park, textOf(std::current_exception())};
  }
}
}  // namespace messaging_service_detail
}  // namespace

// Settles a failed record according to classify() and tells the drain whether to go on. It
// receives the record as listed, so op.attempts() does not yet include the attempt that has just
// failed.
QCoro::Task<MessagingService::Then> MessagingService::handleFailure(MessagingOutboxOpModel op,
                                                                     std::exception_ptr error) {
  const FailureClass failure = classify(error);
  switch (failure.kind) {
    case FailureClass::requeueUpload: {
      auto requeue = requeueUploadOp(op, failure.text);
      co_await std::move(requeue);
      co_return Then::stop;
    }
    case FailureClass::dropRecord: {
      auto deleting = local_->dao().deleteOutboxOp(op.id());
      co_await std::move(deleting);
      co_return Then::next;
    }
    case FailureClass::reject: {
      auto rejecting = rejectOutboxOp(op, failure.status);
      co_await std::move(rejecting);
      co_return Then::next;
    }
    case FailureClass::passing:
      // An upload also needs its attachment set back to pending; for the other types the record's
      // own state is enough.
      if (op.opType() == MessagingOutboxOpType::upload) {
        auto requeue = requeueUploadOp(op, failure.text);
        co_await std::move(requeue);
      } else {
        auto requeue = requeueOrFailOp(op, failure.text);
        co_await std::move(requeue);
      }
      co_return Then::stop;
    case FailureClass::timeout: {
      // No attachment needs resetting here, because the drain runs uploads outside the network
      // time-out.
      auto requeue = requeueOrFailOp(op, failure.text);
      co_await std::move(requeue);
      co_return Then::stop;
    }
    case FailureClass::park:
      break;
  }
  core::debugPrint(QStringLiteral("drainOutbox: parking op ") + op.id() + QStringLiteral(" (MessagingOutboxOpType.") +
                   messagingName(op.opType()) + QStringLiteral("): ") + failure.text);
  auto failing = failOutboxOp(op, failure.text);
  co_await std::move(failing);
  co_return Then::next;
}

QCoro::Task<void> MessagingService::requeueOrFailOp(MessagingOutboxOpModel op, QString error) {
  // The 1 is the attempt that has just failed. If kMaxAttempts were 5, a record listed with 3
  // attempts would be queued again, as 4 < 5, and one listed with 4 would fail, as 5 < 5 is false.
  if (op.attempts() + 1 < kMaxAttempts) {
    auto task = local_->dao().updateOutboxOpState(op.id(), MessagingOutboxState::queued, std::nullopt, error);
    co_await std::move(task);
    co_return;
  }
  auto task = failOutboxOp(op, QStringLiteral("gave up after %1 attempts: ").arg(kMaxAttempts) + error);
  co_await std::move(task);
}

QCoro::Task<void> MessagingService::requeueUploadOp(MessagingOutboxOpModel op, QString error) {
  if (op.clientId()) {
    auto finding = local_->dao().findAttachmentByClientId(*op.clientId());
    const auto attachment = co_await std::move(finding);
    // An attachment already marked uploaded keeps that state; back at pending, it would make
    // executeOutboxOp() refuse the send that needs it.
    if (attachment && attachment->uploadState() != MessagingUploadState::uploaded) {
      auto setting = local_->dao().setAttachmentUploadState(attachment->id(), MessagingUploadState::pending, std::nullopt);
      co_await std::move(setting);
    }
  }
  // Comes after the reset on purpose: when the attempts are used up, this call reaches
  // markUploadFailed(), whose failed state must overwrite the pending one.
  auto task = requeueOrFailOp(op, error);
  co_await std::move(task);
}

// Parks the record, which the drain then skips, and shows the failure on what it belongs to: an
// upload fails its attachment and message, a send its message. For an edit, remove or read only
// the record itself changes.
QCoro::Task<void> MessagingService::failOutboxOp(MessagingOutboxOpModel op, QString error) {
  auto failing = local_->dao().updateOutboxOpState(op.id(), MessagingOutboxState::failed, std::nullopt, error);
  co_await std::move(failing);
  if (op.opType() == MessagingOutboxOpType::upload) {
    auto marking = markUploadFailed(op, error);
    co_await std::move(marking);
  } else if (op.opType() == MessagingOutboxOpType::send && op.messageId()) {
    auto setting = local_->dao().setMessageSendState(*op.messageId(), MessagingSendState::failed);
    co_await std::move(setting);
  }
}

// Spreads a failed upload to everything that waits for it: the attachment, the message and the
// message's queued send. Without the last step the drain would still run the send, which then
// throws because its attachment is not uploaded.
QCoro::Task<void> MessagingService::markUploadFailed(MessagingOutboxOpModel op, QString error) {
  if (op.clientId()) {
    auto finding = local_->dao().findAttachmentByClientId(*op.clientId());
    if (const auto attachment = co_await std::move(finding)) {
      auto setting = local_->dao().setAttachmentUploadState(attachment->id(), MessagingUploadState::failed, error);
      co_await std::move(setting);
    }
  }
  if (!op.messageId()) co_return;
  // An upload record carries the message's client id in messageId, hence the lookup by either id.
  auto finding = findMessageByIdOrClientId(*op.messageId());
  const auto message = co_await std::move(finding);
  if (message) {
    auto setting = local_->dao().setMessageSendState(message->id(), MessagingSendState::failed);
    co_await std::move(setting);
    if (message->clientId()) {
      auto sending = local_->dao().findQueuedSendOp(*message->clientId());
      if (const auto send = co_await std::move(sending)) {
        auto failing = local_->dao().updateOutboxOpState(send->id(), MessagingOutboxState::failed, std::nullopt, error);
        co_await std::move(failing);
      }
    }
  }
}

// Settles a record that the server refused with a 4xx status. Uploads and sends stay in the outbox
// as failed, and retryMessagingSend() can replace them later. Edits, removes and reads are
// deleted, and the local change of a refused edit or remove is then brought into line with the
// server.
QCoro::Task<void> MessagingService::rejectOutboxOp(MessagingOutboxOpModel op, int status) {
  const QString text = QStringLiteral("HTTP %1").arg(status);
  switch (op.opType()) {
    case MessagingOutboxOpType::upload: {
      auto failing = failOutboxOp(op, text);
      co_await std::move(failing);
      co_return;
    }
    case MessagingOutboxOpType::send: {
      // A 422 gets one more chance, with the attachments uploaded anew and the send queued again.
      // When that path does not apply, the result is false and the send fails as with any other
      // status.
      if (status == 422) {
        auto reuploading = reuploadRejectedSend(op);
        if (co_await std::move(reuploading)) co_return;
      }
      auto failing = local_->dao().updateOutboxOpState(op.id(), MessagingOutboxState::failed, std::nullopt, text);
      co_await std::move(failing);
      if (op.messageId()) {
        auto setting = local_->dao().setMessageSendState(*op.messageId(), MessagingSendState::failed);
        co_await std::move(setting);
      }
      co_return;
    }
    case MessagingOutboxOpType::edit:
    case MessagingOutboxOpType::remove:
    case MessagingOutboxOpType::read:
      break;
  }
  auto deleting = local_->dao().deleteOutboxOp(op.id());
  co_await std::move(deleting);
  // Nothing is put back for a read marker; the thread stays marked as read locally.
  if (op.opType() == MessagingOutboxOpType::read) co_return;
  // With a 404 the server has no such message to restore. A refused edit therefore removes the
  // local copy too, while for a remove the message was already deleted here before the record was
  // queued.
  if (status == 404) {
    if (op.opType() == MessagingOutboxOpType::edit && op.messageId()) {
      auto gone = local_->deleteMessageLocally(*op.messageId());
      store_->discard(co_await std::move(gone));
      auto refreshing = local_->refreshThreadSummary(op.threadId());
      co_await std::move(refreshing);
    }
    co_return;
  }
  auto restoring = restoreMessage(op);
  co_await std::move(restoring);
}

// Puts the server's version of a refused edit or delete back: the message
// itself, read from the newest page of its thread or, when it is older than
// that page, from the pages after it.
QCoro::Task<void> MessagingService::restoreMessage(MessagingOutboxOpModel op) {
  const std::shared_ptr<MessagingService> self = shared_from_this();
  try {
    const QString threadId = op.threadId();
    const std::optional<QString> wanted = op.messageId();
    std::optional<QString> cursor;
    QList<MessagingRemovedAttachment> removed;
    // Follows next_cursor until the message turns up, the cursor ends or 20 pages are read. A
    // message on the third page takes three requests; one beyond the twentieth keeps its local
    // state. Every page read on the way is stored as well.
    for (int page = 0; page < 20; ++page) {
      auto fetching = runWithNetworkTimeout<QJsonObject>(
          std::function<QCoro::Task<QJsonObject>()>([self, threadId, cursor]() {
            return self->remote_->getThreadMessages(threadId, cursor);
          }));
      const QJsonObject body = co_await std::move(fetching);
      auto storing = local_->storeMessagesPage(body, &removed);
      const QList<MessagingMessageModel> messages = co_await std::move(storing);
      // Without a message id there is nothing to look for, so the first page is enough.
      bool found = !wanted;
      for (const auto& message : messages) {
        // An edit queued while the message was unsent carries the client id, so both ids are
        // compared.
        if (wanted && (message.id() == *wanted || message.clientId() == *wanted)) found = true;
      }
      const QJsonValue next = body.value(QLatin1String("meta")).toObject().value(QLatin1String("next_cursor"));
      if (found || !next.isString() || next.toString().isEmpty()) break;
      cursor = next.toString();
    }
    store_->discard(removed);
    auto refreshing = local_->refreshThreadSummary(threadId);
    co_await std::move(refreshing);
  } catch (...) {
    // The refused record is already deleted, and an error leaving this method would end the whole
    // drain round, so a failed refetch is only logged.
    core::debugPrint(QStringLiteral("rejected-op rollback refetch failed: ") + textOf(std::current_exception()));
  }
}

// Replaces a refused send by new uploads and a new send marked as reuploaded. Returns false with
// nothing changed when that is not possible. The mark limits this to one time: if the new send is
// refused with 422 as well, the first check finds the mark and the send fails.
QCoro::Task<bool> MessagingService::reuploadRejectedSend(MessagingOutboxOpModel op) {
  const QJsonObject payload = payloadOrEmpty(op);
  if (payload.value(QLatin1String("reuploaded")).toBool()) co_return false;
  if (!op.clientId()) co_return false;
  const QString clientId = *op.clientId();
  auto finding = findMessageByIdOrClientId(clientId);
  const std::optional<MessagingMessageModel> message = co_await std::move(finding);
  if (!message) co_return false;
  const QList<MessagingAttachmentModel> attachments = message->attachments().value_or(QList<MessagingAttachmentModel>{});
  if (attachments.isEmpty()) co_return false;
  // Checked for all attachments before anything is deleted. One without a local file or client id
  // cannot be uploaded again, and finding that out halfway would leave the message without its
  // send.
  for (const auto& attachment : attachments) {
    if (!attachment.localPath() || !attachment.clientId()) co_return false;
  }
  auto deleting = local_->dao().deleteOutboxOp(op.id());
  co_await std::move(deleting);
  for (const auto& attachment : attachments) {
    // Needed because executeUpload() returns at once for an attachment still marked uploaded.
    auto setting = local_->dao().setAttachmentUploadState(attachment.id(), MessagingUploadState::pending, std::nullopt);
    co_await std::move(setting);
    auto queueing = enqueueUpload(op.threadId(), clientId, *attachment.clientId());
    co_await std::move(queueing);
  }
  const QJsonValue text = payload.value(QLatin1String("text_content"));
  // Queued behind the uploads, since executeOutboxOp() refuses a send while one of its attachments
  // is not uploaded.
  auto queueing = local_->enqueueOutboxOp(
      buildSendOp(op.threadId(), clientId, text.isString() ? std::optional(text.toString()) : std::nullopt, false,
                  std::nullopt, true));
  co_await std::move(queueing);
  // The new records are not in the list the drain is working through, so it is told to list once
  // more.
  drainAgain_ = true;
  co_return true;
}

// Finds the server's id for an edit or remove that may have been queued before its message was
// sent. Say the record holds c1: a sent row with the id c1 gives c1, and a sent row s9 whose
// client id is c1 gives s9. If the row c1 exists but is still unsent, the result is empty and the
// caller skips the request. With no such row, c1 is returned as it stands.
QCoro::Task<std::optional<QString>> MessagingService::resolveSentMessageId(MessagingOutboxOpModel op) {
  if (!op.messageId()) co_return std::nullopt;
  const QString m = *op.messageId();
  auto byId = local_->findMessageById(m);
  const auto own = co_await std::move(byId);
  if (own && own->sendState() == MessagingSendState::sent) co_return m;
  auto byClient = local_->findMessageByClientId(m);
  const auto confirmed = co_await std::move(byClient);
  if (confirmed && confirmed->sendState() == MessagingSendState::sent) co_return confirmed->id();
  if (own) co_return std::nullopt;
  co_return m;
}

// Looks up the reply target by id and then by client id, as resolveSentMessageId() does. They
// differ when no sent row is found: with reply_to_pending set, the id is only a local one, so the
// message goes out without the reference; otherwise the id was taken from a sent message and is
// used unchanged.
QCoro::Task<std::optional<QString>> MessagingService::resolveReplyTo(MessagingOutboxOpModel op) {
  const QJsonObject payload = payloadOrEmpty(op);
  const QJsonValue reply = payload.value(QLatin1String("reply_to_id"));
  if (!reply.isString()) co_return std::nullopt;
  const QString r = reply.toString();
  auto byId = local_->findMessageById(r);
  const auto own = co_await std::move(byId);
  if (own && own->sendState() == MessagingSendState::sent) co_return r;
  auto byClient = local_->findMessageByClientId(r);
  const auto confirmed = co_await std::move(byClient);
  if (confirmed && confirmed->sendState() == MessagingSendState::sent) co_return confirmed->id();
  if (payload.value(QLatin1String("reply_to_pending")).toBool()) co_return std::nullopt;
  co_return r;
}

// Runs one record against the server. Returning normally makes the drain delete the record, even
// where nothing was sent, and failures are reported only by throwing. It runs under the network
// time-out, so it may still be going on after the drain has given up waiting.
QCoro::Task<void> MessagingService::executeOutboxOp(MessagingOutboxOpModel op) {
  const QJsonObject payload = op.payload();
  switch (op.opType()) {
    case MessagingOutboxOpType::send: {
      const QString clientId = op.clientId().value_or(QString());
      const QString key = op.messageId().value_or(clientId);
      auto reading = local_->dao().findAttachmentsOfMessage(key);
      const QList<MessagingAttachmentModel> attachments = co_await std::move(reading);
      QStringList ids;
      for (const auto& attachment : attachments) {
        // The message must not go out without one of its files, so the exception makes the drain
        // park the send.
        if (attachment.uploadState() != MessagingUploadState::uploaded) {
          throw core::StateError(("send " + clientId + ": attachments not uploaded").toStdString());
        }
        ids.append(attachment.id());
      }
      const QJsonValue text = payload.value(QLatin1String("text_content"));
      auto resolving = resolveReplyTo(op);
      const std::optional<QString> replyTo = co_await std::move(resolving);
      auto posting = remote_->postMessage(op.threadId(), ids, clientId, replyTo,
                                          text.isString() ? std::optional(text.toString()) : std::nullopt);
      const QJsonObject body = co_await std::move(posting);
      const MessagingMessageModel message = messagingMessageFromJson(body.value(QLatin1String("data")).toObject());
      auto storing = local_->storeConfirmedMessage(clientId, message);
      store_->discard(co_await std::move(storing));
      // Replies written while this message was unsent refer to it by its client id and are now
      // pointed at the server's id.
      auto retargeting = local_->dao().retargetReplyReferences(clientId, message.id());
      co_await std::move(retargeting);
      co_return;
    }
    case MessagingOutboxOpType::edit: {
      auto resolving = resolveSentMessageId(op);
      const std::optional<QString> id = co_await std::move(resolving);
      // The message never reached the sent state, so there is nothing to change on the server and
      // the record is done.
      if (!id) co_return;
      auto patching = remote_->patchMessageText(*id, payload.value(QLatin1String("text_content")).toString());
      const QJsonObject body = co_await std::move(patching);
      const MessagingMessageModel message = messagingMessageFromJson(body.value(QLatin1String("data")).toObject());
      // The member may have deleted the message while the edit was under
      // way: the answer to the edit does not bring it back, the delete
      // queued after it goes out next.
      auto current = local_->dao().findMessageRowById(*id);
      const std::optional<MessagingMessagesTableData> row = co_await std::move(current);
      if (row && row->deletedAt && !message.deletedAt()) co_return;
      auto storing = local_->storeMessage(message, false);
      store_->discard(co_await std::move(storing));
      co_return;
    }
    case MessagingOutboxOpType::remove: {
      auto resolving = resolveSentMessageId(op);
      const std::optional<QString> id = co_await std::move(resolving);
      if (!id) co_return;
      auto deleting = remote_->deleteMessage(*id);
      co_await std::move(deleting);
      // Deleted on the server: deleted here too, should an answer that left
      // before the delete have put the message back meanwhile (a no-op
      // otherwise).
      auto marking = local_->deleteMessageLocally(*id);
      store_->discard(co_await std::move(marking));
      auto refreshing = local_->refreshThreadSummary(op.threadId());
      co_await std::move(refreshing);
      co_return;
    }
    case MessagingOutboxOpType::read: {
      // The marker may name a message by the client id it had when the marker was queued. If a row
      // is found that way, its own id is sent; if neither lookup finds a row, the id goes out as
      // queued.
      QString upTo = payload.value(QLatin1String("up_to")).toString();
      auto byId = local_->dao().findMessageRowById(upTo);
      if (!(co_await std::move(byId))) {
        auto byClient = local_->dao().findMessageRowByClientId(upTo);
        if (const auto row = co_await std::move(byClient)) upTo = row->id;
      }
      auto posting = remote_->postThreadRead(op.threadId(), upTo);
      co_await std::move(posting);
      co_return;
    }
    case MessagingOutboxOpType::upload:
      break;
  }
  // drainOutbox() passes uploads to executeUpload(), so only a wrong call gets here.
  throw core::StateError("upload ops run through _executeUpload");
}

// ---- attachments

void MessagingService::cancelUpload(const QString& attachmentId, const QString& reason) {
  // An id without a running upload has no token, and the call does nothing.
  if (const auto token = cancelTokens_.value(attachmentId)) token->cancel(reason);
}

// Uploads one attachment under two timers: the stall timer restarts with each progress report, the
// ceiling timer runs once from the start. With a stall limit of 30 s and a ceiling of 10 min, say,
// an upload reporting every 20 s does not stall but is still cancelled at 10 min. Returns quietly
// when the attachment is gone or already uploaded, so the drain deletes the record.
QCoro::Task<void> MessagingService::executeUpload(MessagingOutboxOpModel op) {
  if (!op.clientId()) throw core::StateError(("upload " + op.id() + " has no client id").toStdString());
  auto finding = local_->dao().findAttachmentByClientId(*op.clientId());
  const std::optional<MessagingAttachmentModel> attachment = co_await std::move(finding);
  if (!attachment || attachment->uploadState() == MessagingUploadState::uploaded) co_return;
  if (!attachment->localPath()) {
    throw core::StateError(("attachment " + attachment->id() + " has no file").toStdString());
  }
  const QString id = attachment->id();
  auto setting = local_->dao().setAttachmentUploadState(id, MessagingUploadState::uploading, std::nullopt);
  co_await std::move(setting);

  const std::shared_ptr<MessagingService> self = shared_from_this();
  auto token = std::make_shared<Token>();
  // Lets cancelUpload() reach this transfer by the attachment's id until the entry is removed
  // after the transfer.
  cancelTokens_.insert(id, token);
  const std::chrono::milliseconds stall = uploadStallLimit;
  // Held by shared_ptr because the progress callback, which may outlive this frame, replaces the
  // timer in it.
  auto stallTimer = std::make_shared<core::TimerHandle>(
      core::clock().singleShot(stall, [token] { token->cancel(kStalled); }));
  core::TimerHandle ceilingTimer = core::clock().singleShot(uploadCeiling, [token] { token->cancel(kCeiling); });
  // Weak, so that a transfer still holding the callback does not keep the service alive.
  std::weak_ptr<MessagingService> weak = self;
  auto onProgress = [weak, token, stallTimer, stall, id](qint64 sent, qint64 total) {
    *stallTimer = core::clock().singleShot(stall, [token] { token->cancel(kStalled); });
    const auto service = weak.lock();
    // Only a known total gives a share, which also rules out dividing by zero: 256 of 1024 bytes
    // are reported as 0.25.
    if (service && !service->closed_ && total > 0) service->progress_.add(qMakePair(id, double(sent) / double(total)));
  };
  std::exception_ptr failure;
  try {
    auto uploading = remote_->uploadAttachment(*attachment->localPath(), &token->token, *attachment->clientId(),
                                               attachment->fileName(), attachment->mimeType(), onProgress);
    const QJsonObject body = co_await std::move(uploading);
    const MessagingAttachmentModel server = messagingAttachmentFromJson(body.value(QLatin1String("data")).toObject());
    auto marking = local_->markAttachmentUploaded(id, server);
    co_await std::move(marking);
    // Reported here because the transfer's own reports may stop short of the total or come without
    // one.
    if (!closed_) progress_.add(qMakePair(id, 1.0));
  } catch (...) {
    failure = std::current_exception();
  }
  // Reached after success and failure alike, so neither timer can cancel the token once the
  // transfer is over.
  stallTimer->cancel();
  ceilingTimer.cancel();
  cancelTokens_.remove(id);
  if (failure) {
    // A cancelled transfer ends in whatever error the network layer raises. The token tells it
    // apart from a real failure, and the reason lets classify() choose between another try and
    // dropping the record.
    if (token->token.isCancelled() && !token->reason.isEmpty()) throw MessagingUploadCancelled(token->reason);
    std::rethrow_exception(failure);
  }
}

QCoro::Task<MessagingAttachmentUrlModel> MessagingService::fetchAttachmentUrl(QString attachmentId, bool thumbnail) {
  // Captured by the call as well: after a time-out the request goes on in the background and still
  // uses remote_.
  const std::shared_ptr<MessagingService> self = shared_from_this();
  auto task = runWithNetworkTimeout<QJsonObject>(std::function<QCoro::Task<QJsonObject>()>(
      [self, attachmentId, thumbnail]() { return self->remote_->getAttachmentUrl(attachmentId, thumbnail); }));
  const QJsonObject body = co_await std::move(task);
  co_return messagingAttachmentUrlFromJson(body.value(QLatin1String("data")).toObject());
}

// ---- conversation operations

QCoro::Task<std::optional<MessagingMessageModel>> MessagingService::findMessageByIdOrClientId(QString id) {
  // The row id is tried first, then the client id, so a caller that still holds the client id of a
  // message confirmed meanwhile finds it too.
  auto byId = local_->findMessageById(id);
  if (auto message = co_await std::move(byId)) co_return message;
  auto byClient = local_->findMessageByClientId(id);
  co_return co_await std::move(byClient);
}

QCoro::Task<void> MessagingService::enqueueUpload(QString threadId, QString messageClientId,
                                                  QString attachmentClientId) {
  auto task = local_->enqueueOutboxOp(
      newOp(MessagingOutboxOpType::upload, threadId, messageClientId, attachmentClientId, QJsonObject()));
  co_await std::move(task);
}

// Stores the message with its outbox records and returns it while it is still unsent; the drain
// started at the end does the sending. Throws before any file is copied or row written when there
// is neither text nor file, when there are too many files, or when the thread is gone.
QCoro::Task<MessagingMessageModel> MessagingService::sendMessagingMessage(QList<MessagingStagedFile> files,
                                                                          std::optional<MessagingMessageModel> replyTo,
                                                                          std::optional<QString> senderId,
                                                                          std::optional<QString> text,
                                                                          QString threadId) {
  // The service may be let go while this runs; its database calls resume
  // into it, so it is kept until the operation ends.
  const std::shared_ptr<MessagingService> self = shared_from_this();
  // Text made of blanks only counts as no text.
  const QString trimmed = text.value_or(QString()).trimmed();
  const bool hasText = !trimmed.isEmpty();
  if (!hasText && files.isEmpty()) throw std::invalid_argument("a message needs text or at least one attachment");
  if (files.size() > kMaxMessagingAttachments) throw std::invalid_argument("at most 10 attachments");
  auto checking = local_->threadExistsLocally(threadId);
  if (!(co_await std::move(checking))) {
    throw core::StateError(("thread " + threadId + " no longer exists locally").toStdString());
  }
  std::optional<MessagingMessageModel> target;
  // A reply target that isEditableMessage() turns down is dropped without an error, and the
  // message goes out as an ordinary one.
  if (replyTo && isEditableMessage(*replyTo)) target = replyTo;
  // This one id ties the message, its attachments and its outbox records together before the
  // server has given the message an id.
  const QString clientId = core::newId();
  const QDateTime createdAt = core::clock().now();
  QList<MessagingAttachmentModel> attachments;
  for (qsizetype j = 0; j < files.size(); ++j) {
    const MessagingStagedFile& file = files[j];
    // The attachment row refers to the path the store returns, and that is the file every upload,
    // retry and reupload reads.
    const QString copy = store_->copyStagedFile(file);
    attachments.append(MessagingAttachmentModel{.id = file.localId(),
                                                .clientId = file.localId(),
                                                .messageId = clientId,
                                                .userId = senderId,
                                                .fileName = file.name(),
                                                .mimeType = file.mimeType(),
                                                .size = file.size(),
                                                .width = file.width(),
                                                .height = file.height(),
                                                .hasThumbnail = false,
                                                .createdAt = createdAt,
                                                .position = j,
                                                .localPath = copy,
                                                .uploadState = MessagingUploadState::pending});
  }
  const std::optional<QString> body = hasText ? std::optional(trimmed) : std::nullopt;
  // The uploads first, then the send: they run in that order.
  QList<MessagingOutboxOpModel> ops;
  for (const auto& attachment : attachments) {
    ops.append(newOp(MessagingOutboxOpType::upload, threadId, clientId, *attachment.clientId(), QJsonObject()));
  }
  // An unsent target is flagged as pending, because its id is still a local one that
  // resolveReplyTo() has to exchange. A quick reply to one's own message that is still in the
  // queue relies on this.
  ops.append(buildSendOp(threadId, clientId, body, target && target->sendState() != MessagingSendState::sent,
                         target ? std::optional(target->id()) : std::nullopt));
  auto creating = local_->createPendingMessage(
      attachments, clientId, target ? replySnapshotOf(*target) : std::nullopt,
      target ? std::optional(target->id()) : std::nullopt, senderId, body, threadId, createdAt, ops);
  const MessagingMessageModel message = co_await std::move(creating);
  startDrain();
  co_return message;
}

// Changes the text locally at once and then takes one of two ways to the server. If the message's
// send is still queued and untried, its payload is rewritten and the message goes out with the new
// text. Otherwise an edit record is queued.
QCoro::Task<void> MessagingService::editMessagingMessage(QString id, QString text) {
  // The service may be let go while this runs; its database calls resume
  // into it, so it is kept until the operation ends.
  const std::shared_ptr<MessagingService> self = shared_from_this();
  auto finding = findMessageByIdOrClientId(id);
  const std::optional<MessagingMessageModel> message = co_await std::move(finding);
  if (!message) co_return;
  auto editing = local_->editMessageLocally(message->id(), text);
  co_await std::move(editing);
  auto refreshing = local_->refreshThreadSummary(message->threadId());
  co_await std::move(refreshing);
  if (message->sendState() != MessagingSendState::sent && message->clientId()) {
    auto sending = local_->dao().findQueuedSendOp(*message->clientId());
    const auto send = co_await std::move(sending);
    // After a first attempt the server may already hold the old text, even if a time-out was
    // reported, so rewriting the send would not be enough.
    if (send && send->attempts() == 0) {
      auto rewriting = local_->dao().rewriteQueuedOpPayload(send->id(), compactJson(QJsonObject{{"text_content", text}}));
      co_await std::move(rewriting);
      startDrain();
      co_return;
    }
  }
  // For an unsent message this id is still the client id; resolveSentMessageId() looks up the
  // server's id when the edit runs.
  auto queueing = local_->enqueueOutboxOp(newOp(MessagingOutboxOpType::edit, message->threadId(), message->id(),
                                                std::nullopt, QJsonObject{{"text_content", text}}));
  co_await std::move(queueing);
  startDrain();
}

QCoro::Task<void> MessagingService::deleteMessagingMessage(QString id) {
  // The service may be let go while this runs; its database calls resume
  // into it, so it is kept until the operation ends.
  const std::shared_ptr<MessagingService> self = shared_from_this();
  auto finding = findMessageByIdOrClientId(id);
  const std::optional<MessagingMessageModel> message = co_await std::move(finding);
  if (!message) co_return;
  // An unsent message needs no remove record: its uploads are cancelled and it is discarded
  // locally.
  if (message->sendState() != MessagingSendState::sent) {
    auto discarding = discardUnsentMessage(*message);
    co_await std::move(discarding);
    co_return;
  }
  auto deleting = local_->deleteMessageLocally(message->id());
  store_->discard(co_await std::move(deleting));
  // Must follow the deletion, or the summary would still be worked out with the deleted message in
  // place.
  auto refreshing = local_->refreshThreadSummary(message->threadId());
  co_await std::move(refreshing);
  auto queueing = local_->enqueueOutboxOp(
      newOp(MessagingOutboxOpType::remove, message->threadId(), message->id(), std::nullopt, QJsonObject()));
  co_await std::move(queueing);
  startDrain();
}

QCoro::Task<void> MessagingService::discardUnsentMessage(MessagingMessageModel message) {
  // The service may be let go while this runs; its database calls resume
  // into it, so it is kept until the operation ends.
  const std::shared_ptr<MessagingService> self = shared_from_this();
  // Running uploads are cancelled before the rows go. The reason kDiscarded makes classify() drop
  // their records instead of queueing them again.
  for (const auto& attachment : message.attachments().value_or(QList<MessagingAttachmentModel>{})) {
    cancelUpload(attachment.id(), kDiscarded);
  }
  auto discarding = local_->discardUnsentMessageLocally(message.id());
  store_->discard(co_await std::move(discarding));
}

// Queues an unsent message afresh: the old records are deleted, the message is set back to
// pending, and uploads for the attachments that still need one are queued, followed by a new send.
// Does nothing for a message that is sent, unknown or without a client id.
QCoro::Task<void> MessagingService::retryMessagingSend(QString id) {
  // The service may be let go while this runs; its database calls resume
  // into it, so it is kept until the operation ends.
  const std::shared_ptr<MessagingService> self = shared_from_this();
  auto finding = findMessageByIdOrClientId(id);
  const std::optional<MessagingMessageModel> message = co_await std::move(finding);
  if (!message || message->sendState() == MessagingSendState::sent || !message->clientId()) co_return;
  const QList<MessagingAttachmentModel> attachments = message->attachments().value_or(QList<MessagingAttachmentModel>{});
  // With neither text nor attachments there is nothing to send, so the message is discarded
  // instead of queued.
  if (message->textContent().value_or(QString()).isEmpty() && attachments.isEmpty()) {
    auto discarding = discardUnsentMessage(*message);
    co_await std::move(discarding);
    co_return;
  }
  const QString clientId = *message->clientId();
  // Has to come before the new records are queued, because they carry the same client id and would
  // be deleted along with the old ones. The fresh records also start again at zero attempts.
  auto deleting = local_->dao().deleteOutboxOpsForMessage(clientId);
  co_await std::move(deleting);
  auto setting = local_->dao().setMessageSendState(message->id(), MessagingSendState::pending);
  co_await std::move(setting);
  for (const auto& attachment : attachments) {
    // Files already uploaded are not transferred twice: with three attachments of which one is
    // uploaded, two uploads are queued.
    if (attachment.uploadState() == MessagingUploadState::uploaded || !attachment.clientId()) continue;
    auto pending = local_->dao().setAttachmentUploadState(attachment.id(), MessagingUploadState::pending, std::nullopt);
    co_await std::move(pending);
    auto queueing = enqueueUpload(message->threadId(), clientId, *attachment.clientId());
    co_await std::move(queueing);
  }
  // Worked out anew, since the reply target may have been sent after the first try. A target no
  // longer found counts as not pending, and its id is then sent as it stands.
  bool replyPending = false;
  if (message->replyToId()) {
    auto target = findMessageByIdOrClientId(*message->replyToId());
    const auto found = co_await std::move(target);
    replyPending = found && found->sendState() != MessagingSendState::sent;
  }
  auto queueing = local_->enqueueOutboxOp(
      buildSendOp(message->threadId(), clientId, message->textContent(), replyPending, message->replyToId()));
  co_await std::move(queueing);
  startDrain();
}

QCoro::Task<void> MessagingService::markMessagingThreadRead(QString threadId, QString messageId) {
  // The service may be let go while this runs; its database calls resume
  // into it, so it is kept until the operation ends.
  const std::shared_ptr<MessagingService> self = shared_from_this();
  auto reading = local_->findLastReadUpToId(threadId);
  // Reading up to the same message again changes nothing and causes no request.
  if (co_await std::move(reading) == std::optional(messageId)) co_return;
  auto marking = local_->dao().markThreadReadLocally(threadId, messageId);
  co_await std::move(marking);
  // Only the latest marker matters. Reading m1, m2 and m3 while offline leaves one queued record,
  // up to m3, instead of three.
  auto deleting = local_->dao().deleteQueuedReadOps(threadId);
  co_await std::move(deleting);
  auto queueing = local_->enqueueOutboxOp(
      newOp(MessagingOutboxOpType::read, threadId, std::nullopt, std::nullopt, QJsonObject{{"up_to", messageId}}));
  co_await std::move(queueing);
  startDrain();
}

// Hides the thread locally at once and then asks the server directly, without the outbox. If the
// request fails, the thread is shown again and the error goes to the caller. All of it happens
// between beginHide() and endHide(), so a thread answer applied meanwhile cannot bring an outdated
// hidden flag back.
QCoro::Task<void> MessagingService::hideMessagingThread(QString threadId) {
  // The service may be let go while this runs; its database calls resume
  // into it, so it is kept until the operation ends.
  const std::shared_ptr<MessagingService> self = shared_from_this();
  beginHide(threadId);
  std::exception_ptr failure;
  try {
    auto hiding = local_->hideThreadLocally(threadId);
    co_await std::move(hiding);
    // Two holders, because no co_await may stand in a catch block: `refused` covers the request
    // and leads to the rollback, while `failure` covers the rollback too, so endHide() runs on
    // every path.
    std::exception_ptr refused;
    try {
      auto task = runWithNetworkTimeout(
          std::function<QCoro::Task<void>()>([self, threadId]() { return self->remote_->hideThread(threadId); }));
      co_await std::move(task);
    } catch (...) {
      refused = std::current_exception();
    }
    if (refused) {
      auto unhiding = local_->dao().unhideThreadLocally(threadId);
      co_await std::move(unhiding);
      std::rethrow_exception(refused);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  endHide(threadId);
  if (failure) std::rethrow_exception(failure);
}

// A count and not a flag, since two hides of the same thread may overlap.
void MessagingService::beginHide(const QString& threadId) { ++hides_[threadId].running; }

void MessagingService::endHide(const QString& threadId) {
  HideRun& run = hides_[threadId];
  --run.running;
  // Each finished hide gets the next number, which hiddenIsStale() compares with the mark of an
  // answer.
  run.endedAt = ++hideMark_;
}

// Tells whether an answer's hidden flag is outdated: a hide of the thread is still running, or one
// ended after the mark `asked`. Marks are counters, not times. For a hide that ended with mark 5,
// an answer asked at 4 is stale, as 5 > 4, and one asked at 5 is not.
bool MessagingService::hiddenIsStale(const QString& threadId, quint64 asked) const {
  const auto found = hides_.constFind(threadId);
  return found != hides_.constEnd() && (found->running > 0 || found->endedAt > asked);
}

QJsonObject MessagingService::withoutStaleHidden(QJsonObject thread, quint64 asked) const {
  if (thread.contains(QLatin1String("hidden")) && hiddenIsStale(thread.value(QLatin1String("id")).toString(), asked)) {
    // Only this key is taken out, so the rest of the answer is still stored.
    thread.remove(QLatin1String("hidden"));
  }
  return thread;
}

QCoro::Task<MessagingThreadModel> MessagingService::applyThreadEnvelopeResponse(QJsonObject body) {
  // The mark is taken as the answer is applied, not before the request. The create calls use this
  // form, where no thread id was known when asking.
  return applyThreadEnvelopeResponse(std::move(body), answersAsked());
}

// Stores a thread answer without an outdated hidden flag and discards the files of attachments
// that the storing removed. `asked` must be the mark from before the request was sent.
QCoro::Task<MessagingThreadModel> MessagingService::applyThreadEnvelopeResponse(QJsonObject body, quint64 asked) {
  if (const QJsonValue data = body.value(QLatin1String("data")); data.isObject()) {
    body.insert(QLatin1String("data"), withoutStaleHidden(data.toObject(), asked));
  }
  QList<MessagingRemovedAttachment> removed;
  auto storing = local_->storeThreadEnvelope(body, &removed, signedInUserId);
  const MessagingThreadModel thread = co_await std::move(storing);
  store_->discard(removed);
  co_return thread;
}

QCoro::Task<MessagingThreadModel> MessagingService::createMessagingDirectThread(QString memberId) {
  const std::shared_ptr<MessagingService> self = shared_from_this();
  const QString clientId = core::newId();
  // There is no outbox record behind this call. After a time-out the caller gets the error and
  // nothing is stored, even if the server goes on to create the thread.
  auto task = runWithNetworkTimeout<QJsonObject>(std::function<QCoro::Task<QJsonObject>()>(
      [self, clientId, memberId]() { return self->remote_->createDirectThread(clientId, memberId); }));
  auto storing = applyThreadEnvelopeResponse(co_await std::move(task));
  co_return co_await std::move(storing);
}

QCoro::Task<MessagingThreadModel> MessagingService::createMessagingGroupThread(QStringList memberIds,
                                                                               std::optional<QString> name) {
  const std::shared_ptr<MessagingService> self = shared_from_this();
  const QString clientId = core::newId();
  auto task = runWithNetworkTimeout<QJsonObject>(std::function<QCoro::Task<QJsonObject>()>(
      [self, clientId, memberIds, name]() { return self->remote_->createGroupThread(clientId, memberIds, name); }));
  auto storing = applyThreadEnvelopeResponse(co_await std::move(task));
  co_return co_await std::move(storing);
}

QCoro::Task<void> MessagingService::addMessagingThreadMembers(QString threadId, QStringList memberIds) {
  const std::shared_ptr<MessagingService> self = shared_from_this();
  // Taken before the request: a hide that starts and ends while the answer is under way then
  // counts as newer than the answer. Taken afterwards, the mark would already include that hide
  // and the old flag would be stored.
  const quint64 asked = answersAsked();
  auto task = runWithNetworkTimeout<QJsonObject>(std::function<QCoro::Task<QJsonObject>()>(
      [self, threadId, memberIds]() { return self->remote_->addThreadMembers(threadId, memberIds); }));
  auto storing = applyThreadEnvelopeResponse(co_await std::move(task), asked);
  co_await std::move(storing);
}

QCoro::Task<void> MessagingService::setMessagingThreadCountdown(QString threadId, qint64 seconds) {
  const std::shared_ptr<MessagingService> self = shared_from_this();
  const quint64 asked = answersAsked();
  auto task = runWithNetworkTimeout<QJsonObject>(std::function<QCoro::Task<QJsonObject>()>(
      [self, threadId, seconds]() { return self->remote_->setThreadCountdown(threadId, seconds); }));
  auto storing = applyThreadEnvelopeResponse(co_await std::move(task), asked);
  co_await std::move(storing);
}

QCoro::Task<void> MessagingService::renameMessagingThread(QString threadId, std::optional<QString> name) {
  const std::shared_ptr<MessagingService> self = shared_from_this();
  const quint64 asked = answersAsked();
  auto task = runWithNetworkTimeout<QJsonObject>(std::function<QCoro::Task<QJsonObject>()>(
      [self, threadId, name]() { return self->remote_->renameThread(threadId, name); }));
  auto storing = applyThreadEnvelopeResponse(co_await std::move(task), asked);
  co_await std::move(storing);
}

QCoro::Task<void> MessagingService::leaveMessagingThread(QString threadId) {
  const std::shared_ptr<MessagingService> self = shared_from_this();
  auto task = runWithNetworkTimeout(
      std::function<QCoro::Task<void>()>([self, threadId]() { return self->remote_->leaveThread(threadId); }));
  co_await std::move(task);
  // Reached only when the server has accepted; a refusal or time-out throws above and the thread
  // stays in the local database.
  auto deleting = local_->dao().deleteThreadLocally(threadId);
  store_->discard(co_await std::move(deleting));
}

QCoro::Task<QList<MessagingUserModel>> MessagingService::searchMessagingUsers(QString query) {
  const std::shared_ptr<MessagingService> self = shared_from_this();
  auto task = runWithNetworkTimeout<QList<QJsonObject>>(std::function<QCoro::Task<QList<QJsonObject>>()>(
      [self, query]() { return self->remote_->searchUsers(query); }));
  QList<MessagingUserModel> users;
  // The users found are only converted and returned; unlike the thread calls, nothing goes into
  // the local store.
  for (const QJsonObject& object : co_await std::move(task)) users.append(messagingUserFromJson(object));
  co_return users;
}

QCoro::Task<QList<MessagingUserModel>> MessagingService::fetchMessagingUserSuggestions() {
  const std::shared_ptr<MessagingService> self = shared_from_this();
  auto task = runWithNetworkTimeout<QList<QJsonObject>>(std::function<QCoro::Task<QList<QJsonObject>>()>(
      [self]() { return self->remote_->getUserSuggestions(); }));
  QList<MessagingUserModel> users;
  for (const QJsonObject& object : co_await std::move(task)) users.append(messagingUserFromJson(object));
  co_return users;
}

// ---- providers

const core::Provider<std::shared_ptr<MessagingService>> messagingServiceProvider(
    QStringLiteral("messagingServiceProvider"), [](const core::Ref& ref) -> std::shared_ptr<MessagingService> {
      return std::make_shared<MessagingService>(ref.watch(messagingRemoteRepositoryProvider),
                                                ref.watch(messagingLocalRepositoryProvider),
                                                ref.watch(connectivityProvider),
                                                ref.watch(messagingAttachmentStoreProvider));
    });

const core::ProviderFamily<QString, core::StreamProvider<double>> messagingUploadProgressProvider(
    QStringLiteral("messagingUploadProgressProvider"), [](const QString& name, const QString& attachmentId) {
      return std::make_unique<core::StreamProvider<double>>(name, [attachmentId](const core::Ref& ref) {
        // All uploads report through one stream. It is narrowed to the entries of this attachment
        // and reduced to their share, so progress of another upload does not reach the listener.
        return ref.watch(messagingServiceProvider)
            ->uploadProgress()
            .where([attachmentId](const QPair<QString, double>& entry) { return entry.first == attachmentId; })
            .map([](const QPair<QString, double>& entry) { return entry.second; });
      });
    });

const core::ProviderFamily<QString, core::FutureProvider<QList<MessagingUserModel>>> messagingUserSearchProvider =
    core::futureProviderFamily<QString, QList<MessagingUserModel>>(
        QStringLiteral("messagingUserSearchProvider"),
        [](core::Ref ref, QString query) -> QCoro::Task<QList<MessagingUserModel>> {
          // A query of blanks only gives an empty list without asking the server.
          const QString trimmed = query.trimmed();
          if (trimmed.isEmpty()) co_return QList<MessagingUserModel>();
          std::shared_ptr<MessagingService> service = ref.watch(messagingServiceProvider);
          auto task = service->searchMessagingUsers(trimmed);
          co_return co_await std::move(task);
        });

const core::FutureProvider<QList<MessagingUserModel>> messagingUserSuggestionsProvider(
    QStringLiteral("messagingUserSuggestionsProvider"), [](core::Ref ref) -> QCoro::Task<QList<MessagingUserModel>> {
      std::shared_ptr<MessagingService> service = ref.watch(messagingServiceProvider);
      auto task = service->fetchMessagingUserSuggestions();
      co_return co_await std::move(task);
    });

// The key pairs the attachment's id with whether the thumbnail is wanted, so the two URLs of one
// attachment are held separately.
const core::ProviderFamily<std::pair<QString, bool>, core::FutureProvider<MessagingAttachmentUrlModel>>
    messagingAttachmentUrlProvider = core::futureProviderFamily<std::pair<QString, bool>, MessagingAttachmentUrlModel>(
        QStringLiteral("messagingAttachmentUrlProvider"),
        [](core::Ref ref, std::pair<QString, bool> key) -> QCoro::Task<MessagingAttachmentUrlModel> {
          std::shared_ptr<MessagingService> service = ref.watch(messagingServiceProvider);
          auto task = service->fetchAttachmentUrl(key.first, key.second);
          const MessagingAttachmentUrlModel url = co_await std::move(task);
          // The result is kept until one minute before the URL expires, so one taken from here
          // still has time to be used. With 10 minutes left it is kept for 9; with 45 seconds left
          // the value is negative and it is not kept on.
          const qint64 left = core::clock().now().msecsTo(url.expiresAt()) - 60000;
          // The provider may have been disposed while the request was awaited, hence the check
          // before touching its lifetime.
          if (left > 0 && ref.mounted()) ref.keepAliveFor(std::chrono::milliseconds(left));
          co_return url;
        });

}  // namespace quorvel
