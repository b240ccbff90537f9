/*
 * Finds a text in the current translations, then the fallback ones, then uses the key itself, and
 * fills in the named arguments last, whichever source the text came from.
 */
#include "core/i18n/translator.h"

namespace quorvel::core {

QString Translator::fillArguments(const QString& text, const QVariantMap& args) {
  if (args.isEmpty() || !text.contains(QLatin1Char('{'))) return text;
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('{')) {
      const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
      if (close > i) {
        const QString name = text.mid(i + 1, close - i - 1);
        const auto found = args.constFind(name);
        if (found != args.cend()) {
          // Scanning goes on after the closing brace, so braces inside an argument's text are not
          // filled in again.
          out += found->toString();
          i = close + 1;
          continue;
        }
      }
    }
    // An unmatched brace is copied alone, so a later one can still match: "{a {x}}" with x = 3
    // gives "{a 3}".
    out += c;
    ++i;
  }
  return out;
}

QString Translator::tr(const QString& key, const QVariantMap& args) const {
  std::optional<QString> text = current_.text(key);
  if (!text) text = fallback_.text(key);
  return fillArguments(text.value_or(key), args);
}

// The count only selects the form; to appear in the text it must also be in args.
QString Translator::plural(const QString& key, qint64 count, const QVariantMap& args) const {
  std::optional<QString> text = current_.plural(key, count);
  if (!text) text = fallback_.plural(key, count);
  return fillArguments(text.value_or(key), args);
}

}  // namespace quorvel::core
