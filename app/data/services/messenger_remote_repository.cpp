/*
 * Turns the messenger's operations into HTTP requests and checks the shape of the answers,
 * returning raw JSON objects, numbers or texts and leaving the models to the callers. Two clients
 * are used: messenger_ for threads, messages, files and pictures, and core_ for looking up people.
 * Each method builds its path, waits for the reply and takes out the one member it needs. An
 * answer of the wrong shape throws a JsonError that names the request.
 */
#include "data/services/messenger_remote_repository.h"

#include "data/api/api_client.h"
#include "data/api/messenger_client.h"
#include "core/value/value_json.h"
#include "data/api/response_body.h"

#include <QJsonArray>

namespace quorvel {

const core::Provider<std::shared_ptr<MessengerRemoteRepository>> messengerRemoteRepositoryProvider(
    QStringLiteral("messengerRemoteRepositoryProvider"), [](const core::Ref& ref) {
      // Both parameters have the same type, so swapping them would compile and send each request
      // through the wrong client.
      return std::make_shared<MessengerRemoteRepository>(ref.watch(messengerClientProvider),
                                                         ref.watch(apiClientProvider));
    });

namespace messenger_remote_detail {

// Strict on purpose of the check: a missing key or a single item that is not an object rejects the
// whole list, so callers never get part of one. An empty array is valid and gives an empty list.
// The error reads like "GET /Messages/AllMessageThreads.messageThreads: expected an array".
QList<QJsonObject> messengerObjectList(const QJsonObject& body, const char* key, const char* where) {
  const QJsonValue value = body.value(QLatin1String(key));
  if (!value.isArray()) throw core::JsonError(QStringLiteral("%1.%2: expected an array").arg(QLatin1String(where), QLatin1String(key)));
  QList<QJsonObject> objects;
  for (const QJsonValue& item : value.toArray()) {
    if (!item.isObject()) {
      throw core::JsonError(QStringLiteral("%1.%2: expected an object").arg(QLatin1String(where), QLatin1String(key)));
    }
    objects.append(item.toObject());
  }
  return objects;
}

// The counterpart for a single object. A missing member and a null both throw, while an empty
// object passes and is left to the caller to judge.
QJsonObject messengerObjectMember(const QJsonObject& body, const char* key, const char* where) {
  const QJsonValue value = body.value(QLatin1String(key));
  if (!value.isObject()) throw core::JsonError(QStringLiteral("%1.%2: expected an object").arg(QLatin1String(where), QLatin1String(key)));
  return value.toObject();
}

// Reads an answer that is a bare text rather than a JSON object. The body "abc" sent with its
// quotes and the body abc sent without them both give abc.
QString messengerAddressOf(const core::HttpReply& reply, const char* where) {
  QString address = QString::fromUtf8(reply.body).trimmed();
  // A body sent as a JSON text carries its quotes.
  if (address.size() >= 2 && address.startsWith(QLatin1Char('"')) && address.endsWith(QLatin1Char('"'))) {
    address = address.mid(1, address.size() - 2);
  }
  // Tested after the quotes are removed, so a body of just two quotes is refused like an empty
  // one.
  if (address.isEmpty()) throw core::JsonError(QStringLiteral("%1: expected an address").arg(QLatin1String(where)));
  return address;
}

}  // namespace messenger_remote_detail

using namespace messenger_remote_detail;

MessengerRemoteRepository::MessengerRemoteRepository(std::shared_ptr<core::HttpClient> messenger,
                                                     std::shared_ptr<core::HttpClient> core)
    : messenger_(std::move(messenger)), core_(std::move(core)) {}

QCoro::Task<QList<QJsonObject>> MessengerRemoteRepository::getMessengerThreads() {
  // The local copy keeps the client alive if the repository is destroyed while the request is
  // under way. Every request method here does this.
  std::shared_ptr<core::HttpClient> client = messenger_;
  auto request = client->get(QStringLiteral("/Messages/AllMessageThreads"));
  const core::HttpReply reply = co_await std::move(request);
  co_return messengerObjectList(responseObject(reply, "GET /Messages/AllMessageThreads"), "messageThreads",
                       "GET /Messages/AllMessageThreads");
}

// Goes through core_, as the users' details come from the other API. The ids travel in a POST
// body, so a long list does not lengthen the address.
QCoro::Task<QList<QJsonObject>> MessengerRemoteRepository::findMessageUsers(QStringList ids) {
  std::shared_ptr<core::HttpClient> client = core_;
  auto request = client->post(QStringLiteral("/api/message-users/find"),
                              QJsonObject{{QStringLiteral("ids"), QJsonArray::fromStringList(ids)}});
  const core::HttpReply reply = co_await std::move(request);
  co_return dataObjects(responseObject(reply, "POST /api/message-users/find"), "POST /api/message-users/find");
}

// The server answers with the whole thread, and the object is returned as received, including the
// id the caller needs.
QCoro::Task<QJsonObject> MessengerRemoteRepository::newMessengerThread(QStringList memberIds) {
  std::shared_ptr<core::HttpClient> client = messenger_;
  auto request = client->put(QStringLiteral("/Messages/NewMessageThread"),
                             QJsonObject{{QStringLiteral("memberIds"), QJsonArray::fromStringList(memberIds)}});
  const core::HttpReply reply = co_await std::move(request);
  co_return messengerObjectMember(responseObject(reply, "PUT /Messages/NewMessageThread"), "messageThread",
                         "PUT /Messages/NewMessageThread");
}

// Returns the message as the server stored it, not the text that was sent, so the caller gets the
// server's id and fields.
QCoro::Task<QJsonObject> MessengerRemoteRepository::postMessengerMessage(QString threadId, QString text,
                                                                         QStringList fileGuids) {
  std::shared_ptr<core::HttpClient> client = messenger_;
  QJsonObject body{{QStringLiteral("message"), text}};
  // The member is left out for a plain text message instead of being sent as an empty array.
  if (!fileGuids.isEmpty()) body.insert(QStringLiteral("fileGuids"), QJsonArray::fromStringList(fileGuids));
  // Ids that are texts go through core::pathSegment, so each stays a single part of the path.
  auto request = client->post(QStringLiteral("/Messages/SendMessage/") + core::pathSegment(threadId), body);
  const core::HttpReply reply = co_await std::move(request);
  co_return messengerObjectMember(responseObject(reply, "POST /Messages/SendMessage/{id}"), "message",
                         "POST /Messages/SendMessage/{id}");
}

// Tells the server that a message has arrived on this device, which is separate from
// postMessengerRead. The hub calls it for each stored message from someone else.
QCoro::Task<void> MessengerRemoteRepository::postMessengerReceived(QString threadId, qint64 messageId) {
  std::shared_ptr<core::HttpClient> client = messenger_;
  auto request = client->post(QStringLiteral("/Messages/Received/") + core::pathSegment(threadId) +
                              QLatin1Char('/') + QString::number(messageId));
  // The body of the reply is not looked at; finishing without an exception is the whole result.
  co_await std::move(request);
}

QCoro::Task<int> MessengerRemoteRepository::getMessengerCountdown(QString threadId) {
  std::shared_ptr<core::HttpClient> client = messenger_;
  auto request = client->get(QStringLiteral("/Messages/GetCountdown/") + core::pathSegment(threadId));
  const core::HttpReply reply = co_await std::move(request);
  const QJsonValue countdown = responseObject(reply, "GET /Messages/GetCountdown/{id}").value(QLatin1String("countdown"));
  // A missing countdown throws, so it cannot be mistaken for a countdown of 0.
  if (!countdown.isDouble()) throw core::JsonError(QStringLiteral("GET /Messages/GetCountdown/{id}.countdown: expected a number"));
  co_return countdown.toInt();
}

// Returns the countdown from the server's answer and not the seconds passed in, so callers should
// show the result if the two differ.
QCoro::Task<int> MessengerRemoteRepository::setMessengerCountdown(QString threadId, int seconds) {
  std::shared_ptr<core::HttpClient> client = messenger_;
  auto request = client->put(QStringLiteral("/Messages/SetCountdown/") + core::pathSegment(threadId) +
                             QLatin1Char('/') + QString::number(seconds));
  const core::HttpReply reply = co_await std::move(request);
  const QJsonValue countdown = responseObject(reply, "PUT /Messages/SetCountdown/{id}/{seconds}").value(QLatin1String("countdown"));
  if (!countdown.isDouble()) throw core::JsonError(QStringLiteral("PUT /Messages/SetCountdown/{id}/{seconds}.countdown: expected a number"));
  co_return countdown.toInt();
}

// Asks for the address of the file and does not download its content. The answer is a plain text,
// hence messengerAddressOf in place of the JSON helpers.
QCoro::Task<QString> MessengerRemoteRepository::getMessengerFileUrl(QString attachmentId) {
  std::shared_ptr<core::HttpClient> client = messenger_;
  auto request = client->get(QStringLiteral("/File/") + core::pathSegment(attachmentId));
  const core::HttpReply reply = co_await std::move(request);
  co_return messengerAddressOf(reply, "GET /File/{id}");
}

// Works like getMessengerFileUrl but asks the picture route, so the same attachment id can lead to
// a different address.
QCoro::Task<QString> MessengerRemoteRepository::getMessengerImageUrl(QString attachmentId) {
  std::shared_ptr<core::HttpClient> client = messenger_;
  auto request = client->get(QStringLiteral("/Image/") + core::pathSegment(attachmentId));
  const core::HttpReply reply = co_await std::move(request);
  co_return messengerAddressOf(reply, "GET /Image/{id}");
}

// The text is handed over as a separate query item and not joined to the path here.
QCoro::Task<QList<QJsonObject>> MessengerRemoteRepository::searchNewThreadRecipients(QString query) {
  std::shared_ptr<core::HttpClient> client = core_;
  auto request = client->get(QStringLiteral("/api/new-thread/search"), {{QStringLiteral("q"), query}});
  const core::HttpReply reply = co_await std::move(request);
  co_return dataObjects(responseObject(reply, "GET /api/new-thread/search"), "GET /api/new-thread/search");
}

// Returns the messages of one thread, optionally bounded by a time the server interprets.
QCoro::Task<QList<QJsonObject>> MessengerRemoteRepository::getMessengerMessages(QString threadId,
                                                                                std::optional<qint64> lastMessageTime) {
  std::shared_ptr<core::HttpClient> client = messenger_;
  QList<core::HttpClient::QueryItem> query;
  // The test is for presence and not for value, so a time of 0 is still sent, while an absent one
  // leaves the parameter out.
  if (lastMessageTime) query.append({QStringLiteral("lastMessageTime"), QString::number(*lastMessageTime)});
  auto request = client->get(QStringLiteral("/Messages/AllMessages/") + core::pathSegment(threadId), query);
  const core::HttpReply reply = co_await std::move(request);
  co_return messengerObjectList(responseObject(reply, "GET /Messages/AllMessages/{id}"), "messages",
                       "GET /Messages/AllMessages/{id}");
}

// Reports a message as read to the server only. The local mark is a separate step through the
// local repository.
QCoro::Task<void> MessengerRemoteRepository::postMessengerRead(QString threadId, qint64 messageId) {
  std::shared_ptr<core::HttpClient> client = messenger_;
  auto request = client->post(QStringLiteral("/Messages/ReadMessage/") + core::pathSegment(threadId) +
                              QLatin1Char('/') + QString::number(messageId));
  co_await std::move(request);
}

// Sends one file as a multipart form and returns the text the server gives for it. The cancel
// token is borrowed: this method neither owns it nor keeps it alive.
QCoro::Task<QString> MessengerRemoteRepository::uploadMessengerFile(QByteArray data, QString fileName,
                                                                   QString contentType, core::CancelToken* cancel,
                                                                   std::function<void(qint64, qint64)> progress) {
  std::shared_ptr<core::HttpClient> client = messenger_;
  core::MultipartBody body;
  // The bytes are moved into the body, so a large file is not copied again on the way to the
  // client.
  body.addFile(QStringLiteral("file"), std::move(data), fileName, contentType.toUtf8());
  auto request = client->postMultipart(QStringLiteral("/FileUpload"), std::move(body), cancel, std::move(progress));
  const core::HttpReply reply = co_await std::move(request);
  const QJsonValue file = responseObject(reply, "POST /FileUpload").value(QLatin1String("file"));
  // An answer without this text throws, so a finished upload always comes with a value to refer to
  // it by.
  if (!file.isString()) throw core::JsonError(QStringLiteral("POST /FileUpload.file: expected a text"));
  co_return file.toString();
}

}  // namespace quorvel
