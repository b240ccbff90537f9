/*
 * Turns messaging operations into HTTP requests and hands the decoded JSON back without mapping it
 * to model types. Threads, messages and attachments go through messaging_, while user search and
 * suggestions go through core_. A method puts its ids through segment() for the path, builds a
 * query or JSON body, awaits the reply and checks its outer shape with objectOf, plus dataList for
 * the two user lookups. Methods that return nothing drop the reply body unchecked. No results are
 * kept between calls, so paging cursors and client ids have to come from the caller.
 */
#include "data/api/messaging_remote_repository.h"

#include "data/api/api_client.h"
#include "data/api/messaging_client.h"
#include "data/services/messaging_attachment_store.h"
#include "env/app_config.h"

#include <QFile>
#include <QJsonArray>
#include <QUrl>

#include <stdexcept>

namespace quorvel {

namespace {
namespace messaging_remote {
// Checks only the outermost shape: an array, a null or a missing body throws JsonError, with where
// naming the endpoint in the message. Fields inside the object are not looked at, so callers still
// have to check those.
QJsonObject objectOf(const core::HttpReply& reply, const char* where) {
  if (!reply.data.isObject()) throw core::JsonError(QString::fromLatin1(where) + QStringLiteral(": the answer is no object"));
  return reply.data.toObject();
}
// Keeps order and duplicates. An empty list becomes [], not a missing value, so a caller that
// wants the key left out must test for that itself, as postMessage does.
QJsonArray idList(const QStringList& ids) {
  QJsonArray array;
  for (const QString& id : ids) array.append(id);
  return array;
}
// A missing cursor and an empty one both mean the first page and add no query item; "abc" adds
// cursor=abc.
QList<core::HttpClient::QueryItem> cursorQuery(const std::optional<QString>& cursor) {
  if (!cursor || cursor->isEmpty()) return {};
  return {{QStringLiteral("cursor"), *cursor}};
}
// All or nothing: a single element that is not an object rejects the whole list, so callers never
// get a partly filled one. A missing data key reads as undefined and throws too, while [] gives an
// empty list.
QList<QJsonObject> dataList(const QJsonObject& body, const char* where) {
  const QJsonValue data = body.value(QLatin1String("data"));
  if (!data.isArray()) throw core::JsonError(QString::fromLatin1(where) + QStringLiteral(": data must be a list"));
  QList<QJsonObject> objects;
  for (const QJsonValue& element : data.toArray()) {
    if (!element.isObject()) throw core::JsonError(QString::fromLatin1(where) + QStringLiteral(": data must hold objects"));
    objects.append(element.toObject());
  }
  return objects;
}
}  // namespace messaging_remote
}  // namespace

using namespace messaging_remote;

// Encodes an id so that it stays one path segment: "a/b" becomes "a%2Fb" and cannot reach a
// different route. The encoded bytes are plain ASCII, so fromLatin1 loses nothing. Ids sent in a
// JSON body must not pass through here, or the server would receive the escapes.
QString MessagingRemoteRepository::segment(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

// Parameters are taken by value here and in the other coroutines: the coroutine frame then owns
// its copies, which stay valid after the caller's arguments are gone. References could dangle
// across the co_await.
QCoro::Task<QJsonObject> MessagingRemoteRepository::getThreads(std::optional<QString> cursor) {
  auto task = messaging_->get(QStringLiteral("/api/v1/threads"), cursorQuery(cursor));
  co_return objectOf(co_await std::move(task), "GET /api/v1/threads");
}

QCoro::Task<QJsonObject> MessagingRemoteRepository::getThread(QString threadId) {
  auto task = messaging_->get(QStringLiteral("/api/v1/threads/") + segment(threadId));
  co_return objectOf(co_await std::move(task), "GET /api/v1/threads/{id}");
}

// since and per_page go out with every page, not just the first. A first page therefore has two
// query items and a later one three.
QCoro::Task<QJsonObject> MessagingRemoteRepository::getSyncPage(QString since, std::optional<QString> cursor) {
  QList<core::HttpClient::QueryItem> query{{QStringLiteral("since"), since}, {QStringLiteral("per_page"), QStringLiteral("100")}};
  query += cursorQuery(cursor);
  auto task = messaging_->get(QStringLiteral("/api/v1/sync"), query);
  co_return objectOf(co_await std::move(task), "GET /api/v1/sync");
}

// An empty list is not short-circuited: it still sends a request, with "ids": [].
QCoro::Task<void> MessagingRemoteRepository::postReceived(QStringList messageIds) {
  auto task = messaging_->post(QStringLiteral("/api/v1/messages/received"), QJsonObject{{"ids", idList(messageIds)}});
  co_await std::move(task);
}

QCoro::Task<QJsonObject> MessagingRemoteRepository::getThreadMessages(QString threadId, std::optional<QString> cursor) {
  auto task = messaging_->get(QStringLiteral("/api/v1/threads/") + segment(threadId) + QStringLiteral("/messages"),
                              cursorQuery(cursor));
  co_return objectOf(co_await std::move(task), "GET /api/v1/threads/{id}/messages");
}

// Optional parts are left out of the body instead of being sent as null or empty, while client_id
// is always present. Empty text with one attachment "a" and no reply gives {"attachment_ids":
// ["a"], "client_id": ...}. A message with neither text nor attachments is not refused here.
QCoro::Task<QJsonObject> MessagingRemoteRepository::postMessage(QString threadId, QStringList attachmentIds,
                                                                QString clientId, std::optional<QString> replyToId,
                                                                std::optional<QString> text) {
  QJsonObject body;
  if (text && !text->isEmpty()) body.insert(QStringLiteral("text_content"), *text);
  if (!attachmentIds.isEmpty()) body.insert(QStringLiteral("attachment_ids"), idList(attachmentIds));
  body.insert(QStringLiteral("client_id"), clientId);
  if (replyToId && !replyToId->isEmpty()) body.insert(QStringLiteral("reply_to_id"), *replyToId);
  auto task = messaging_->post(QStringLiteral("/api/v1/threads/") + segment(threadId) + QStringLiteral("/messages"), body);
  co_return objectOf(co_await std::move(task), "POST /api/v1/threads/{id}/messages");
}

// Unlike postMessage, this sends the text even when it is empty, so the key is always in the body.
QCoro::Task<QJsonObject> MessagingRemoteRepository::patchMessageText(QString messageId, QString text) {
  auto task = messaging_->patch(QStringLiteral("/api/v1/messages/") + segment(messageId), QJsonObject{{"text_content", text}});
  co_return objectOf(co_await std::move(task), "PATCH /api/v1/messages/{id}");
}

QCoro::Task<void> MessagingRemoteRepository::deleteMessage(QString messageId) {
  auto task = messaging_->deleteRequest(QStringLiteral("/api/v1/messages/") + segment(messageId));
  co_await std::move(task);
}

QCoro::Task<void> MessagingRemoteRepository::postThreadRead(QString threadId, QString upTo) {
  auto task = messaging_->post(QStringLiteral("/api/v1/threads/") + segment(threadId) + QStringLiteral("/read"),
                               QJsonObject{{"up_to", upTo}});
  co_await std::move(task);
}

QCoro::Task<void> MessagingRemoteRepository::hideThread(QString threadId) {
  auto task = messaging_->post(QStringLiteral("/api/v1/threads/") + segment(threadId) + QStringLiteral("/hide"));
  co_await std::move(task);
}

// Shares its endpoint and its error label with createGroupThread; the type field tells the two
// apart, and a direct thread takes a single member_id instead of a list.
QCoro::Task<QJsonObject> MessagingRemoteRepository::createDirectThread(QString clientId, QString memberId) {
  auto task = messaging_->post(QStringLiteral("/api/v1/threads"),
                               QJsonObject{{"type", "direct"}, {"member_id", memberId}, {"client_id", clientId}});
  co_return objectOf(co_await std::move(task), "POST /api/v1/threads");
}

// A missing name is sent as an explicit JSON null, so the key is always there; an empty string
// stays an empty string.
QCoro::Task<QJsonObject> MessagingRemoteRepository::createGroupThread(QString clientId, QStringList memberIds,
                                                                      std::optional<QString> name) {
  auto task = messaging_->post(QStringLiteral("/api/v1/threads"),
                               QJsonObject{{"type", "group"},
                                           {"member_ids", idList(memberIds)},
                                           {"name", name ? QJsonValue(*name) : QJsonValue(QJsonValue::Null)},
                                           {"client_id", clientId}});
  co_return objectOf(co_await std::move(task), "POST /api/v1/threads");
}

QCoro::Task<QJsonObject> MessagingRemoteRepository::addThreadMembers(QString threadId, QStringList memberIds) {
  auto task = messaging_->post(QStringLiteral("/api/v1/threads/") + segment(threadId) + QStringLiteral("/members"),
                               QJsonObject{{"member_ids", idList(memberIds)}});
  co_return objectOf(co_await std::move(task), "POST /api/v1/threads/{id}/members");
}

// Uses the same PATCH route as renameThread. Each body holds only its own field, so neither call
// sends a value for the other. The number of seconds is passed on without a range check.
QCoro::Task<QJsonObject> MessagingRemoteRepository::setThreadCountdown(QString threadId, qint64 seconds) {
  auto task = messaging_->patch(QStringLiteral("/api/v1/threads/") + segment(threadId), QJsonObject{{"countdown", seconds}});
  co_return objectOf(co_await std::move(task), "PATCH /api/v1/threads/{id}");
}

// No name sends null and "" sends an empty string, so the two remain distinct requests.
QCoro::Task<QJsonObject> MessagingRemoteRepository::renameThread(QString threadId, std::optional<QString> name) {
  auto task = messaging_->patch(QStringLiteral("/api/v1/threads/") + segment(threadId),
                                QJsonObject{{"name", name ? QJsonValue(*name) : QJsonValue(QJsonValue::Null)}});
  co_return objectOf(co_await std::move(task), "PATCH /api/v1/threads/{id}");
}

QCoro::Task<void> MessagingRemoteRepository::leaveThread(QString threadId) {
  auto task = messaging_->post(QStringLiteral("/api/v1/threads/") + segment(threadId) + QStringLiteral("/leave"));
  co_await std::move(task);
}

QCoro::Task<QJsonObject> MessagingRemoteRepository::getAttachmentUrl(QString attachmentId, bool thumbnail) {
  auto task = messaging_->get(QStringLiteral("/api/v1/attachments/") + segment(attachmentId) + QStringLiteral("/url"),
                              {{QStringLiteral("variant"), thumbnail ? QStringLiteral("thumbnail") : QStringLiteral("original")}});
  co_return objectOf(co_await std::move(task), "GET /api/v1/attachments/{id}/url");
}

// Reads the file, then posts it as multipart form data together with client_id. An unreadable file
// throws before any request is made, and the caller sees that exception when awaiting the task.
QCoro::Task<QJsonObject> MessagingRemoteRepository::uploadAttachment(QString localPath, core::CancelToken* cancel,
                                                                     QString clientId, QString fileName,
                                                                     QString mimeType,
                                                                     core::HttpClient::Progress onProgress) {
  // The type found from the file itself wins; the caller's mimeType is used only when sniffing
  // gives no result.
  const QString type = sniffMimeType(localPath).value_or(mimeType);
  QFile file(localPath);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(("Cannot read " + localPath + ": " + file.errorString()).toStdString());
  }
  core::MultipartBody body;
  // The whole file is held in memory for the upload, so memory use grows with its size. It also
  // means the file can be closed before the network work starts.
  body.addFile(QStringLiteral("file"), file.readAll(), fileName, type.toUtf8());
  body.addField(QStringLiteral("client_id"), clientId);
  file.close();
  core::HttpRequestOptions request = messaging_->prepare("POST", QStringLiteral("/api/v1/attachments"));
  request.multipart = std::move(body);
  // Up to 600 s for the file to go out, 60 s for the answer.
  request.deadlines = core::HttpDeadlines{std::chrono::seconds(60), std::chrono::seconds(60), std::chrono::seconds(660)};
  // Only a raw pointer travels with the request, so the caller must keep the token alive until the
  // upload has ended.
  request.cancelToken = cancel;
  request.onSendProgress = std::move(onProgress);
  // The request is moved away here, so every option has to be set above this line.
  auto task = messaging_->fetch(std::move(request));
  co_return objectOf(co_await std::move(task), "POST /api/v1/attachments");
}

// The search text travels as a query item, not in the path, so it does not go through segment().
// The reply must be an object whose data key holds the users.
QCoro::Task<QList<QJsonObject>> MessagingRemoteRepository::searchUsers(QString query) {
  auto task = core_->get(QStringLiteral("/api/new-thread/search"), {{QStringLiteral("q"), query}});
  co_return dataList(objectOf(co_await std::move(task), "GET /api/new-thread/search"), "GET /api/new-thread/search");
}

QCoro::Task<QList<QJsonObject>> MessagingRemoteRepository::getUserSuggestions() {
  auto task = core_->get(QStringLiteral("/api/new-thread/suggestions"));
  co_return dataList(objectOf(co_await std::move(task), "GET /api/new-thread/suggestions"),
                     "GET /api/new-thread/suggestions");
}

const core::Provider<std::shared_ptr<MessagingRemoteRepository>> messagingRemoteRepositoryProvider(
    QStringLiteral("messagingRemoteRepositoryProvider"),
    [](const core::Ref& ref) -> std::shared_ptr<MessagingRemoteRepository> {
      // A new token gives new clients, and with them a new repository.
      return std::make_shared<MessagingRemoteRepository>(ref.watch(messagingClientProvider), ref.watch(apiClientProvider));
    });

// Looks at the base URL alone and not at any realtime setting, so messaging can be enabled while
// no realtime link is configured.
bool isMessagingEnabled() { return !appConfig().messagingBaseUrl().isEmpty(); }

}  // namespace quorvel
