/*
 * Reads values out of a received request on demand: headers by a scan that ignores case, segments
 * and query items decoded at the call, and the body parsed anew by each json() call.
 */
#include "devserver/http_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>

namespace quorvel::devserver {

QByteArray HttpRequest::header(QByteArrayView name) const {
  for (const Header& h : headers) {
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
  }
  return {};
}

bool HttpRequest::hasHeader(QByteArrayView name) const {
  for (const Header& h : headers) {
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

QStringList HttpRequest::segments() const {
  QStringList parts = path.split(QLatin1Char('/'));
  // "/a/b" splits into "", "a" and "b"; only the leading empty part goes, so a trailing slash
  // leaves an empty last segment.
  if (!parts.isEmpty() && parts.first().isEmpty()) parts.removeFirst();
  // Decoding follows the split, so a %2F within a segment becomes a slash without starting a new
  // segment.
  for (QString& part : parts) part = QUrl::fromPercentEncoding(part.toUtf8());
  return parts;
}

QString HttpRequest::param(const QString& name) const { return params.value(name); }

QString HttpRequest::queryItem(const QString& name) const {
  return query.queryItemValue(name, QUrl::FullyDecoded);
}

QJsonValue HttpRequest::json() const {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
  if (doc.isObject()) return doc.object();
  if (doc.isArray()) return doc.array();
  return QJsonValue(QJsonValue::Undefined);
}

QJsonObject HttpRequest::jsonObject() const { return json().toObject(); }

}  // namespace quorvel::devserver
