#include "core/value/value_json.h"

#include "core/util/iso_date_time.h"

#include <cmath>

namespace quorvel::core {

JsonError::JsonError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace detail {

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

qint64 readJsonInteger(const QJsonValue& json, qint64 min, qint64 max, const JsonPath& path) {
  if (!json.isDouble()) throwJsonError(path, "expected a number");
  const double real = json.toDouble();
  if (!std::isfinite(real)) throwJsonError(path, "expected a number");
  // Any JSON number, truncated: 2.0 and 2.7 read 2.
  const double whole = std::trunc(real);
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0) throwJsonError(path, "out of range");
  // An integer held exactly by the JSON value keeps all its digits.
  const qint64 value = whole == real ? json.toInteger(qint64(whole)) : qint64(whole);
  if (value < min || value > max) throwJsonError(path, "out of range");
  return value;
}

QDateTime readJsonDateTime(const QJsonValue& json, const JsonPath& path) {
  if (!json.isString()) throwJsonError(path, "expected an ISO 8601 date-time");
  const QDateTime value = parseIsoDateTime(json.toString());
  if (!value.isValid()) throwJsonError(path, "expected an ISO 8601 date-time");
  return value;
}

QJsonValue writeJsonDateTime(const QDateTime& value) {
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
