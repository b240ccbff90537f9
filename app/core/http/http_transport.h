#pragma once

#include "core/http/http_reply.h"

#include <QCoroTask>

class QNetworkAccessManager;
class QObject;

namespace quorvel::core {

// Sends one request and returns the server's answer, whatever its status.
// Follows at most five redirects; a redirect to another origin (scheme, host
// or port) goes on without the Authorization and Cookie headers, so a bearer
// token never leaves the server it belongs to. No answer at all (connection
// failure, time-out, cancellation) throws a RequestError, and so does an
// answer that breaks off before its announced length, or one kept in memory
// that exceeds the request's size limit. A request whose path holds a "." or
// ".." segment is refused before anything is sent.
class HttpTransport {
 public:
  static constexpr int kMaxRedirects = 5;

  // The request is aborted (a RequestError of kind `cancelled`) when `owner`
  // is destroyed first, and also when the network manager goes away with it.
  static QCoro::Task<HttpReply> send(QNetworkAccessManager* manager, HttpRequestOptions request,
                                     QObject* owner = nullptr);

  // Answers from this size on are decoded away from the calling thread.
  static constexpr qsizetype kDecodeAwayFrom = 256 * 1024;

  // The body decoded as JSON; null when empty; the text itself when it is not JSON.
  static QJsonValue decodeBody(const QByteArray& body);
  // The same; a large body is decoded on a pool thread while the caller's
  // event loop goes on.
  static QCoro::Task<QJsonValue> decodeBodyAway(QByteArray body);
};

}  // namespace quorvel::core
