/*
 * Builds the address of a request from its parts and keeps its header list. The path enters the
 * address as written, while query keys and values are encoded here, so ids must be encoded or
 * checked before they become part of the path. The transport calls hasDotSegment() before url()
 * and refuses the request when it returns true.
 */
#include "core/http/http_request_options.h"

#include <QStringList>

#include <algorithm>

namespace quorvel::core {

namespace {
// Unreserved characters of RFC 3986 stay; everything else is percent-encoded.
QByteArray encodeComponent(const QString& value) { return QUrl::toPercentEncoding(value); }
}  // namespace

QUrl HttpRequestOptions::url() const {
  QByteArray text = baseUrl.toUtf8();
  while (text.endsWith('/')) text.chop(1);
  QByteArray encodedPath = path.toUtf8();
  if (!encodedPath.isEmpty() && !encodedPath.startsWith('/')) text += '/';
  text += encodedPath;
  if (!query.isEmpty()) {
    QByteArray encodedQuery;
    for (const auto& [key, value] : query) {
      if (!encodedQuery.isEmpty()) encodedQuery += '&';
      encodedQuery += encodeComponent(key) + '=' + encodeComponent(value);
    }
    // A path may already carry a query: "/a?x=1" with the item y=2 ends as "/a?x=1&y=2".
    text += (text.contains('?') ? '&' : '?') + encodedQuery;
  }
  return QUrl::fromEncoded(text, QUrl::StrictMode);
}

bool HttpRequestOptions::hasDotSegment() const {
  QString decoded = path;
  const qsizetype end = decoded.indexOf(QLatin1Char('?'));
  // Dots after the "?" cannot move the request, so only the part before it is tested.
  if (end >= 0) decoded.truncate(end);
  // Decoding before the split makes ".%2E" count as "..".
  decoded.replace(QLatin1String("%2e"), QLatin1String("."), Qt::CaseInsensitive);
  const QStringList segments = decoded.split(QLatin1Char('/'));
  return std::any_of(segments.cbegin(), segments.cend(), [](const QString& segment) {
    return segment == QLatin1String(".") || segment == QLatin1String("..");
  });
}

std::optional<QByteArray> HttpRequestOptions::header(QByteArrayView name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return std::nullopt;
}

void HttpRequestOptions::setHeader(const QByteArray& name, const QByteArray& value) {
  // header() returns the first match, so an old value left in the list would win over the appended
  // one.
  removeHeader(name);
  headers.append({name, value});
}

void HttpRequestOptions::removeHeader(QByteArrayView name) {
  headers.removeIf([&](const Header& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QString pathSegment(const QString& value) { return QString::fromLatin1(encodeComponent(value)); }

bool isSafePathSegment(const QString& value) {
  if (value.isEmpty() || value.size() > 128 || value == QLatin1String(".") || value == QLatin1String("..")) {
    return false;
  }
  // Codes are compared directly, so a letter outside ASCII, such as "é", is refused.
  for (const QChar c : value) {
    const char16_t u = c.unicode();
    const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
                         u == '_' || u == '.' || u == '~';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace quorvel::core
