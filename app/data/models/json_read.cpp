/*
 * Turns JSON members into typed values, or throws core::JsonError naming the model and key. The
 * logic of each kind of read sits once, in a template that needs only type() and the matching
 * conversion from its argument. The public overloads for QJsonValue and for Member call these
 * templates, while those for QJsonObject look the key up first and hand the resulting QJsonValue
 * on. Nothing is kept between calls, so a model may read its keys in any order.
 */
#include "data/models/json_read.h"

#include "core/util/iso_date_time.h"

#include <cmath>

namespace quorvel::jsonread {

namespace {
// Builds texts such as "MessageModel.sender: is required". It never returns, so a reader can go on
// after a failed check as if the check had passed.
[[noreturn]] void fail(const char* where, const char* key, const char* problem) {
  throw core::JsonError(QString::fromLatin1(where) + QLatin1Char('.') + QString::fromLatin1(key) +
                        QStringLiteral(": ") + QString::fromLatin1(problem));
}
// An absent key gives Undefined rather than Null, and both then go through missing().
QJsonValue member(const QJsonObject& json, const char* key) { return json.value(QLatin1String(key)); }
// Treats an absent key and an explicit null alike, which is why the optional readers cannot tell
// their caller which of the two it was.
bool missing(QJsonValue::Type type) { return type == QJsonValue::Undefined || type == QJsonValue::Null; }

// The readers over a QJsonValue and over a member read in place: both answer
// type(), and each reader asks it once.
template <class V>
QString requiredTextOf(const V& v, const char* key, const char* where) {
  const QJsonValue::Type type = v.type();
  // Tested before the kind, so that an absent member is reported as required and not as a wrong
  // kind.
  if (missing(type)) fail(where, key, "is required");
  if (type != QJsonValue::String) fail(where, key, "expected a text");
  return v.toString();
}

template <class V>
QString textOf(const V& v, const char* key, const char* where, const QString& fallback) {
  const QJsonValue::Type type = v.type();
  // The fallback stands in only for absent or null; a text that is present but empty is returned
  // as it is.
  if (missing(type)) return fallback;
  if (type != QJsonValue::String) fail(where, key, "expected a text");
  return v.toString();
}

template <class V>
std::optional<QString> optionalTextOf(const V& v, const char* key, const char* where) {
  const QJsonValue::Type type = v.type();
  if (missing(type)) return std::nullopt;
  // A wrong kind throws instead of giving none, so none always means absent or null.
  if (type != QJsonValue::String) fail(where, key, "expected a text");
  return v.toString();
}

template <class V>
std::optional<bool> optionalBoolOf(const V& v, const char* key, const char* where) {
  const QJsonValue::Type type = v.type();
  if (missing(type)) return std::nullopt;
  // Numbers and texts are not converted: 1 or "true" fails here.
  if (type != QJsonValue::Bool) fail(where, key, "expected true or false");
  return v.toBool();
}

// Reads through double and drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2.
template <class V>
std::optional<qint64> optionalIntegerOf(const V& v, const char* key, const char* where) {
  const QJsonValue::Type type = v.type();
  if (missing(type)) return std::nullopt;
  if (type != QJsonValue::Double) fail(where, key, "expected a number");
  const double real = v.toDouble();
  // Must come before the range test: NaN compares false with both bounds and would otherwise reach
  // the cast.
  if (!std::isfinite(real)) fail(where, key, "expected a number");
  const double whole = std::trunc(real);
  // Up to 9.0e15, just under 2^53 (about 9.007e15), a double holds every whole number exactly. The
  // bound also keeps the cast below within qint64, where an out-of-range value would be undefined
  // behaviour.
  if (whole < -9.0e15 || whole > 9.0e15) fail(where, key, "out of range");
  return static_cast<qint64>(whole);
}

template <class V>
std::optional<QDateTime> optionalDateTimeOf(const V& v, const char* key, const char* where) {
  const QJsonValue::Type type = v.type();
  if (missing(type)) return std::nullopt;
  if (type != QJsonValue::String) fail(where, key, "expected an ISO 8601 date-time");
  const QDateTime value = core::parseIsoDateTime(v.toString());
  // A text that does not parse gets the same message as a member of the wrong kind, so the error
  // alone does not tell them apart.
  if (!value.isValid()) fail(where, key, "expected an ISO 8601 date-time");
  return value;
}

template <class V>
std::optional<QJsonObject> optionalObjectOf(const V& v, const char* key, const char* where) {
  const QJsonValue::Type type = v.type();
  if (missing(type)) return std::nullopt;
  // An array fails here too; only the kind is checked, and the object's own members are left to
  // the caller.
  if (type != QJsonValue::Object) fail(where, key, "expected an object");
  return v.toObject();
}

}  // namespace

QString requiredText(const QJsonValue& v, const char* key, const char* where) { return requiredTextOf(v, key, where); }

QString text(const QJsonValue& v, const char* key, const char* where, const QString& fallback) {
  return textOf(v, key, where, fallback);
}

std::optional<QString> optionalText(const QJsonValue& v, const char* key, const char* where) {
  return optionalTextOf(v, key, where);
}

std::optional<bool> optionalBool(const QJsonValue& v, const char* key, const char* where) {
  return optionalBoolOf(v, key, where);
}

// Absent and null both read as false, but a member of another kind still throws.
bool flag(const QJsonValue& v, const char* key, const char* where) {
  return optionalBoolOf(v, key, where).value_or(false);
}

std::optional<qint64> optionalInteger(const QJsonValue& v, const char* key, const char* where) {
  return optionalIntegerOf(v, key, where);
}

// The fallback replaces only an absent or null member; a wrong kind or a number out of range
// throws whatever the fallback is.
qint64 integer(const QJsonValue& v, const char* key, const char* where, qint64 fallback) {
  return optionalIntegerOf(v, key, where).value_or(fallback);
}

std::optional<QDateTime> optionalDateTime(const QJsonValue& v, const char* key, const char* where) {
  return optionalDateTimeOf(v, key, where);
}

std::optional<QJsonObject> optionalObject(const QJsonValue& v, const char* key, const char* where) {
  return optionalObjectOf(v, key, where);
}

// Member converts implicitly to QJsonValue, so without these overloads the calls would still
// compile but would copy each value out first.
QString requiredText(const Member& v, const char* key, const char* where) { return requiredTextOf(v, key, where); }

QString text(const Member& v, const char* key, const char* where, const QString& fallback) {
  return textOf(v, key, where, fallback);
}

std::optional<QString> optionalText(const Member& v, const char* key, const char* where) {
  return optionalTextOf(v, key, where);
}

std::optional<bool> optionalBool(const Member& v, const char* key, const char* where) {
  return optionalBoolOf(v, key, where);
}

bool flag(const Member& v, const char* key, const char* where) {
  return optionalBoolOf(v, key, where).value_or(false);
}

std::optional<qint64> optionalInteger(const Member& v, const char* key, const char* where) {
  return optionalIntegerOf(v, key, where);
}

qint64 integer(const Member& v, const char* key, const char* where, qint64 fallback) {
  return optionalIntegerOf(v, key, where).value_or(fallback);
}

std::optional<QDateTime> optionalDateTime(const Member& v, const char* key, const char* where) {
  return optionalDateTimeOf(v, key, where);
}

std::optional<QJsonObject> optionalObject(const Member& v, const char* key, const char* where) {
  return optionalObjectOf(v, key, where);
}

// From here on the key does two jobs: it finds the member and names it in the error.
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
