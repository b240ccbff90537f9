#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <stdexcept>

namespace quorvel::core {

// Failures of the configuration reader.
class DotEnvError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reader of a `.env` file: lines of KEY=VALUE, `#` comments, an optional
// leading `export`, single- or double-quoted values, and substitution of keys
// defined above with $KEY or ${KEY} (not inside single quotes).
class DotEnv {
 public:
  // Empties the reader, reads and parses the file, then marks it loaded.
  // Fails with a file-not-found or empty-file error; the reader then stays
  // not loaded.
  void load(const QString& path);
  // Parses text directly (tests and embedded configuration).
  void loadFromString(const QString& text);
  void clear();

  bool isLoaded() const { return loaded_; }

  // The value of a key, when present (also when empty). Fails when not loaded.
  std::optional<QString> value(const QString& key) const;
  const QHash<QString, QString>& values() const;

  static QHash<QString, QString> parse(const QString& text);

 private:
  QHash<QString, QString> values_;
  bool loaded_ = false;
};

}  // namespace quorvel::core
