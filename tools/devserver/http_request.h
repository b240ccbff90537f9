#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <utility>

namespace quorvel::devserver {

// One HTTP request as the local backend received it. The same value is handed
// to route handlers and kept in the request log.
class HttpRequest {
 public:
  using Header = std::pair<QByteArray, QByteArray>;

  QByteArray method;           // upper case, e.g. "GET"
  QByteArray target;           // the request target as sent: path and query
  QString path;                // the path part of the target, still percent-encoded
  QUrlQuery query;             // the query part of the target
  QList<Header> headers;       // in the order received, names as sent
  QByteArray body;             // the decoded body (chunked bodies are joined)
  QHash<QString, QString> params;  // placeholders of the matched route, decoded

  // The first header of that name (case-insensitive), or an empty array.
  QByteArray header(QByteArrayView name) const;
  bool hasHeader(QByteArrayView name) const;

  // The path's segments, percent-decoded, without the leading empty one.
  QStringList segments() const;

  // A route placeholder's value (empty when the route has no such placeholder).
  QString param(const QString& name) const;

  // A query item's fully decoded value (empty when absent).
  QString queryItem(const QString& name) const;

  // The body parsed as JSON: undefined when it is not JSON.
  QJsonValue json() const;
  // The body as a JSON object: empty when it is not one.
  QJsonObject jsonObject() const;
};

}  // namespace quorvel::devserver
