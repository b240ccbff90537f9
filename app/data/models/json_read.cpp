#include "data/models/json_read.h"

#include "core/util/iso_date_time.h"

#include <cmath>

namespace quorvel::jsonread {

namespace {
[[noreturn]] void fail(const char* where, const char* key, const char* problem) {
  throw core::JsonError(QString::fromLatin1(where) + QLatin1Char('.') + QString::fromLatin1(key) +
                        QStringLiteral(": ") + QString::fromLatin1(problem));
}
bool missing(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }
QJsonValue member(const QJsonObject& json, const char* key) { return json.value(QLatin1String(key)); }
}  // namespace

QString requiredText(const QJsonValue& v, const char* key, const char* where) {
  if (missing(v)) fail(where, key, "is required");
  if (!v.isString()) fail(where, key, "expected a text");
  return v.toString();
}

QString text(const QJsonValue& v, const char* key, const char* where, const QString& fallback) {
  if (missing(v)) return fallback;
  if (!v.isString()) fail(where, key, "expected a text");
  return v.toString();
}

std::optional<QString> optionalText(const QJsonValue& v, const char* key, const char* where) {
  if (missing(v)) return std::nullopt;
  if (!v.isString()) fail(where, key, "expected a text");
  return v.toString();
}

std::optional<bool> optionalBool(const QJsonValue& v, const char* key, const char* where) {
  if (missing(v)) return std::nullopt;
  if (!v.isBool()) fail(where, key, "expected true or false");
  return v.toBool();
}

bool flag(const QJsonValue& v, const char* key, const char* where) {
  return optionalBool(v, key, where).value_or(false);
}

std::optional<qint64> optionalInteger(const QJsonValue& v, const char* key, const char* where) {
  if (missing(v)) return std::nullopt;
  if (!v.isDouble() || !std::isfinite(v.toDouble())) fail(where, key, "expected a number");
  const double whole = std::trunc(v.toDouble());
  if (whole < -9.0e15 || whole > 9.0e15) fail(where, key, "out of range");
  return static_cast<qint64>(whole);
}

qint64 integer(const QJsonValue& v, const char* key, const char* where, qint64 fallback) {
  return optionalInteger(v, key, where).value_or(fallback);
}

std::optional<QDateTime> optionalDateTime(const QJsonValue& v, const char* key, const char* where) {
  if (missing(v)) return std::nullopt;
  if (!v.isString()) fail(where, key, "expected an ISO 8601 date-time");
  const QDateTime value = core::parseIsoDateTime(v.toString());
  if (!value.isValid()) fail(where, key, "expected an ISO 8601 date-time");
  return value;
}

std::optional<QJsonObject> optionalObject(const QJsonValue& v, const char* key, const char* where) {
  if (missing(v)) return std::nullopt;
  if (!v.isObject()) fail(where, key, "expected an object");
  return v.toObject();
}

QString requiredText(const QJsonObject& json, const char* key, const char* where) {
  return requiredText(member(json, key), key, where);
}

QString text(const QJsonObject& json, const char* key, const char* where, const QString& fallback) {
  return text(member(json, key), key, where, fallback);
}

std::optional<QString> optionalText(const QJsonObject& json, const char* key, const char* where) {
  return optionalText(member(json, key), key, where);
}

std::optional<bool> optionalBool(const QJsonObject& json, const char* key, const char* where) {
  return optionalBool(member(json, key), key, where);
}

bool flag(const QJsonObject& json, const char* key, const char* where) { return flag(member(json, key), key, where); }

std::optional<qint64> optionalInteger(const QJsonObject& json, const char* key, const char* where) {
  return optionalInteger(member(json, key), key, where);
}

qint64 integer(const QJsonObject& json, const char* key, const char* where, qint64 fallback) {
  return integer(member(json, key), key, where, fallback);
}

std::optional<QDateTime> optionalDateTime(const QJsonObject& json, const char* key, const char* where) {
  return optionalDateTime(member(json, key), key, where);
}

std::optional<QJsonObject> optionalObject(const QJsonObject& json, const char* key, const char* where) {
  return optionalObject(member(json, key), key, where);
}

}  // namespace quorvel::jsonread
