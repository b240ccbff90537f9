/*
 * Flattens a JSON translation file into two tables, one of plain texts and one of plural forms,
 * both keyed by the full dotted path. fromFile reads the bytes and leaves the parsing to fromJson;
 * lookups then answer from the tables and return none for a miss, which lets the caller try
 * another locale.
 */
#include "core/i18n/translations.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <stdexcept>

namespace quorvel::core {

namespace {

const QSet<QString>& pluralForms() {
  static const QSet<QString> forms{QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two"),
                                   QStringLiteral("few"),  QStringLiteral("many"), QStringLiteral("other")};
  return forms;
}

// Tells plural forms from a nested group: every key must be a form name and every value a text.
// {"one": "a", "title": "b"} fails on "title" and is read as a group, giving "key.one" and
// "key.title".
bool isPluralObject(const QJsonObject& object) {
  if (object.isEmpty()) return false;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!pluralForms().contains(it.key()) || !it.value().isString()) return false;
  }
  return true;
}

}  // namespace

Translations Translations::fromJson(const QByteArray& json) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError) {
    throw std::runtime_error("translation file: " + error.errorString().toStdString());
  }
  if (!document.isObject()) throw std::runtime_error("translation file: not a JSON object");

  Translations result;
  // A std::function, because the lambda has to call itself for nested groups. The prefix carries
  // the path so far: {"a": {"b": "x"}} stores "x" under "a.b".
  std::function<void(const QJsonObject&, const QString&)> read = [&](const QJsonObject& object,
                                                                     const QString& prefix) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      const QString key = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
      if (it.value().isString()) {
        result.texts_.insert(key, it.value().toString());
      } else if (it.value().isObject()) {
        const QJsonObject inner = it.value().toObject();
        if (isPluralObject(inner)) {
          QHash<QString, QString> forms;
          for (auto form = inner.begin(); form != inner.end(); ++form) forms.insert(form.key(), form.value().toString());
          result.plurals_.insert(key, forms);
        } else {
          read(inner, key);
        }
      }
      // Other JSON values are not texts and are left out.
    }
  };
  read(document.object(), QString());
  return result;
}

Translations Translations::fromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return fromJson(file.readAll());
}

QStringList Translations::keys() const {
  QStringList keys = texts_.keys();
  keys += plurals_.keys();
  // QHash has no fixed order, so sorting is what makes the list the same from run to run.
  keys.sort();
  return keys;
}

std::optional<QString> Translations::text(const QString& key) const {
  const auto it = texts_.constFind(key);
  if (it == texts_.cend()) return std::nullopt;
  return *it;
}

std::optional<QString> Translations::plural(const QString& key, qint64 count) const {
  const auto it = plurals_.constFind(key);
  // A key without plural forms falls back to its plain text, which may also be missing.
  if (it == plurals_.cend()) return text(key);
  const QHash<QString, QString>& forms = *it;
  auto pick = [&](const char* form) -> std::optional<QString> {
    const auto found = forms.constFind(QLatin1String(form));
    if (found == forms.cend()) return std::nullopt;
    return *found;
  };
  std::optional<QString> chosen;
  if (count == 0) chosen = pick("zero");
  if (!chosen && count == 1) chosen = pick("one");
  if (!chosen && count == 2) chosen = pick("two");
  // Reached by counts without a special form and by 0, 1 or 2 when theirs is left out: with only
  // "one" and "other", 0 and 5 both end at "other".
  if (!chosen) chosen = pick("many");
  if (!chosen) chosen = pick("other");
  // Last resort for a key that gives only "one". If this fails too, the result is none: a key with
  // only "two" has no text for 5.
  if (!chosen) chosen = pick("one");
  return chosen;
}

}  // namespace quorvel::core
