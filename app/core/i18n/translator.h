#pragma once

#include "core/i18n/translations.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

namespace quorvel::core {

// Looks texts up by key in the current locale's translations, then in the
// fallback locale's, and fills in named arguments: "{x} days ago" with
// {x: 3} gives "3 days ago". A key found in neither gives the key itself.
class Translator {
 public:
  Translator() = default;
  Translator(Translations current, Translations fallback)
      : current_(std::move(current)), fallback_(std::move(fallback)) {}

  QString tr(const QString& key, const QVariantMap& args = {}) const;
  QString plural(const QString& key, qint64 count, const QVariantMap& args = {}) const;

  // True when the current locale itself holds the key.
  bool hasOwnText(const QString& key) const { return current_.contains(key); }

  // Replaces each "{name}" whose name is in `args` by the argument's text;
  // other braces stay as they are.
  static QString fillArguments(const QString& text, const QVariantMap& args);

 private:
  Translations current_;
  Translations fallback_;
};

}  // namespace quorvel::core
