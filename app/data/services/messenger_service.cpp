/*
 * Carries messenger data from the server into the local store and hands it out again as streams.
 * An operation typically calls the remote repository, parses the JSON answer into models and
 * writes them locally; readers follow the store through the watch methods. A send takes two steps
 * joined by one temporary id: insertTemporaryMessengerMessage stores the copy, then
 * sendMessengerMessage puts the server's message in its place. Each coroutine method copies the
 * members it needs into locals before its first co_await and does not touch the object afterwards,
 * so the service may be destroyed while a request is running.
 */
#include "data/services/messenger_service.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "data/database/support_dao.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>

namespace quorvel {

namespace messenger_service_detail {

// Runs unawaited, so the arguments are taken by value: the coroutine must own them after the sync
// that started it has returned. Catching everything here keeps a failed receipt out of the sync's
// result.
QCoro::Task<void> sendReceipt(std::shared_ptr<MessengerRemoteRepository> remote, QString threadId, qint64 messageId) {
  try {
    auto task = remote->postMessengerReceived(std::move(threadId), messageId);
    co_await std::move(task);
  } catch (...) {
    // Receipts are not retried and not shown.
  }
}

}  // namespace messenger_service_detail

using namespace messenger_service_detail;

// An array, text or number throws instead of counting as no statuses. The object is written again
// from its parsed form, so {"statuses": {"read": []}} gives {"read":[]}, without the spaces the
// server may have sent.
std::optional<QString> messengerStatusesText(const QJsonObject& message) {
  const QJsonValue statuses = message.value(QLatin1String("statuses"));
  if (statuses.isUndefined() || statuses.isNull()) return std::nullopt;
  if (!statuses.isObject()) throw core::JsonError(QStringLiteral("MessageModel.statuses: expected an object"));
  return QString::fromUtf8(QJsonDocument(statuses.toObject()).toJson(QJsonDocument::Compact));
}

QString messengerFileMimeType(const QString& fileName, const QByteArray& head) {
  const QMimeDatabase mimes;
  const QMimeType byContent = mimes.mimeTypeForData(head);
  // A default or text/plain result is too general to settle it and falls through to the name, so a
  // CSV file named list.csv gets text/csv. Text under a name with no known pattern therefore ends
  // as application/octet-stream.
  if (byContent.isValid() && !byContent.isDefault() && byContent.name() != QLatin1String("text/plain")) {
    return byContent.name();
  }
  const QList<QMimeType> byName = mimes.mimeTypesForFileName(fileName);
  if (!byName.isEmpty()) return byName.first().name();
  return QStringLiteral("application/octet-stream");
}

MessengerService::MessengerService(std::shared_ptr<MessengerRemoteRepository> remote,
                                   std::shared_ptr<MessengerLocalRepository> local,
                                   std::shared_ptr<SupportDao> support, Resync resync)
    : remote_(std::move(remote)), local_(std::move(local)), support_(std::move(support)), resync_(std::move(resync)) {}

QCoro::Task<void> MessengerService::syncMessengerThreads(std::optional<QString> userId) {
  std::shared_ptr<MessengerRemoteRepository> remote = remote_;
  std::shared_ptr<MessengerLocalRepository> local = local_;
  auto threadsTask = remote->getMessengerThreads();
  const QList<QJsonObject> objects = co_await std::move(threadsTask);
  // Returning here also skips the users request and the receipts.
  if (objects.isEmpty()) co_return;
  // Collects each member once, in order of first appearance: threads with members a, b and b, c
  // ask for a, b, c.
  QStringList memberIds;
  for (const QJsonObject& object : objects) {
    for (const QJsonValue& member : object.value(QLatin1String("members")).toArray()) {
      if (!memberIds.contains(member.toString())) memberIds.append(member.toString());
    }
  }
  auto usersTask = remote->findMessageUsers(memberIds);
  const QList<QJsonObject> userObjects = co_await std::move(usersTask);
  QList<MessageUserModel> users;
  for (const QJsonObject& user : userObjects) users.append(MessageUserModel::fromJson(user));
  QList<ThreadModel> threads;
  for (const QJsonObject& object : objects) {
    ThreadModel thread = ThreadModel::fromJson(object);
    const QJsonObject latest = object.value(QLatin1String("latestMessage")).toObject();
    const QJsonValue statuses = latest.value(QLatin1String("statuses"));
    // Sorts the statuses into three lists by type; whatever is neither "read" nor "received" lands
    // in sent. The models are changed through copies, so the thread is rebuilt around a new latest
    // message.
    if (thread.latestMessage() && statuses.isObject()) {
      const MessageModel& message = *thread.latestMessage();
      QList<MessageStatusModel> read, received, sent;
      for (const MessageStatusModel& status : messageStatusesFromJson(message.id(), statuses.toObject())) {
        (status.statusType() == QLatin1String("read")       ? read
         : status.statusType() == QLatin1String("received") ? received
                                                            : sent)
            .append(status);
      }
      thread = thread.with(&ThreadModel::latestMessage,
                           message.with(&MessageModel::read, read)
                               .with(&MessageModel::received, received)
                               .with(&MessageModel::sent, sent));
    } else if (thread.latestMessage() && !statuses.isUndefined() && !statuses.isNull()) {
      // Thrown before anything is written: one malformed statuses value fails the whole sync and
      // leaves the stored threads as they were.
      throw core::JsonError(QStringLiteral("MessageModel.statuses: expected an object"));
    }
    threads.append(thread);
  }
  auto replace = local->replaceMessengerThreads(threads, users);
  co_await std::move(replace);
  if (!userId) co_return;
  // Receipts start only after the store has the messages. For user u1, a latest message received
  // by u2 alone is acknowledged; one whose received list holds u1 is skipped.
  for (const ThreadModel& thread : threads) {
    if (!thread.latestMessage()) continue;
    bool received = false;
    for (const MessageStatusModel& status : thread.latestMessage()->received()) received |= status.userId() == *userId;
    if (!received) core::unawaited(sendReceipt(remote, thread.id(), thread.latestMessage()->id()), QStringLiteral("Messenger: "));
  }
}

// The users are looked up by the member ids in the server's answer, not by those passed in, so
// they match the thread as the server made it. The id is returned only after the save, so a caller
// can watch the stored thread at once.
QCoro::Task<QString> MessengerService::createMessengerThread(QStringList memberIds) {
  std::shared_ptr<MessengerRemoteRepository> remote = remote_;
  std::shared_ptr<MessengerLocalRepository> local = local_;
  auto create = remote->newMessengerThread(std::move(memberIds));
  const ThreadModel thread = ThreadModel::fromJson(co_await std::move(create));
  auto find = remote->findMessageUsers(thread.memberIds());
  const QList<QJsonObject> userObjects = co_await std::move(find);
  QList<MessageUserModel> users;
  for (const QJsonObject& user : userObjects) users.append(MessageUserModel::fromJson(user));
  auto save = local->saveMessengerThread(thread, users);
  co_await std::move(save);
  co_return thread.id();
}

// A failed post throws to the caller with the temporary message still stored, and nothing after it
// runs. threadId is copied into the post because the resync needs it at the end.
QCoro::Task<void> MessengerService::sendMessengerMessage(QStringList fileGuids, QString text, QString threadId,
                                                         qint64 tempId) {
  std::shared_ptr<MessengerRemoteRepository> remote = remote_;
  std::shared_ptr<MessengerLocalRepository> local = local_;
  Resync resync = resync_;
  auto post = remote->postMessengerMessage(threadId, std::move(text), std::move(fileGuids));
  const QJsonObject answer = co_await std::move(post);
  // From here on the server has the message: whatever goes wrong with the
  // local copy, the send itself succeeded and must not be repeated.
  std::optional<QString> storeFailure;
  // Parsing stands inside the try as well: a std::exception from reading the answer is handled
  // like one from saving it.
  try {
    const MessageModel message = MessageModel::fromJson(answer);
    auto save = local->saveLegacyMessage(message, true, messengerStatusesText(answer), tempId);
    co_await std::move(save);
  } catch (const std::exception& e) {
    // co_await is not allowed inside a catch handler, so only the text is kept here and the
    // recovery runs after the block.
    storeFailure = QString::fromUtf8(e.what());
  }
  if (!storeFailure) co_return;
  core::debugPrint(QStringLiteral("Messenger: the sent message could not be stored: ") + *storeFailure);
  try {
    // The temporary copy would otherwise stay behind the server's.
    auto drop = local->removeMessengerMessage(tempId);
    co_await std::move(drop);
  } catch (...) {
  }
  // Runs even when the removal failed. The check is needed because the callback defaults to empty,
  // and calling an empty std::function throws.
  if (resync) resync(threadId);
}

// Countdowns are not kept in the local store: reading and setting both go to the server and pass
// its number on.
QCoro::Task<int> MessengerService::getMessengerCountdown(QString threadId) {
  std::shared_ptr<MessengerRemoteRepository> remote = remote_;
  auto task = remote->getMessengerCountdown(std::move(threadId));
  co_return co_await std::move(task);
}

QCoro::Task<int> MessengerService::setMessengerCountdown(QString threadId, int seconds) {
  std::shared_ptr<MessengerRemoteRepository> remote = remote_;
  auto task = remote->setMessengerCountdown(std::move(threadId), seconds);
  co_return co_await std::move(task);
}

// The address is saved before it is returned, under the attachment id that watchResolvedUrl takes.
// A save that throws fails the call even though the address was obtained.
QCoro::Task<QString> MessengerService::resolveMessengerFileUrl(QString attachmentId) {
  std::shared_ptr<MessengerRemoteRepository> remote = remote_;
  std::shared_ptr<SupportDao> support = support_;
  auto task = remote->getMessengerFileUrl(attachmentId);
  const QString url = co_await std::move(task);
  auto save = support->saveResolvedUrl(attachmentId, url);
  co_await std::move(save);
  co_return url;
}

// Differs from the file variant only in the endpoint asked; both save under the bare attachment
// id.
QCoro::Task<QString> MessengerService::resolveMessengerImageUrl(QString attachmentId) {
  std::shared_ptr<MessengerRemoteRepository> remote = remote_;
  std::shared_ptr<SupportDao> support = support_;
  auto task = remote->getMessengerImageUrl(attachmentId);
  const QString url = co_await std::move(task);
  auto save = support->saveResolvedUrl(attachmentId, url);
  co_await std::move(save);
  co_return url;
}

// The users found are only returned, not stored.
QCoro::Task<QList<MessageUserModel>> MessengerService::searchMessengerRecipients(QString query) {
  std::shared_ptr<MessengerRemoteRepository> remote = remote_;
  auto task = remote->searchNewThreadRecipients(std::move(query));
  const QList<QJsonObject> objects = co_await std::move(task);
  QList<MessageUserModel> users;
  for (const QJsonObject& user : objects) users.append(MessageUserModel::fromJson(user));
  co_return users;
}

QCoro::Task<qint64> MessengerService::fetchMessengerMessages(QString threadId, std::optional<qint64> lastMessageTime) {
  std::shared_ptr<MessengerRemoteRepository> remote = remote_;
  std::shared_ptr<MessengerLocalRepository> local = local_;
  std::optional<qint64> before;
  // The key is lowered by one millisecond, so 5000 is sent as 4999. A key of 0 counts as given and
  // would go out as -1, so a caller has to stop at a returned 0 and not pass it back.
  if (lastMessageTime) before = *lastMessageTime - 1;
  auto fetch = remote->getMessengerMessages(threadId, before);
  const QList<QJsonObject> objects = co_await std::move(fetch);
  QList<FetchedMessengerMessage> kept;
  for (const QJsonObject& object : objects) {
    MessageModel message = MessageModel::fromJson(object);
    // Negative ids are dropped before the store and the next key see them; 0 is kept.
    if (message.id() < 0) continue;
    kept.append(FetchedMessengerMessage{std::move(message), messengerStatusesText(object)});
  }
  // Has to be read before kept is moved into the save. Without a key the save's flag is true even
  // when the page is empty.
  const qint64 next = kept.isEmpty() ? 0 : kept.first().message.date().toMSecsSinceEpoch();
  auto save = local->dao()->saveFetchedMessengerMessages(std::move(kept), !lastMessageTime, threadId);
  co_await std::move(save);
  co_return next;
}

// The server goes first: if the post throws, the local marks stay untouched. The read time is
// taken from the clock after the server has answered.
QCoro::Task<void> MessengerService::markMessengerThreadRead(QString threadId, qint64 messageId, QString userId) {
  std::shared_ptr<MessengerRemoteRepository> remote = remote_;
  std::shared_ptr<MessengerLocalRepository> local = local_;
  auto post = remote->postMessengerRead(threadId, messageId);
  co_await std::move(post);
  auto mark = local->dao()->markMessengerMessagesReadUpTo(std::move(threadId), messageId, std::move(userId),
                                                          core::clock().now());
  co_await std::move(mark);
}

QCoro::Task<void> MessengerService::insertTemporaryMessengerMessage(QDateTime date, qint64 tempId, QString senderId,
                                                                    QString text, QString threadId) {
  std::shared_ptr<MessengerLocalRepository> local = local_;
  const MessageModel message{
      .id = tempId,
      .date = std::move(date),
      .senderId = std::move(senderId),
      .textContent = std::move(text),
      .messageThreadId = std::move(threadId),
      .isTemp = true,
  };
  // The false keeps the thread's latest message, where sendMessengerMessage passes true. The send
  // must be given the same tempId to replace this copy.
  auto save = local->saveLegacyMessage(message, false);
  co_await std::move(save);
}

// cancel is a plain pointer that is not owned here, so the caller keeps the token alive until the
// upload ends.
QCoro::Task<QString> MessengerService::uploadMessengerFile(QString path, core::CancelToken* cancel,
                                                           std::function<void(qint64, qint64)> progress) {
  std::shared_ptr<MessengerRemoteRepository> remote = remote_;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(QStringLiteral("Cannot read %1").arg(QFileInfo(path).fileName()).toStdString());
  }
  // The whole file is held in memory, read before the request starts.
  QByteArray data = file.readAll();
  const QString fileName = QFileInfo(path).fileName();
  // Must come before the move below gives the bytes away. Twelve bytes cover the 8-byte PNG
  // signature, for example, so a PNG named photo.jpg is sent as image/png; a shorter file gives
  // all it has.
  const QString type = messengerFileMimeType(fileName, data.left(12));
  auto upload = remote->uploadMessengerFile(std::move(data), fileName, type, cancel, std::move(progress));
  co_return co_await std::move(upload);
}

// Removes the local copy only; the server is not told.
QCoro::Task<void> MessengerService::removeMessage(qint64 messageId) {
  std::shared_ptr<MessengerLocalRepository> local = local_;
  auto task = local->removeMessengerMessage(messageId);
  co_await std::move(task);
}

// The watch methods are plain functions and take ids by reference; the coroutines take theirs by
// value because they can outlive the caller's arguments.
core::Stream<QList<ThreadModel>> MessengerService::watchMessengerThreads() const {
  return local_->dao()->watchMessengerThreads();
}

core::Stream<std::optional<ThreadModel>> MessengerService::watchMessengerThread(const QString& threadId) const {
  return local_->dao()->watchMessengerThread(threadId);
}

core::Stream<QList<MessageModel>> MessengerService::watchMessengerThreadMessages(const QString& threadId) const {
  return local_->dao()->watchMessengerThreadMessages(threadId);
}

core::Stream<std::optional<QString>> MessengerService::watchResolvedUrl(const QString& id) const {
  return support_->watchResolvedUrl(id);
}

}  // namespace quorvel
