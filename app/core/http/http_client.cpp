/*
 * Sends the requests of one service through its interceptors. Each verb method fills a request
 * from the client's defaults and gives it to fetch(), which starts runChain() on copies of the
 * interceptor list and guarded pointers. The chain runs the request handlers, then the transport,
 * then either the response or the error handlers. The object in requests_ ties requests to their
 * client: the transport receives it as owner, and destroying it ends what is under way.
 */
#include "core/http/http_client.h"

#include "core/http/http_transport.h"
#include "core/http/network_manager.h"

#include <QNetworkAccessManager>
#include <QPointer>

#include <utility>

namespace quorvel::core {

namespace {

// The chain of one request. It owns copies of everything it needs, so a
// client replaced or closed meanwhile does not stop it.
QCoro::Task<HttpReply> runChain(QPointer<QNetworkAccessManager> manager, QPointer<QObject> owner,
                                QList<std::shared_ptr<Interceptor>> chain, HttpRequestOptions request) {
  // A handler that resolves or rejects here ends the whole chain: no response or error handler
  // sees the outcome. The request is moved into each handler, so it has to be taken back from the
  // step.
  for (const auto& interceptor : chain) {
    RequestStep step = co_await interceptor->handleRequest(std::move(request));
    if (step.action == RequestStep::Action::resolve) co_return std::move(*step.reply);
    if (step.action == RequestStep::Action::reject) throw std::move(*step.error);
    request = std::move(step.request);
  }

  std::optional<RequestError> failure;
  std::optional<HttpReply> reply;
  // Checked after the request handlers, since the client may have gone while they were suspended.
  // This failure still passes through the error handlers.
  if (!owner) {
    failure.emplace(RequestError::Kind::cancelled, request, QStringLiteral("the client was destroyed"));
  } else if (!manager) {
    failure.emplace(RequestError::Kind::other, request, QStringLiteral("no network manager"));
  } else {
    // The failure is stored and handled further down because C++ does not allow co_await in a
    // catch block. Exceptions other than RequestError go straight to the caller.
    try {
      reply = co_await HttpTransport::send(manager, request, owner);
      // The reply is moved into the error here, so from now on failure, not reply, tells which way
      // the request went.
      if (!reply->isSuccess()) failure.emplace(RequestError::fromReply(std::move(*reply)));
    } catch (const RequestError& error) {
      failure.emplace(error);
    }
  }

  if (!failure) {
    for (const auto& interceptor : chain) {
      ResponseStep step = co_await interceptor->handleResponse(std::move(*reply));
      // A rejection here goes directly to the caller, past the error handlers.
      if (step.action == ResponseStep::Action::reject) throw std::move(*step.error);
      reply = std::move(step.reply);
    }
    co_return std::move(*reply);
  }

  RequestError error = std::move(*failure);
  for (const auto& interceptor : chain) {
    // Each handler may replace the error that the next one sees. Resolving gives the caller a
    // reply that skips the response handlers.
    ErrorStep step = co_await interceptor->handleError(std::move(error));
    if (step.action == ErrorStep::Action::resolve) co_return std::move(*step.reply);
    if (step.action == ErrorStep::Action::reject) throw std::move(*step.error);
    error = std::move(*step.error);
  }
  throw error;
}

}  // namespace

// The manager is not owned: a null one means the shared manager, and one passed in is not deleted
// here.
HttpClient::HttpClient(QString baseUrl, QList<Header> headers, QNetworkAccessManager* manager)
    : baseUrl_(std::move(baseUrl)),
      headers_(std::move(headers)),
      manager_(manager ? manager : sharedNetworkManager()),
      requests_(std::make_unique<QObject>()) {}

// Defined here because deleting requests_ needs the complete QObject type, which the header only
// declares.
HttpClient::~HttpClient() = default;

void HttpClient::abortRequests() {
  // The old owner's destruction aborts its replies; a new one takes the next requests.
  std::unique_ptr<QObject> previous = std::exchange(requests_, std::make_unique<QObject>());
  // The new owner is already in place, so a request started during this destruction belongs to it
  // and is not aborted.
  previous.reset();
}

std::optional<QByteArray> HttpClient::header(QByteArrayView name) const {
  for (const auto& [key, value] : headers_) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return std::nullopt;
}

// Drops every spelling of the name first, so setting "accept" replaces "Accept" and one entry
// remains, at the end of the list.
void HttpClient::setHeader(const QByteArray& name, const QByteArray& value) {
  removeHeader(name);
  headers_.append({name, value});
}

void HttpClient::removeHeader(QByteArrayView name) {
  headers_.removeIf([&](const Header& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// Requests already started keep the list they were given.
void HttpClient::addInterceptor(std::shared_ptr<Interceptor> interceptor) {
  interceptors_.append(std::move(interceptor));
}

HttpRequestOptions HttpClient::prepare(QByteArray method, QString path) const {
  HttpRequestOptions request;
  request.method = std::move(method);
  request.baseUrl = baseUrl_;
  request.path = std::move(path);
  request.headers = headers_;
  request.deadlines = deadlines_;
  return request;
}

// Not a coroutine itself, so a closed client throws during the call, before there is a task to
// await, and no interceptor sees the error.
QCoro::Task<HttpReply> HttpClient::fetch(HttpRequestOptions request) {
  if (closed_) throw RequestError(RequestError::Kind::other, std::move(request), QStringLiteral("the client is closed"));
  return runChain(QPointer<QNetworkAccessManager>(manager_), QPointer<QObject>(requests_.get()), interceptors_,
                  std::move(request));
}

// A plain function like the other verbs: prepare() copies the path before anything can suspend, so
// the reference need not outlive the call.
QCoro::Task<HttpReply> HttpClient::get(const QString& path, QList<QueryItem> query) {
  HttpRequestOptions request = prepare("GET", path);
  request.query = std::move(query);
  return fetch(std::move(request));
}

QCoro::Task<HttpReply> HttpClient::post(const QString& path, std::optional<QJsonValue> body) {
  HttpRequestOptions request = prepare("POST", path);
  request.json = std::move(body);
  return fetch(std::move(request));
}

QCoro::Task<HttpReply> HttpClient::put(const QString& path, std::optional<QJsonValue> body) {
  HttpRequestOptions request = prepare("PUT", path);
  request.json = std::move(body);
  return fetch(std::move(request));
}

QCoro::Task<HttpReply> HttpClient::patch(const QString& path, std::optional<QJsonValue> body) {
  HttpRequestOptions request = prepare("PATCH", path);
  request.json = std::move(body);
  return fetch(std::move(request));
}

QCoro::Task<HttpReply> HttpClient::deleteRequest(const QString& path, std::optional<QJsonValue> body) {
  HttpRequestOptions request = prepare("DELETE", path);
  request.json = std::move(body);
  return fetch(std::move(request));
}

QCoro::Task<HttpReply> HttpClient::postMultipart(const QString& path, MultipartBody body, CancelToken* cancel,
                                                 Progress onSendProgress) {
  HttpRequestOptions request = prepare("POST", path);
  request.multipart = std::move(body);
  // Lifts the limit in this request's copy alone; with the default, an upload lasting over 60 s
  // would fail.
  request.deadlines.answer = {};
  request.cancelToken = cancel;
  request.onSendProgress = std::move(onSendProgress);
  return fetch(std::move(request));
}

QCoro::Task<HttpReply> HttpClient::download(const QString& path, const QString& savePath,
                                            Progress onReceiveProgress, CancelToken* cancel) {
  HttpRequestOptions request = prepare("GET", path);
  request.savePath = savePath;
  request.deadlines.answer = {};
  request.onReceiveProgress = std::move(onReceiveProgress);
  request.cancelToken = cancel;
  return fetch(std::move(request));
}

}  // namespace quorvel::core
