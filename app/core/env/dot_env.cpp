/*
 * Turns the text of a .env file into a map of keys and values and hands them out once loaded.
 * Parsing goes from the top down and expands each value against the map built so far, so a
 * reference to a key defined further down finds nothing. Both ways of loading clear the old values
 * first and set the loaded flag last; until then, asking for values throws.
 */
#include "core/env/dot_env.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace quorvel::core {

namespace {

// Letters and digits count as Unicode defines them, and a key may start with a digit.
bool isKeyChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Replaces $KEY and ${KEY} with the values known so far; "\$" stays a dollar.
QString substitute(const QString& text, const QHash<QString, QString>& known) {
  // An unknown key becomes empty text, and inserted values are not scanned again. With A=1 and no
  // B, "x$A-${B}" gives "x1-".
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('$')) {
      out += QLatin1Char('$');
      ++i;
      continue;
    }
    if (c != QLatin1Char('$') || i + 1 >= text.size()) {
      out += c;
      continue;
    }
    if (text.at(i + 1) == QLatin1Char('{')) {
      const qsizetype end = text.indexOf(QLatin1Char('}'), i + 2);
      // Without a closing brace the dollar is kept as plain text.
      if (end < 0) {
        out += c;
        continue;
      }
      out += known.value(text.mid(i + 2, end - i - 2));
      i = end;
      continue;
    }
    qsizetype j = i + 1;
    while (j < text.size() && isKeyChar(text.at(j))) ++j;
    if (j == i + 1) {
      out += c;
      continue;
    }
    out += known.value(text.mid(i + 1, j - i - 1));
    // The loop's ++i then lands on j, the first character after the key.
    i = j - 1;
  }
  return out;
}

QString unescapeDoubleQuoted(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\\') && i + 1 < text.size()) {
      const QChar n = text.at(i + 1);
      if (n == QLatin1Char('n')) { out += QLatin1Char('\n'); ++i; continue; }
      if (n == QLatin1Char('"') || n == QLatin1Char('\\')) { out += n; ++i; continue; }
    }
    // Other escapes keep their backslash, so "\$" reaches substitute(), which makes it a plain
    // dollar.
    out += c;
  }
  return out;
}

}  // namespace

QHash<QString, QString> DotEnv::parse(const QString& text) {
  QHash<QString, QString> values;
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
  for (QString line : lines) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1String("export "))) line = line.mid(7).trimmed();
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Lines with no "=" or nothing before it are skipped without an error. The first "=" splits,
    // so A=b=c gives A the value "b=c".
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    if (key.isEmpty() || !std::all_of(key.begin(), key.end(), isKeyChar)) continue;
    QString raw = line.mid(eq + 1).trimmed();
    QString value;
    const QChar quote = raw.isEmpty() ? QChar() : raw.at(0);
    if ((quote == QLatin1Char('\'') || quote == QLatin1Char('"'))) {
      // The value ends at the matching quote; anything after it is ignored.
      qsizetype end = -1;
      for (qsizetype i = 1; i < raw.size(); ++i) {
        // Inside double quotes a backslash hides the next character, so \" does not end the value;
        // in single quotes it is an ordinary character.
        if (raw.at(i) == QLatin1Char('\\') && quote == QLatin1Char('"')) { ++i; continue; }
        if (raw.at(i) == quote) { end = i; break; }
      }
      if (end < 0) {
        value = substitute(raw, values);  // unbalanced quote: taken as written
      } else if (quote == QLatin1Char('\'')) {
        // end is the index of the closing quote: 'ab' has end 3, and 3 - 1 = 2 characters are
        // taken.
        value = raw.mid(1, end - 1);
      } else {
        value = substitute(unescapeDoubleQuoted(raw.mid(1, end - 1)), values);
      }
    } else {
      // A "#" with no space before it belongs to the value, as in a#b.
      const qsizetype comment = raw.indexOf(QLatin1String(" #"));
      if (comment >= 0) raw = raw.left(comment).trimmed();
      value = substitute(raw, values);
    }
    // A repeated key takes its last value, which the lines below it then see.
    values.insert(key, value);
  }
  return values;
}

void DotEnv::clear() {
  values_.clear();
  loaded_ = false;
}

void DotEnv::load(const QString& path) {
  clear();
  QFile file(path);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
    throw DotEnvError("FileNotFoundError: the configuration file " + path.toStdString() +
                      " was not found");
  }
  const QString text = QString::fromUtf8(file.readAll());
  // Whitespace alone counts as empty, but a file of comments loads with no values.
  if (text.trimmed().isEmpty()) {
    throw DotEnvError("EmptyEnvFileError: the configuration file " + path.toStdString() +
                      " is empty");
  }
  values_ = parse(text);
  loaded_ = true;
}

void DotEnv::loadFromString(const QString& text) {
  clear();
  values_ = parse(text);
  loaded_ = true;
}

std::optional<QString> DotEnv::value(const QString& key) const {
  if (!loaded_) throw DotEnvError("NotInitializedError: the configuration was not loaded");
  const auto it = values_.constFind(key);
  if (it == values_.constEnd()) return std::nullopt;
  return *it;
}

const QHash<QString, QString>& DotEnv::values() const {
  if (!loaded_) throw DotEnvError("NotInitializedError: the configuration was not loaded");
  return values_;
}

}  // namespace quorvel::core
