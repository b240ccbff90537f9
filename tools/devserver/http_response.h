#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>

#include <utility>

namespace quorvel::devserver {

// One answer of the local backend: status, headers and body. Content-Length
// and Connection are added when the answer is written.
class HttpResponse {
 public:
  using Header = std::pair<QByteArray, QByteArray>;

  int status = 200;
  QList<Header> headers;
  QByteArray body;

  // A JSON body (object or array) with its content type.
  static HttpResponse json(const QJsonValue& value, int status = 200);
  // A body of raw bytes with the given content type.
  static HttpResponse bytes(QByteArray body, QByteArray contentType, int status = 200);
  // No body.
  static HttpResponse empty(int status = 204);

  // Sets a header, replacing any header of the same name (case-insensitive).
  HttpResponse& setHeader(QByteArray name, QByteArray value);
  HttpResponse withHeader(QByteArray name, QByteArray value) const;
  QByteArray header(QByteArrayView name) const;

  // The status line, headers and body as they go on the wire. The answer to a
  // HEAD request keeps its Content-Length but carries no body; 204 and 304
  // carry neither.
  QByteArray serialize(bool keepAlive, bool headRequest = false) const;

  static QByteArray reasonPhrase(int status);
};

}  // namespace quorvel::devserver
