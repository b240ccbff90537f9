#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel::devserver {

// A path pattern such as "/api/posts/<id>/likes": literal segments match
// themselves, a "<name>" segment matches any one non-empty segment and binds
// it (percent-decoded) under that name. A trailing slash is significant.
class RoutePattern {
 public:
  RoutePattern() = default;
  explicit RoutePattern(const QString& pattern);

  // The bound placeholders when the path matches, otherwise none.
  std::optional<QHash<QString, QString>> match(const QString& path) const;

  const QString& text() const { return text_; }

 private:
  QString text_;
  QStringList segments_;
};

}  // namespace quorvel::devserver
