#pragma once

#include "core/http/cancel_token.h"
#include "core/http/multipart_body.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace quorvel::core {

// How long one request may wait, measured on the project clock; zero means no
// limit. A passed deadline ends the request with a RequestError of kind
// `timeout`.
struct HttpDeadlines {
  // From the start until the connection shows: the request's body going
  // out or the answer beginning (a request without a body shows nothing
  // before its answer begins).
  std::chrono::milliseconds connect{0};
  // The longest silence once connected: every byte sent or received, in
  // either direction, starts it again. While a request body may still be
  // draining from the connection's buffers (sent, no answer begun), the
  // silence allowed grows with the bytes sent, as a link of 16 KB/s takes them.
  std::chrono::milliseconds idle{0};
  // From the start until the whole answer has arrived, however steadily it
  // trickles in.
  std::chrono::milliseconds answer{0};
};

// One request as the interceptors and the transport see it: the client's base
// URL and default headers are already merged in, so the request can be sent
// again as it stands, on any client.
struct HttpRequestOptions {
  using Header = std::pair<QByteArray, QByteArray>;
  using QueryItem = std::pair<QString, QString>;

  QByteArray method = "GET";
  QString baseUrl;                 // e.g. http://127.0.0.1:8765
  QString path;                    // e.g. /api/posts; ids in it already encoded (pathSegment)
  QList<QueryItem> query;          // raw values, encoded when the URL is built
  QList<Header> headers;           // names compared case-insensitively
  std::optional<QJsonValue> json;  // a JSON body
  QByteArray rawBody;              // a body of bytes (when json is none)
  std::optional<MultipartBody> multipart;
  QPointer<CancelToken> cancelToken;
  // Bytes sent and total bytes of the body.
  std::function<void(qint64, qint64)> onSendProgress;
  // Where a download is written (empty: the body is kept in memory).
  QString savePath;
  std::function<void(qint64, qint64)> onReceiveProgress;
  HttpDeadlines deadlines;
  // The largest answer kept in memory (a download to a file has no limit).
  qint64 maxAnswerBytes = kMaxAnswerBytes;

  static constexpr qint64 kMaxAnswerBytes = 16 * 1024 * 1024;

  // The full address: base URL, path and the encoded query.
  QUrl url() const;
  // True when the path has a "." or ".." segment (also percent-encoded), which
  // would move the request to another path.
  bool hasDotSegment() const;

  // The first header of that name (case-insensitive), or none.
  std::optional<QByteArray> header(QByteArrayView name) const;
  // Replaces every header of that name with one value.
  void setHeader(const QByteArray& name, const QByteArray& value);
  void removeHeader(QByteArrayView name);
};

// Encodes an id (or any text) as one path segment: "/", "?", "#", "%" and
// spaces cannot change the path they are placed into. The segments "." and
// ".." cannot be encoded (addresses treat "%2E" as "."): a request whose path
// holds one is refused before it is sent.
QString pathSegment(const QString& value);

// An id fit to stand as one path segment of an address as it is: letters,
// digits, "-", "_", "." and "~", at most 128 of them, and neither "." nor
// "..". Loaders that build addresses themselves refuse any other id before
// a request is made.
bool isSafePathSegment(const QString& value);

}  // namespace quorvel::core
