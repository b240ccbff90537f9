#pragma once

#include "core/util/iso_date_time.h"
#include "core/value/value_ops.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace quorvel::core {

// A JSON answer that does not have the expected form. The message names the
// place, such as "PostModel.images[2].ratio: expected a number".
class JsonError : public std::runtime_error {
 public:
  explicit JsonError(const QString& message);
};

// Rules for one field's JSON that differ from the default. A class lists them
// as `static constexpr std::array jsonRules{core::JsonRule{.field = "id",
// .required = true}, ...};`, naming fields by their field name.
//
// Defaults: the key is the snake_case field name; an absent key keeps the
// field's default (its initializer, or none for std::optional); null gives
// none for std::optional and the default otherwise; a key of the wrong kind
// fails the read. std::optional<std::optional<T>> keeps absent (outer none),
// null (inner none) and a value apart, and writes absent as no key at all.
struct JsonRule {
  std::string_view field;
  std::string_view key{};  // the key, when it is not the snake_case name
  bool required = false;   // absent or null fails the read
  bool read = true;        // false: never read, keeps its default
  bool write = true;       // false: never written
  bool lenient = false;    // a value of the wrong kind reads as the default instead of failing
};

namespace detail {
// Where a JSON value sits inside the answer being read; only turned into text
// when a read fails.
struct JsonPath {
  const JsonPath* parent = nullptr;
  std::string_view key{};
  qsizetype index = -1;
  QString (*className)() = nullptr;

  QString text() const;
};

[[noreturn]] void throwJsonError(const JsonPath& path, const char* problem);

qint64 readJsonInteger(const QJsonValue& json, qint64 min, qint64 max, const JsonPath& path);
QDateTime readJsonDateTime(const QJsonValue& json, const JsonPath& path);
// The same reads over anything that answers as QJsonValue does (type(),
// toDouble(), toInteger(), toString()), such as a member read in place.
template <class Json>
qint64 readJsonIntegerOf(const Json& json, qint64 min, qint64 max, const JsonPath& path);
template <class Json>
QDateTime readJsonDateTimeOf(const Json& json, const JsonPath& path);
QJsonValue writeJsonDateTime(const QDateTime& value);
QJsonValue writeJsonReal(double value);
}  // namespace detail

template <class T>
void fromJsonValue(const QJsonValue& json, T& out, const detail::JsonPath& path);
template <class T>
QJsonValue toJsonValue(const T& value);
template <ValueClass T>
T readJson(const QJsonObject& object, const detail::JsonPath* parent = nullptr);
template <ValueClass T>
QJsonObject writeJson(const T& value);

namespace detail {
template <class T>
struct IsNestedOptional : std::false_type {};
template <class T>
struct IsNestedOptional<std::optional<std::optional<T>>> : std::true_type {};

template <class T, class F>
constexpr JsonRule jsonRuleFor() {
  if constexpr (requires { T::jsonRules; }) {
    for (const JsonRule& rule : T::jsonRules) {
      if (rule.field == F::name) return rule;
    }
  }
  return JsonRule{F::name};
}

template <class T>
constexpr bool jsonRulesNameFields() {
  if constexpr (requires { T::jsonRules; }) {
    for (const JsonRule& rule : T::jsonRules) {
      const bool known = std::apply([&](auto... fields) { return ((decltype(fields)::name == rule.field) || ...); },
                                    T::valueFields());
      if (!known) return false;
    }
  }
  return true;
}

template <class T, class F>
constexpr std::string_view jsonKeyFor() {
  constexpr JsonRule rule = jsonRuleFor<T, F>();
  return rule.key.empty() ? F::jsonKey : rule.key;
}

inline QLatin1StringView latin1(std::string_view text) { return {text.data(), qsizetype(text.size())}; }
}  // namespace detail

template <class T>
void fromJsonValue(const QJsonValue& json, T& out, const detail::JsonPath& path) {
  if constexpr (requires { ValueTraits<T>::fromJson(json, out); }) {
    // A type given its own JSON: returns false for a value of the wrong kind.
    if (!ValueTraits<T>::fromJson(json, out)) detail::throwJsonError(path, "unexpected value");
  } else if constexpr (ValueClass<T>) {
    if (!json.isObject()) detail::throwJsonError(path, "expected an object");
    out = readJson<T>(json.toObject(), &path);
  } else if constexpr (IsOptional<T>::value) {
    if (json.isNull() || json.isUndefined()) {
      if constexpr (IsOptional<typename T::value_type>::value) {
        out.emplace();  // present, and null
      } else {
        out.reset();
      }
      return;
    }
    typename T::value_type inner{};
    fromJsonValue(json, inner, path);
    out = std::move(inner);
  } else if constexpr (std::is_same_v<T, QString>) {
    if (!json.isString()) detail::throwJsonError(path, "expected a text");
    out = json.toString();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!json.isBool()) detail::throwJsonError(path, "expected true or false");
    out = json.toBool();
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(NamedEnum<T>, "name the enumeration with QUORVEL_ENUM_NAMES or Q_ENUM");
    if (!json.isString()) detail::throwJsonError(path, "expected a text");
    const auto value = enumFromName<T>(json.toString());
    if (!value) detail::throwJsonError(path, "unknown value");
    out = *value;
  } else if constexpr (std::is_integral_v<T>) {
    static_assert(sizeof(T) <= sizeof(qint64));
    constexpr qint64 max = std::in_range<qint64>(std::numeric_limits<T>::max())
                               ? qint64(std::numeric_limits<T>::max())
                               : std::numeric_limits<qint64>::max();
    out = static_cast<T>(detail::readJsonInteger(json, qint64(std::numeric_limits<T>::min()), max, path));
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!json.isDouble()) detail::throwJsonError(path, "expected a number");
    out = static_cast<T>(json.toDouble());
  } else if constexpr (std::is_same_v<T, QDateTime>) {
    out = detail::readJsonDateTime(json, path);
  } else if constexpr (std::is_same_v<T, QJsonValue>) {
    out = json;
  } else if constexpr (std::is_same_v<T, QJsonObject>) {
    if (!json.isObject()) detail::throwJsonError(path, "expected an object");
    out = json.toObject();
  } else if constexpr (std::is_same_v<T, QJsonArray>) {
    if (!json.isArray()) detail::throwJsonError(path, "expected an array");
    out = json.toArray();
  } else if constexpr (IsQList<T>::value || IsQSet<T>::value) {
    if (!json.isArray()) detail::throwJsonError(path, "expected an array");
    const QJsonArray array = json.toArray();
    T result;
    result.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
      const detail::JsonPath here{&path, {}, i};
      typename T::value_type element{};
      fromJsonValue(array.at(i), element, here);
      if constexpr (IsQList<T>::value) {
        result.append(std::move(element));
      } else {
        result.insert(std::move(element));
      }
    }
    out = std::move(result);
  } else if constexpr (IsQMapLike<T>::value) {
    static_assert(std::is_same_v<typename T::key_type, QString>, "JSON maps have text keys");
    if (!json.isObject()) detail::throwJsonError(path, "expected an object");
    const QJsonObject object = json.toObject();
    T result;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
      const QString key = it.key();
      const QByteArray keyBytes = key.toUtf8();
      const detail::JsonPath here{&path, {keyBytes.constData(), std::size_t(keyBytes.size())}};
      typename T::mapped_type element{};
      fromJsonValue(it.value(), element, here);
      result.insert(key, std::move(element));
    }
    out = std::move(result);
  } else {
    static_assert(alwaysFalse<T>, "this type of field has no JSON form");
  }
}

namespace detail {
template <class Json>
qint64 readJsonIntegerOf(const Json& json, qint64 min, qint64 max, const JsonPath& path) {
  if (json.type() != QJsonValue::Double) throwJsonError(path, "expected a number");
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

template <class Json>
QDateTime readJsonDateTimeOf(const Json& json, const JsonPath& path) {
  if (json.type() != QJsonValue::String) throwJsonError(path, "expected an ISO 8601 date-time");
  const QDateTime value = parseIsoDateTime(json.toString());
  if (!value.isValid()) throwJsonError(path, "expected an ISO 8601 date-time");
  return value;
}
}  // namespace detail

template <class T>
QJsonValue toJsonValue(const T& value) {
  if constexpr (requires { { ValueTraits<T>::toJson(value) } -> std::convertible_to<QJsonValue>; }) {
    return ValueTraits<T>::toJson(value);
  } else if constexpr (ValueClass<T>) {
    return writeJson(value);
  } else if constexpr (IsOptional<T>::value) {
    return value.has_value() ? toJsonValue(*value) : QJsonValue(QJsonValue::Null);
  } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool>) {
    return QJsonValue(value);
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(NamedEnum<T>, "name the enumeration with QUORVEL_ENUM_NAMES or Q_ENUM");
    const QString name = enumValueName(value);
    if (name.isEmpty()) return QJsonValue(qint64(static_cast<std::underlying_type_t<T>>(value)));
    return QJsonValue(name);
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(qint64)) {
      if (!std::in_range<qint64>(value)) return QJsonValue(double(value));
    }
    return QJsonValue(qint64(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    return detail::writeJsonReal(double(value));
  } else if constexpr (std::is_same_v<T, QDateTime>) {
    return detail::writeJsonDateTime(value);
  } else if constexpr (std::is_same_v<T, QJsonValue> || std::is_same_v<T, QJsonObject> ||
                       std::is_same_v<T, QJsonArray>) {
    return QJsonValue(value);
  } else if constexpr (IsQList<T>::value || IsQSet<T>::value) {
    QJsonArray array;
    for (const auto& element : value) array.append(toJsonValue(element));
    return array;
  } else if constexpr (IsQMapLike<T>::value) {
    static_assert(std::is_same_v<typename T::key_type, QString>, "JSON maps have text keys");
    QJsonObject object;
    for (auto it = value.cbegin(); it != value.cend(); ++it) object.insert(it.key(), toJsonValue(it.value()));
    return object;
  } else {
    static_assert(alwaysFalse<T>, "this type of field has no JSON form");
    return {};
  }
}

template <ValueClass T>
T readJson(const QJsonObject& object, const detail::JsonPath* parent) {
  static_assert(detail::jsonRulesNameFields<T>(), "a JSON rule names a field that the class does not have");
  const detail::JsonPath classPath{parent, {}, -1, parent ? nullptr : &valueName<T>};
  T result{};
  std::apply(
      [&](auto... fields) {
        (
            [&](auto field) {
              using F = decltype(field);
              constexpr JsonRule rule = detail::jsonRuleFor<T, F>();
              if constexpr (!F::isCallback && rule.read) {
                constexpr std::string_view key = detail::jsonKeyFor<T, F>();
                const detail::JsonPath here{&classPath, key};
                const auto it = object.constFind(detail::latin1(key));
                if (it == object.constEnd()) {
                  if (rule.required) detail::throwJsonError(here, "is required");
                  return;
                }
                const QJsonValue json = it.value();
                if (json.isNull()) {
                  if (rule.required) detail::throwJsonError(here, "is required, found null");
                  if constexpr (!IsOptional<typename F::Type>::value) return;  // keeps its default
                }
                typename F::Type read{};
                if constexpr (rule.lenient) {
                  try {
                    fromJsonValue(json, read, here);
                  } catch (const JsonError&) {
                    return;  // keeps its default
                  }
                } else {
                  fromJsonValue(json, read, here);
                }
                result.*(F::member) = typename F::FieldType(std::move(read));
              }
            }(fields),
            ...);
      },
      T::valueFields());
  return result;
}

template <ValueClass T>
QJsonObject writeJson(const T& value) {
  static_assert(detail::jsonRulesNameFields<T>(), "a JSON rule names a field that the class does not have");
  QJsonObject object;
  std::apply(
      [&](auto... fields) {
        (
            [&](auto field) {
              using F = decltype(field);
              constexpr JsonRule rule = detail::jsonRuleFor<T, F>();
              if constexpr (!F::isCallback && rule.write) {
                const auto& fieldValue = F::get(value);
                if constexpr (detail::IsNestedOptional<typename F::Type>::value) {
                  if (!fieldValue.has_value()) return;  // absent: no key
                }
                object.insert(detail::latin1(detail::jsonKeyFor<T, F>()), toJsonValue(fieldValue));
              }
            }(fields),
            ...);
      },
      T::valueFields());
  return object;
}

}  // namespace quorvel::core
