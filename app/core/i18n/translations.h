#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace quorvel::core {

// The texts of one locale, read from a JSON translation file: an object of
// keys whose values are texts, plural forms (an object with "zero", "one",
// "two", "few", "many" and "other" texts, any of them left out) or nested
// objects whose keys join their parent's with a full stop.
//
//   {"title": "Settings",
//    "daysAgo": {"one": "a day ago", "many": "{x} days ago"}}
class Translations {
 public:
  Translations() = default;

  // Fails with std::runtime_error when the text is not a JSON object.
  static Translations fromJson(const QByteArray& json);
  // Reads a file; a missing or broken file fails with std::runtime_error.
  static Translations fromFile(const QString& path);

  bool isEmpty() const { return texts_.isEmpty() && plurals_.isEmpty(); }
  bool contains(const QString& key) const { return texts_.contains(key) || plurals_.contains(key); }
  qsizetype size() const { return texts_.size() + plurals_.size(); }
  QStringList keys() const;

  // The text of a key; none when the key is missing or holds plural forms only.
  std::optional<QString> text(const QString& key) const;
  // The plural form of a key for a count: "zero" for 0, "one" for 1, "two"
  // for 2 when given, else "many", else "other" (and "one" when that is all
  // there is). A key holding a plain text gives that text for any count.
  std::optional<QString> plural(const QString& key, qint64 count) const;

 private:
  QHash<QString, QString> texts_;
  QHash<QString, QHash<QString, QString>> plurals_;
};

}  // namespace quorvel::core
