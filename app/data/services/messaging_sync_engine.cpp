// The pulling half of the messaging service: the incremental sync against the
// stored watermark, the inbox and thread pages, thread envelopes, the
// acknowledgement of received messages and the purge of expired messages.

#include "data/services/messaging_service.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "core/log/log.h"
#include "data/database/messaging_json.h"

#include <QJsonArray>
#include <QSet>

namespace quorvel {

namespace {

// Config key of the watermark. pullSyncPages writes it after its last page and syncOnce reads it;
// a missing value is what makes a sync initial.
const QString kSyncedAt = QStringLiteral("syncedAt");

// The Z is only a literal, so the time must be converted to UTC first: 14:00 at UTC+2 gives
// "T12:00:00.000Z". Without the conversion the text would be two hours off.
QString syncIsoMillis(const QDateTime& at) {
  const QDateTime utc = at.toUTC();
  return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

// Edited, deleted and own messages do not count as incoming. Without a user id, or without a
// sender, the answer is false, so nothing becomes fresh or unread for an unknown member.
bool syncIsIncoming(const MessagingMessageModel& m, const std::optional<QString>& userId) {
  return !m.deletedAt() && !m.editedAt() && m.senderId() && userId && *m.senderId() != *userId;
}

// The limit is inclusive: a message created exactly at since is still fresh. Without a limit,
// being incoming is enough.
bool syncIsFreshSince(const MessagingMessageModel& m, const std::optional<QString>& userId,
                  const std::optional<QDateTime>& since) {
  return syncIsIncoming(m, userId) && (!since || m.createdAt() >= *since);
}

// Gives the HTTP status only when the server answered with a bad response. Other failures, a
// timeout for example, give 0 and so can never pass for the 404 or 409 the callers test for.
int syncStatusOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const core::RequestError& e) {
    return e.kind() == core::RequestError::Kind::badResponse ? e.status() : 0;
  } catch (...) {
    return 0;
  }
}

QString syncErrorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// A missing meta, a missing or non-string next_cursor and an empty string all end the paging,
// because looking up a key in an empty QJsonObject just gives an undefined value.
std::optional<QString> syncNextCursorOf(const QJsonObject& page) {
  const QJsonValue next = page.value(QStringLiteral("meta")).toObject().value(QStringLiteral("next_cursor"));
  if (next.isString() && !next.toString().isEmpty()) return next.toString();
  return std::nullopt;
}

}  // namespace

QString MessagingSyncResult::toString() const {
  QStringList ids;
  for (const auto& m : freshIncoming) ids.append(m.id());
  return QStringLiteral("MessagingSyncResult(freshIncoming: [%1], initial: %2)")
      .arg(ids.join(QStringLiteral(", ")), initial ? QStringLiteral("true") : QStringLiteral("false"));
}

// One pass sends the outbox, pulls the changes, acknowledges what arrived and purges. A call made
// while a pass is running returns a default result at once instead of waiting for it. An error is
// kept until the purge is done and the flag is down, then thrown to the caller.
QCoro::Task<MessagingSyncResult> MessagingService::syncOnce(std::optional<QString> openThreadId,
                                                            std::optional<QString> userId) {
  if (syncing_) co_return MessagingSyncResult{};
  // Keeps the service alive while the coroutine is suspended, even if the caller drops its last
  // reference.
  const std::shared_ptr<MessagingService> self = shared_from_this();
  syncing_ = true;
  // A handler cannot contain co_await, so the exception is stored here and the awaited purge
  // follows outside the catch.
  std::exception_ptr failure;
  MessagingSyncResult result;
  try {
    auto awaited11 = drainOutbox();
    co_await std::move(awaited11);
    auto reading = local_->dao().readConfigValue(kSyncedAt);
    const std::optional<QString> watermark = co_await std::move(reading);
    bool initial = !watermark;
    if (initial) {
      // A failed first inbox page is only logged: the pull below still runs and can load the
      // threads it meets one by one.
      try {
        auto awaited12 = fetchInboxPage(userId);
        co_await std::move(awaited12);
      } catch (...) {
        core::debugPrint(QStringLiteral("MessagingService.syncOnce: initial threads page: ") +
                         syncErrorText(std::current_exception()));
      }
    }
    // Without a watermark the pull starts one hour back, so at 10:00 it asks for changes since
    // 09:00. A stored watermark goes to the server as the text it was saved as.
    const QString since = watermark.value_or(syncIsoMillis(core::clock().now().addSecs(-3600)));
    QList<MessagingMessageModel> fresh;
    std::exception_ptr pullFailure;
    try {
      // The last argument is the stored watermark and not since. On an initial sync it is empty,
      // so applySyncPage sets no lower date limit for fresh messages.
      auto awaited13 = pullSyncPages(since, &fresh, openThreadId, userId, watermark);
      co_await std::move(awaited13);
    } catch (...) {
      pullFailure = std::current_exception();
    }
    if (pullFailure) {
      // Only a 409 leads to a restart. Another failure goes to the outer catch, which skips the
      // acknowledgement but not the purge. The test stands outside the inner catch because the
      // restart has to await.
      if (syncStatusOf(pullFailure) != 409) std::rethrow_exception(pullFailure);
      // The server cannot continue from our watermark: start again from an
      // empty mirror, keeping what was not sent yet.
      fresh.clear();
      // The fresh list is emptied first, since pages applied before the 409 are pulled again and
      // their messages would be reported twice. The attachments returned by the reset are handed
      // to the store to discard.
      auto resetting = local_->dao().resetMirror();
      store_->discard(co_await std::move(resetting));
      // Unlike the first inbox page above, a failure here is not swallowed and ends the pass.
      auto awaited14 = fetchInboxPage(userId);
      co_await std::move(awaited14);
      auto awaited15 = pullSyncPages(syncIsoMillis(core::clock().now().addSecs(-3600)), &fresh, openThreadId, userId, std::nullopt);
      co_await std::move(awaited15);
      // The mirror was rebuilt, so the caller is told the same as after a first sync, even though
      // a watermark existed.
      initial = true;
    }
    // Comes after the pull so that messages stored a moment ago are acknowledged in the same pass.
    // ackReceived catches its own errors and cannot turn a good pull into a failure.
    auto awaited16 = ackReceived(userId);
    co_await std::move(awaited16);
    result = MessagingSyncResult{fresh, initial};
  } catch (...) {
    failure = std::current_exception();
  }
  // Runs after success and failure alike. purgeExpired must keep its errors to itself: one
  // escaping here would leave syncing_ set, and later calls would return without syncing.
  auto awaited17 = purgeExpired();
  co_await std::move(awaited17);
  syncing_ = false;
  if (failure) std::rethrow_exception(failure);
  co_return result;
}

// Applies each page before asking for the next, with the same since throughout. The watermark is
// written only after the last page, so a failure halfway leaves the old one in place and the next
// pass reads the same span again.
QCoro::Task<void> MessagingService::pullSyncPages(QString since, QList<MessagingMessageModel>* fresh,
                                                  std::optional<QString> openThreadId, std::optional<QString> userId,
                                                  std::optional<QString> previousWatermark) {
  const std::shared_ptr<MessagingService> self = shared_from_this();
  std::optional<QString> cursor;
  std::optional<QString> newWatermark;
  do {
    // The lambda holds copies, so the request keeps its own cursor and a reference to the service
    // while the loop is suspended.
    auto fetching = runWithNetworkTimeout<QJsonObject>(std::function<QCoro::Task<QJsonObject>()>(
        [self, since, cursor]() { return self->remote_->getSyncPage(since, cursor); }));
    const QJsonObject page = co_await std::move(fetching);
    const QJsonObject meta = page.value(QStringLiteral("meta")).toObject();
    // The first page's time wins. If page one says 10:00:00 and page three 10:00:04, 10:00:00 is
    // stored; the later time could make the next sync miss a change that came in between.
    if (!newWatermark && meta.value(QStringLiteral("synced_at")).isString()) {
      newWatermark = meta.value(QStringLiteral("synced_at")).toString();
    }
    QList<MessagingMessageModel> messages;
    for (const QJsonValue& item : page.value(QStringLiteral("data")).toArray()) {
      messages.append(messagingMessageFromJson(item.toObject()));
    }
    auto awaited18 = applySyncPage(messages, fresh, openThreadId, userId, previousWatermark);
    co_await std::move(awaited18);
    cursor = syncNextCursorOf(page);
  } while (cursor);
  if (newWatermark) {
    auto writing = local_->dao().writeConfigValue(kSyncedAt, *newWatermark);
    co_await std::move(writing);
  }
}

// Works in three steps: load the threads the mirror lacks, store the messages, then refresh the
// envelopes that system messages made stale. Messages to report are appended to fresh, which the
// caller owns and which collects over several pages.
QCoro::Task<void> MessagingService::applySyncPage(QList<MessagingMessageModel> messages,
                                                  QList<MessagingMessageModel>* fresh,
                                                  std::optional<QString> openThreadId, std::optional<QString> userId,
                                                  std::optional<QString> previousWatermark) {
  const std::shared_ptr<MessagingService> self = shared_from_this();
  std::optional<QDateTime> since;
  // A watermark that does not parse is treated like none: since stays empty and the date limit
  // falls away.
  if (previousWatermark) {
    const QDateTime parsed = QDateTime::fromString(*previousWatermark, Qt::ISODateWithMs);
    if (parsed.isValid()) since = parsed;
  }
  // Threads the server answered with 404; their messages are skipped below.
  QSet<QString> gone;
  // Threads whose envelope was loaded during this page. Their messages count as new, and they need
  // no second refresh.
  QSet<QString> fetched;
  QSet<QString> pageIds;
  // Keeps the threads in order of first appearance, which a QSet would not.
  QStringList threadOrder;
  for (const auto& m : messages) {
    pageIds.insert(m.id());
    if (!threadOrder.contains(m.threadId())) threadOrder.append(m.threadId());
  }
  for (const QString& threadId : threadOrder) {
    auto awaited19 = local_->threadExistsLocally(threadId);
    if (co_await std::move(awaited19)) continue;
    auto awaited20 = fetchUnknownThread(threadId);
    const std::optional<MessagingThreadModel> thread = co_await std::move(awaited20);
    if (!thread) {
      gone.insert(threadId);
      continue;
    }
    fetched.insert(threadId);
    const auto& latest = thread->latestMessage();
    // The envelope's latest message may be missing from this page, so it is reported here. If the
    // page holds it, the message loop does so instead. With m1 and m2 on the page, a latest m3 is
    // added here and a latest m2 is not.
    if (latest && !pageIds.contains(latest->id()) && syncIsFreshSince(*latest, userId, since)) fresh->append(*latest);
  }
  QList<MessagingRemovedAttachment> removed;
  QStringList refresh;
  for (const auto& m : messages) {
    if (gone.contains(m.threadId())) continue;
    bool known = false;
    // For a thread just fetched the lookup is skipped, as its envelope carried a latest message
    // that could already be in the mirror and would wrongly pass for known. For the others it must
    // come before storeMessage, which would make the message known.
    if (!fetched.contains(m.threadId())) {
      auto finding = local_->findMessageById(m.id());
      known = (co_await std::move(finding)).has_value();
    }
    const bool counts = (fetched.contains(m.threadId()) || !known) && syncIsIncoming(m, userId);
    // A message in the open thread is stored as read but can still be reported as fresh.
    const bool unread = counts && m.threadId() != openThreadId.value_or(QString());
    // The date limit governs fresh only, not unread. With a watermark of 10:00, an unknown message
    // from 09:50 is stored as unread but not reported.
    if (counts && (!since || m.createdAt() >= *since)) fresh->append(m);
    auto awaited21 = local_->storeMessage(m, unread);
    removed += co_await std::move(awaited21);
    switch (parseMessagingMessageType(m.typeString())) {
      case MessagingMessageType::groupRenamed: {
        const QString name =
            m.systemPayload() ? m.systemPayload()->value(QStringLiteral("name")).toString() : QString();
        // The new name is applied at once, so the title is right even if the envelope refresh
        // fails. An empty name is stored as none, which lets messagingThreadTitle fall back to the
        // members' names.
        auto awaited22 = local_->dao().renameThreadLocally(m.threadId(), name.isEmpty() ? std::nullopt : std::optional(name));
        co_await std::move(awaited22);
        if (!refresh.contains(m.threadId())) refresh.append(m.threadId());
        break;
      }
      case MessagingMessageType::memberAdded:
      case MessagingMessageType::memberLeft:
      case MessagingMessageType::countdownChanged:
        if (!refresh.contains(m.threadId())) refresh.append(m.threadId());
        break;
      default: break;
    }
  }
  store_->discard(removed);
  // One refresh per thread is enough, however many system messages the page had for it. A failure
  // is logged for that thread alone, so it stops neither the other refreshes nor the writing of
  // the watermark.
  for (const QString& threadId : refresh) {
    if (fetched.contains(threadId) || gone.contains(threadId)) continue;
    try {
      auto awaited23 = refreshThreadEnvelope(threadId, userId);
      co_await std::move(awaited23);
    } catch (...) {
      core::debugPrint(QStringLiteral("stale envelope refresh failed for %1: %2")
                           .arg(threadId, syncErrorText(std::current_exception())));
    }
  }
}

// A 404 gives none, and applySyncPage then drops the thread's messages. Other errors pass through
// and fail the pull, so the watermark stays and the thread is tried again.
QCoro::Task<std::optional<MessagingThreadModel>> MessagingService::fetchUnknownThread(QString threadId) {
  const std::shared_ptr<MessagingService> self = shared_from_this();
  std::optional<QJsonObject> body;
  try {
    auto fetching = runWithNetworkTimeout<QJsonObject>(std::function<QCoro::Task<QJsonObject>()>(
        [self, threadId]() { return self->remote_->getThread(threadId); }));
    body = co_await std::move(fetching);
  } catch (...) {
    if (syncStatusOf(std::current_exception()) != 404) throw;
  }
  if (!body) co_return std::nullopt;
  auto awaited24 = applyThreadEnvelopeResponse(*body);
  co_return co_await std::move(awaited24);
}

QCoro::Task<std::optional<MessagingThreadModel>> MessagingService::refreshThreadEnvelope(QString threadId,
                                                                                         std::optional<QString> userId) {
  Q_UNUSED(userId);
  const std::shared_ptr<MessagingService> self = shared_from_this();
  // Read before the request goes out, so the number belongs to the moment of asking and not to
  // that of the answer.
  const quint64 asked = answersAsked();
  std::optional<QJsonObject> body;
  try {
    auto fetching = runWithNetworkTimeout<QJsonObject>(std::function<QCoro::Task<QJsonObject>()>(
        [self, threadId]() { return self->remote_->getThread(threadId); }));
    body = co_await std::move(fetching);
  } catch (...) {
    if (syncStatusOf(std::current_exception()) != 404) throw;
  }
  if (!body) {
    // The thread is gone for this member.
    auto deleting = local_->dao().deleteThreadLocally(threadId);
    // Deleting the thread returns its removed attachments, which the store has to discard as well.
    store_->discard(co_await std::move(deleting));
    co_return std::nullopt;
  }
  auto awaited25 = applyThreadEnvelopeResponse(*body, asked);
  co_return co_await std::move(awaited25);
}

QCoro::Task<Cursor<MessagingThreadModel>> MessagingService::fetchInboxPage(std::optional<QString> userId,
                                                                           std::optional<QString> cursor) {
  const std::shared_ptr<MessagingService> self = shared_from_this();
  // An empty cursor means the first page, the same as none.
  if (cursor && cursor->isEmpty()) cursor.reset();
  const quint64 asked = answersAsked();
  auto fetching = runWithNetworkTimeout<QJsonObject>(std::function<QCoro::Task<QJsonObject>()>(
      [self, cursor]() { return self->remote_->getThreads(cursor); }));
  QJsonObject page = co_await std::move(fetching);
  // toArray returns a copy, so the filtered threads are collected in a new array and put back into
  // the page. Entries that are not objects pass unchanged, and meta stays as it was for the cursor
  // read at the end.
  if (const QJsonValue data = page.value(QLatin1String("data")); data.isArray()) {
    QJsonArray threads;
    for (const QJsonValue& thread : data.toArray()) {
      threads.append(thread.isObject() ? QJsonValue(withoutStaleHidden(thread.toObject(), asked)) : thread);
    }
    page.insert(QLatin1String("data"), threads);
  }
  QList<MessagingRemovedAttachment> removed;
  auto storing = local_->storeInboxPage(page, &removed, userId);
  const QList<MessagingThreadModel> threads = co_await std::move(storing);
  store_->discard(removed);
  co_return Cursor<MessagingThreadModel>{.nextPageKey = syncNextCursorOf(page), .items = threads};
}

QCoro::Task<Cursor<MessagingMessageModel>> MessagingService::fetchThreadMessagesPage(QString threadId,
                                                                                     std::optional<QString> cursor,
                                                                                     std::optional<QString> userId) {
  const std::shared_ptr<MessagingService> self = shared_from_this();
  if (cursor && cursor->isEmpty()) cursor.reset();
  auto fetching = runWithNetworkTimeout<QJsonObject>(std::function<QCoro::Task<QJsonObject>()>(
      [self, threadId, cursor]() { return self->remote_->getThreadMessages(threadId, cursor); }));
  const QJsonObject page = co_await std::move(fetching);
  QList<MessagingRemovedAttachment> removed;
  auto storing = local_->storeMessagesPage(page, &removed);
  const QList<MessagingMessageModel> messages = co_await std::move(storing);
  store_->discard(removed);
  // Not awaited, so the page is returned without waiting for the acknowledgement.
  core::unawaited(ackReceived(userId), QStringLiteral("MessagingService.ackReceived: "));
  co_return Cursor<MessagingMessageModel>{.nextPageKey = syncNextCursorOf(page), .items = messages};
}

// Marks the ids only after the server accepted them, so after a failure they are found and sent
// again next time. Errors are logged and never reach the caller.
QCoro::Task<void> MessagingService::ackReceived(std::optional<QString> userId) {
  if (!userId) co_return;
  const std::shared_ptr<MessagingService> self = shared_from_this();
  try {
    auto finding = local_->dao().findUnackedReceivedIds(*userId);
    const QStringList ids = co_await std::move(finding);
    if (ids.isEmpty()) co_return;
    // Bounded by the messaging client's own 8 s deadline, not by the
    // network rule of the other requests.
    auto sending = remote_->postReceived(ids);
    co_await std::move(sending);
    // Marks exactly the ids that were sent. A message stored during the request is not among them
    // and waits for the next call.
    auto awaited26 = local_->dao().markReceivedAcked(ids, core::clock().now());
    co_await std::move(awaited26);
  } catch (...) {
    core::debugPrint(QStringLiteral("MessagingService.ackReceived: ") + syncErrorText(std::current_exception()));
  }
}

// Both limits come from one reading of the clock: at 10:00 the query gets 09:00 and 10:00. Errors
// are only logged, which syncOnce relies on to lower its flag.
QCoro::Task<void> MessagingService::purgeExpired() {
  try {
    const QDateTime now = core::clock().now();
    auto purging = local_->dao().purgeExpiredMessages(now.addSecs(-3600), now);
    store_->discard(co_await std::move(purging));
  } catch (...) {
    core::debugPrint(QStringLiteral("MessagingService._purgeExpired: ") + syncErrorText(std::current_exception()));
  }
}

}  // namespace quorvel
