/*
 * Holds the parts of JSON reading and writing that need no template parameter. The templates in
 * the header pass integers, date-times and reals through here, and a value that does not fit ends
 * in throwJsonError, which turns the chain of JsonPath nodes into the message of a JsonError.
 */
#include "core/value/value_json.h"

#include "core/util/iso_date_time.h"

#include <cmath>

namespace quorvel::core {

JsonError::JsonError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace detail {

// Recurses to the root first, so the outermost part comes first; an index of -1 adds nothing.
QString JsonPath::text() const {
  QString out = parent ? parent->text() : QString();
  if (className) out += className();
  if (!key.empty()) {
    if (!out.isEmpty()) out += QLatin1Char('.');
    out += QString::fromUtf8(key.data(), qsizetype(key.size()));
  }
  if (index >= 0) out += QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
  return out;
}

void throwJsonError(const JsonPath& path, const char* problem) {
  throw JsonError(path.text() + QLatin1StringView(": ") + QLatin1StringView(problem));
}

// Truncation comes before the range test: with max 255, 255.9 reads 255 and 256 fails.
qint64 readJsonInteger(const QJsonValue& json, qint64 min, qint64 max, const JsonPath& path) {
  return readJsonIntegerOf(json, min, max, path);
}

QDateTime readJsonDateTime(const QJsonValue& json, const JsonPath& path) { return readJsonDateTimeOf(json, path); }

QJsonValue writeJsonDateTime(const QDateTime& value) {
  // Read back, null leaves a plain field at its default but fails a required field or a list
  // element.
  if (!value.isValid()) return QJsonValue(QJsonValue::Null);
  return QJsonValue(value.toString(Qt::ISODateWithMs));
}

QJsonValue writeJsonReal(double value) {
  // JSON has no not-a-number or infinity.
  if (!std::isfinite(value)) return QJsonValue(QJsonValue::Null);
  return QJsonValue(value);
}

}  // namespace detail
}  // namespace quorvel::core
