#include "core/http/http_transport.h"

#include "core/async/signal_wait.h"
#include "core/http/request_error.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>

#include <memory>

namespace quorvel::core {

namespace {

struct LaterDeleter {
  void operator()(QObject* object) const { object->deleteLater(); }
};

bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
             b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

QHttpMultiPart* buildMultipart(const MultipartBody& body) {
  auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  for (const MultipartBody::Part& part : body.parts) {
    QHttpPart http;
    QByteArray disposition = "form-data; name=\"" + part.name.toUtf8() + '"';
    if (!part.fileName.isEmpty()) disposition += "; filename=\"" + part.fileName.toUtf8() + '"';
    http.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
    if (!part.contentType.isEmpty()) {
      http.setHeader(QNetworkRequest::ContentTypeHeader, part.contentType);
    } else if (!part.fileName.isEmpty()) {
      http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    }
    http.setBody(part.data);
    multipart->append(http);
  }
  return multipart;
}

RequestError::Kind kindOf(QNetworkReply::NetworkError error, bool cancelledByCaller) {
  if (cancelledByCaller) return RequestError::Kind::cancelled;
  switch (error) {
    case QNetworkReply::TimeoutError:
      return RequestError::Kind::timeout;
    case QNetworkReply::OperationCanceledError:
      return RequestError::Kind::cancelled;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::UnknownServerError:
    case QNetworkReply::ProtocolFailure:
      return RequestError::Kind::connection;
    default:
      return RequestError::Kind::other;
  }
}

}  // namespace

QJsonValue HttpTransport::decodeBody(const QByteArray& body) {
  if (body.trimmed().isEmpty()) return QJsonValue(QJsonValue::Null);
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error == QJsonParseError::NoError) {
    if (document.isObject()) return document.object();
    if (document.isArray()) return document.array();
  }
  // A bare JSON scalar ("text", 12, true).
  const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]", &error);
  if (error.error == QJsonParseError::NoError && wrapped.array().size() == 1) return wrapped.array().first();
  return QJsonValue(QString::fromUtf8(body));
}

QCoro::Task<HttpReply> HttpTransport::send(QNetworkAccessManager* manager, HttpRequestOptions request,
                                           QObject* owner) {
  const QPointer<QObject> ownerAlive(owner);
  if (request.cancelToken && request.cancelToken->isCancelled()) {
    throw RequestError(RequestError::Kind::cancelled, request, QStringLiteral("the request was cancelled"));
  }
  QUrl url = request.url();
  if (!url.isValid() || url.scheme().isEmpty()) {
    throw RequestError(RequestError::Kind::other, request, QStringLiteral("invalid address"));
  }
  QByteArray method = request.method;
  QList<HttpRequestOptions::Header> headers = request.headers;
  bool keepBody = true;

  for (int redirects = 0;; ++redirects) {
    QNetworkRequest networkRequest(url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QByteArray body;
    QHttpMultiPart* multipart = nullptr;
    if (keepBody) {
      if (request.multipart) {
        multipart = buildMultipart(*request.multipart);
      } else if (request.json) {
        const QJsonValue& json = *request.json;
        if (json.isObject()) body = QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
        else if (json.isArray()) body = QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact);
        else body = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        bool hasType = false;
        for (const auto& [name, value] : headers) hasType |= name.compare("Content-Type", Qt::CaseInsensitive) == 0;
        if (!hasType) networkRequest.setRawHeader("Content-Type", "application/json");
      } else {
        body = request.rawBody;
      }
    }
    for (const auto& [name, value] : headers) {
      if (multipart && name.compare("Content-Type", Qt::CaseInsensitive) == 0) continue;
      networkRequest.setRawHeader(name, value);
    }

    std::unique_ptr<QNetworkReply, LaterDeleter> reply(
        multipart ? manager->sendCustomRequest(networkRequest, method, multipart)
                  : manager->sendCustomRequest(networkRequest, method, body));
    if (multipart) multipart->setParent(reply.get());

    auto cancelled = std::make_shared<bool>(false);
    // Links from outside to the reply: cut when the reply dies under this wait.
    QMetaObject::Connection tokenLink;
    QMetaObject::Connection ownerLink;
    if (request.cancelToken) {
      tokenLink = QObject::connect(request.cancelToken.data(), &CancelToken::cancelledChanged, reply.get(),
                       [cancelled, r = reply.get()] {
                         if (r->isFinished()) return;
                         *cancelled = true;
                         r->abort();
                       });
    }
    if (owner) {
      if (!ownerAlive) {
        reply->abort();
        throw RequestError(RequestError::Kind::cancelled, request, QStringLiteral("the client was destroyed"));
      }
      ownerLink = QObject::connect(owner, &QObject::destroyed, reply.get(), [cancelled, r = reply.get()] {
        if (r->isFinished()) return;
        *cancelled = true;
        r->abort();
      });
    }
    if (request.onSendProgress) {
      QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(), request.onSendProgress);
    }
    if (request.onReceiveProgress) {
      QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), request.onReceiveProgress);
    }
    std::unique_ptr<QSaveFile> file;
    if (!request.savePath.isEmpty()) {
      file = std::make_unique<QSaveFile>(request.savePath);
      if (!file->open(QIODevice::WriteOnly)) {
        reply->abort();
        throw RequestError(RequestError::Kind::other, request,
                           QStringLiteral("cannot write ") + request.savePath);
      }
    }

    bool replyAlive = true;
    if (!reply->isFinished()) replyAlive = co_await nextSignal(reply.get(), &QNetworkReply::finished);
    if (!replyAlive) {
      // The network manager was destroyed and took the reply with it. The
      // reply is still inside its destruction: nothing may reach it any more.
      QObject::disconnect(tokenLink);
      QObject::disconnect(ownerLink);
      (void)reply.release();
      throw RequestError(RequestError::Kind::cancelled, request, QStringLiteral("the connection was shut down"));
    }

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid() || *cancelled) {
      const auto kind = kindOf(reply->error(), *cancelled);
      throw RequestError(kind, request, reply->errorString());
    }
    const int status = statusAttribute.toInt();

    if (status >= 300 && status <= 399 && status != 304 && reply->hasRawHeader("Location")) {
      if (redirects >= kMaxRedirects) {
        throw RequestError(RequestError::Kind::other, request, QStringLiteral("too many redirects"));
      }
      const QUrl next = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
      if (!sameOrigin(url, next)) {
        headers.removeIf([](const HttpRequestOptions::Header& h) {
          return h.first.compare("Authorization", Qt::CaseInsensitive) == 0 ||
                 h.first.compare("Cookie", Qt::CaseInsensitive) == 0;
        });
      }
      if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
        method = "GET";
        keepBody = false;
        headers.removeIf([](const HttpRequestOptions::Header& h) {
          return h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
        });
      }
      url = next;
      continue;
    }

    HttpReply result;
    result.status = status;
    result.headers = reply->rawHeaderPairs();
    const QByteArray bytes = reply->readAll();
    if (file && status >= 200 && status <= 299) {
      file->write(bytes);
      if (!file->commit()) {
        throw RequestError(RequestError::Kind::other, request,
                           QStringLiteral("cannot write ") + request.savePath);
      }
    } else {
      result.body = bytes;
      result.data = decodeBody(bytes);
    }
    result.request = std::move(request);
    result.finalUrl = url;
    co_return result;
  }
}

}  // namespace quorvel::core
