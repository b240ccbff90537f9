#pragma once

#include "core/http/cancel_token.h"
#include "core/http/multipart_body.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

namespace quorvel::core {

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

  // The full address: base URL, path and the encoded query.
  QUrl url() const;

  // The first header of that name (case-insensitive), or none.
  std::optional<QByteArray> header(QByteArrayView name) const;
  // Replaces every header of that name with one value.
  void setHeader(const QByteArray& name, const QByteArray& value);
  void removeHeader(QByteArrayView name);
};

// Encodes an id (or any text) as one path segment: "/", "?", "#", "%" and
// spaces cannot change the path they are placed into.
QString pathSegment(const QString& value);

}  // namespace quorvel::core
