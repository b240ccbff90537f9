/*
 * Matches paths against patterns by splitting both with the same splitPath() and comparing them
 * segment by segment, binding placeholders on the way.
 */
#include "devserver/route_pattern.h"

#include <QUrl>

namespace quorvel::devserver {

namespace {
QStringList splitPath(const QString& path) {
  // A trailing slash leaves an empty last part: "/a/" gives "a" and "", so its size differs from
  // that of "/a".
  QStringList parts = path.split(QLatin1Char('/'));
  if (!parts.isEmpty() && parts.first().isEmpty()) parts.removeFirst();
  return parts;
}

bool isPlaceholder(const QString& segment) {
  return segment.size() > 2 && segment.startsWith(QLatin1Char('<')) &&
         segment.endsWith(QLatin1Char('>'));
}
}  // namespace

RoutePattern::RoutePattern(const QString& pattern)
    : text_(pattern), segments_(splitPath(pattern)) {}

std::optional<QHash<QString, QString>> RoutePattern::match(const QString& path) const {
  const QStringList parts = splitPath(path);
  if (parts.size() != segments_.size()) return std::nullopt;
  QHash<QString, QString> params;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& expected = segments_.at(i);
    if (isPlaceholder(expected)) {
      if (parts.at(i).isEmpty()) return std::nullopt;
      // Decoding comes after the split, so "a%2Fb" binds as "a/b" and still counts as one segment.
      params.insert(expected.mid(1, expected.size() - 2),
                    QUrl::fromPercentEncoding(parts.at(i).toUtf8()));
    } else if (expected != parts.at(i)) {
      return std::nullopt;
    }
  }
  return params;
}

}  // namespace quorvel::devserver
