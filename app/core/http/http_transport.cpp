#include "core/http/http_transport.h"

#include "core/async/clock.h"
#include "core/async/signal_wait.h"
#include "core/http/request_error.h"

#include <QCoroFuture>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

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

// A network error that means the answer did not arrive whole: the
// connection failed or broke off (also after the headers), or the protocol
// broke down. Errors that only restate an HTTP status are not among them.
bool isTransferError(QNetworkReply::NetworkError error) {
  const int code = static_cast<int>(error);
  return (code > 0 && code < 200) || error == QNetworkReply::ProtocolFailure;
}

QString seconds(std::chrono::milliseconds duration) {
  return QString::number(static_cast<double>(duration.count()) / 1000.0) + QStringLiteral(" s");
}

// Watches one reply against its deadlines on the project clock and against
// the size limit of an answer kept in memory; whichever is passed first ends
// the reply.
class ReplyWatch {
 public:
  ReplyWatch(QNetworkReply* reply, HttpDeadlines deadlines, qint64 maxBytes)
      : reply_(reply), deadlines_(deadlines), maxBytes_(maxBytes) {
    if (deadlines_.connect.count() > 0) {
      connectTimer_ = core::clock().singleShot(deadlines_.connect, [this] {
        stop(Problem::timeout,
             QStringLiteral("no connection, or no answer begun, within ") + seconds(deadlines_.connect));
      });
    }
    if (deadlines_.answer.count() > 0) {
      answerTimer_ = core::clock().singleShot(deadlines_.answer, [this] {
        stop(Problem::timeout, QStringLiteral("no complete answer within ") + seconds(deadlines_.answer));
      });
    }
  }

  enum class Problem { none, timeout, tooLarge };

  // Bytes moved in either direction (the request going out, the answer
  // coming in): the connection is up, and silence is counted from now.
  void activity() {
    if (problem_ != Problem::none) return;
    connectTimer_.cancel();
    if (deadlines_.idle.count() > 0) {
      // Bytes of the request handed to the connection may still sit in the
      // buffers between here and the server, which a slow link drains long
      // after the last report: the silence allowed grows by the time those
      // bytes take at the slowest link still taken for alive. Once the answer
      // begins, nothing is buffered on its way out any more.
      std::chrono::milliseconds drain{0};
      if (!answering_ && sent_ > 0) drain = std::chrono::milliseconds(std::min(sent_, kMostBuffered) * 1000 / kSlowestLink);
      idleTimer_ = core::clock().singleShot(deadlines_.idle + drain, [this, drain] {
        stop(Problem::timeout, QStringLiteral("nothing sent or received for ") + seconds(deadlines_.idle) +
                                   (drain.count() > 0 ? QStringLiteral(" past the ") + seconds(drain) +
                                                            QStringLiteral(" that the bytes sent take at 16 KB/s")
                                                      : QString()));
      });
    }
  }
  // Bytes of the request body handed to the connection so far.
  void sent(qint64 bytes) {
    if (bytes <= 0) return;
    sent_ = bytes;
    activity();
  }
  // The answer has begun.
  void answering() {
    answering_ = true;
    activity();
  }

  // A link slower than this (bytes a second) is taken for stalled; the
  // buffers of a connection hold at most about this much.
  static constexpr qint64 kSlowestLink = 16 * 1024;
  static constexpr qint64 kMostBuffered = 16 * 1024 * 1024;
  // Bytes of the answer so far, or announced by its Content-Length.
  void received(qint64 bytes) {
    if (maxBytes_ > 0 && bytes > maxBytes_) {
      stop(Problem::tooLarge, QStringLiteral("the answer is larger than ") + QString::number(maxBytes_) +
                                  QStringLiteral(" bytes"));
    }
  }

  // The reply has finished: no deadline applies any more.
  void finish() {
    connectTimer_.cancel();
    idleTimer_.cancel();
    answerTimer_.cancel();
  }

  Problem problem() const { return problem_; }
  const QString& message() const { return message_; }

 private:
  void stop(Problem problem, QString message) {
    if (problem_ != Problem::none) return;
    problem_ = problem;
    message_ = std::move(message);
    connectTimer_.cancel();
    idleTimer_.cancel();
    answerTimer_.cancel();
    // Aborted from the event loop: aborting finishes the reply at once, and
    // the waiting request must not resume inside this watch's own call.
    if (!reply_) return;
    QMetaObject::invokeMethod(
        reply_.data(),
        [reply = reply_] {
          if (reply && !reply->isFinished()) reply->abort();
        },
        Qt::QueuedConnection);
  }

  QPointer<QNetworkReply> reply_;
  HttpDeadlines deadlines_;
  qint64 maxBytes_;
  qint64 sent_ = 0;
  bool answering_ = false;
  Problem problem_ = Problem::none;
  QString message_;
  TimerHandle connectTimer_;
  TimerHandle idleTimer_;
  TimerHandle answerTimer_;
};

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

QCoro::Task<QJsonValue> HttpTransport::decodeBodyAway(QByteArray body) {
  if (body.size() < kDecodeAwayFrom) co_return decodeBody(body);
  // Large answers are parsed on a pool thread so that the UI keeps drawing;
  // the parsed value is shared data and can be handed back as it is.
  // Each value on a line of its own: g++ 12 mishandles temporaries alive
  // across an await.
  QFuture<QJsonValue> decoding = QtConcurrent::run(&HttpTransport::decodeBody, body);
  QJsonValue decoded = co_await decoding;
  co_return decoded;
}

QCoro::Task<HttpReply> HttpTransport::send(QNetworkAccessManager* manager, HttpRequestOptions request,
                                           QObject* owner) {
  const QPointer<QObject> ownerAlive(owner);
  if (request.cancelToken && request.cancelToken->isCancelled()) {
    throw RequestError(RequestError::Kind::cancelled, request, QStringLiteral("the request was cancelled"));
  }
  if (request.hasDotSegment()) {
    throw RequestError(RequestError::Kind::other, request,
                       QStringLiteral("the path has a \".\" or \"..\" segment"));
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

    std::unique_ptr<QSaveFile> file;
    if (!request.savePath.isEmpty()) {
      file = std::make_unique<QSaveFile>(request.savePath);
      if (!file->open(QIODevice::WriteOnly)) {
        delete multipart;
        throw RequestError(RequestError::Kind::other, request,
                           QStringLiteral("cannot write ") + request.savePath);
      }
    }

    // A HEAD goes as one: sent as a custom verb, its answer would be read as
    // having a body, and the reply would end only when the server closed an
    // idle connection.
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(
        multipart                ? manager->sendCustomRequest(networkRequest, method, multipart)
        : method == "HEAD"       ? manager->head(networkRequest)
                                 : manager->sendCustomRequest(networkRequest, method, body));
    if (multipart) multipart->setParent(reply.get());
    QNetworkReply* const r = reply.get();

    auto watch = std::make_shared<ReplyWatch>(r, request.deadlines, file ? 0 : request.maxAnswerBytes);
    QObject::connect(r, &QNetworkReply::requestSent, r, [watch] { watch->activity(); });
    QObject::connect(r, &QNetworkReply::uploadProgress, r, [watch](qint64 sent, qint64) { watch->sent(sent); });
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [watch, r] {
      watch->answering();
      const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
      if (length.isValid()) watch->received(length.toLongLong());
    });
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [watch](qint64 received, qint64) {
      if (received > 0) watch->answering();
      else watch->activity();
      watch->received(received);
    });
    // A download goes to its file as it arrives (the file replaces the old
    // one only when the answer is complete); any other answer is kept.
    auto writeFailed = std::make_shared<bool>(false);
    auto written = std::make_shared<qint64>(0);
    if (file) {
      QObject::connect(r, &QNetworkReply::readyRead, r, [r, f = file.get(), writeFailed, written] {
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299) return;
        const QByteArray chunk = r->readAll();
        if (f->write(chunk) != chunk.size()) *writeFailed = true;
        *written += chunk.size();
      });
    }

    auto cancelled = std::make_shared<bool>(false);
    // Links from outside to the reply: cut when the reply dies under this wait.
    QMetaObject::Connection tokenLink;
    QMetaObject::Connection ownerLink;
    if (request.cancelToken) {
      tokenLink = QObject::connect(request.cancelToken.data(), &CancelToken::cancelledChanged, r, [cancelled, r] {
        if (r->isFinished()) return;
        *cancelled = true;
        r->abort();
      });
    }
    if (owner) {
      if (!ownerAlive) {
        r->abort();
        throw RequestError(RequestError::Kind::cancelled, request, QStringLiteral("the client was destroyed"));
      }
      ownerLink = QObject::connect(owner, &QObject::destroyed, r, [cancelled, r] {
        if (r->isFinished()) return;
        *cancelled = true;
        r->abort();
      });
    }
    if (request.onSendProgress) {
      QObject::connect(r, &QNetworkReply::uploadProgress, r, request.onSendProgress);
    }
    if (request.onReceiveProgress) {
      QObject::connect(r, &QNetworkReply::downloadProgress, r, request.onReceiveProgress);
    }

    bool replyAlive = true;
    if (!r->isFinished()) replyAlive = co_await nextSignal(r, &QNetworkReply::finished);
    watch->finish();
    if (!replyAlive) {
      // The network manager was destroyed and took the reply with it. The
      // reply is still inside its destruction: nothing may reach it any more.
      QObject::disconnect(tokenLink);
      QObject::disconnect(ownerLink);
      (void)reply.release();
      throw RequestError(RequestError::Kind::cancelled, request, QStringLiteral("the connection was shut down"));
    }

    if (watch->problem() == ReplyWatch::Problem::timeout) {
      throw RequestError(RequestError::Kind::timeout, request, watch->message());
    }
    if (*cancelled) throw RequestError(RequestError::Kind::cancelled, request, r->errorString());
    if (watch->problem() == ReplyWatch::Problem::tooLarge) {
      throw RequestError(RequestError::Kind::other, request, watch->message());
    }
    const QVariant statusAttribute = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid()) throw RequestError(kindOf(r->error(), false), request, r->errorString());
    const int status = statusAttribute.toInt();

    if (status >= 300 && status <= 399 && status != 304 && r->hasRawHeader("Location")) {
      if (redirects >= kMaxRedirects) {
        throw RequestError(RequestError::Kind::other, request, QStringLiteral("too many redirects"));
      }
      const QUrl next = url.resolved(QUrl::fromEncoded(r->rawHeader("Location")));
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

    // The headers came, but the body broke off: no answer, whatever the status.
    if (isTransferError(r->error())) {
      throw RequestError(kindOf(r->error(), false), request,
                         QStringLiteral("the answer broke off: ") + r->errorString());
    }

    HttpReply result;
    result.status = status;
    result.headers = r->rawHeaderPairs();
    const bool toFile = file && status >= 200 && status <= 299;
    QByteArray bytes = r->readAll();
    qint64 receivedBytes = bytes.size();
    if (toFile) {
      if (!bytes.isEmpty() && file->write(bytes) != bytes.size()) *writeFailed = true;
      receivedBytes = *written + bytes.size();
    }
    // Bytes short of the announced length (a connection closed early that
    // the network layer took for the end of the answer).
    const QVariant announced = r->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && !r->hasRawHeader("Content-Encoding") && method != "HEAD" && status != 204 &&
        status != 304 && receivedBytes < announced.toLongLong()) {
      throw RequestError(RequestError::Kind::connection, request,
                         QStringLiteral("the answer broke off after %1 of %2 bytes")
                             .arg(receivedBytes)
                             .arg(announced.toLongLong()));
    }
    if (toFile) {
      if (*writeFailed || !file->commit()) {
        throw RequestError(RequestError::Kind::other, request,
                           QStringLiteral("cannot write ") + request.savePath);
      }
    } else {
      QJsonValue decoded = co_await decodeBodyAway(bytes);
      result.data = std::move(decoded);
      result.body = std::move(bytes);
    }
    result.request = std::move(request);
    result.finalUrl = url;
    co_return result;
  }
}

}  // namespace quorvel::core
