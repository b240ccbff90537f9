#pragma once

#include "core/value/value.h"

#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quorvel::jsonread {

// Small readers for the hand-written model readers. `where` names the model
// and key in the error, as the generic reader does.

// A required text: absent, null or not a text fails.
QString requiredText(const QJsonObject& json, const char* key, const char* where);
// A text, or the fallback when absent or null; another kind fails.
QString text(const QJsonObject& json, const char* key, const char* where, const QString& fallback = {});
// A text or none when absent or null; another kind fails.
std::optional<QString> optionalText(const QJsonObject& json, const char* key, const char* where);
// true, false or none.
std::optional<bool> optionalBool(const QJsonObject& json, const char* key, const char* where);
bool flag(const QJsonObject& json, const char* key, const char* where);
// Any JSON number, truncated; the fallback when absent or null.
qint64 integer(const QJsonObject& json, const char* key, const char* where, qint64 fallback = 0);
std::optional<qint64> optionalInteger(const QJsonObject& json, const char* key, const char* where);
// ISO 8601; none when absent or null; a text that is not a date-time fails.
std::optional<QDateTime> optionalDateTime(const QJsonObject& json, const char* key, const char* where);
// A nested object read only when present and not null; another kind fails.
std::optional<QJsonObject> optionalObject(const QJsonObject& json, const char* key, const char* where);

// The same readers over a value already taken from its object (Undefined when
// the key is absent); `key` only names it in the error.
QString requiredText(const QJsonValue& v, const char* key, const char* where);
QString text(const QJsonValue& v, const char* key, const char* where, const QString& fallback = {});
std::optional<QString> optionalText(const QJsonValue& v, const char* key, const char* where);
std::optional<bool> optionalBool(const QJsonValue& v, const char* key, const char* where);
bool flag(const QJsonValue& v, const char* key, const char* where);
qint64 integer(const QJsonValue& v, const char* key, const char* where, qint64 fallback = 0);
std::optional<qint64> optionalInteger(const QJsonValue& v, const char* key, const char* where);
std::optional<QDateTime> optionalDateTime(const QJsonValue& v, const char* key, const char* where);
std::optional<QJsonObject> optionalObject(const QJsonValue& v, const char* key, const char* where);

// One member of an object found by ObjectMembers, read in place: its kind,
// text, number and truth are read where the object holds them rather than
// from a QJsonValue copied out for each member. It answers as the member's
// QJsonValue would, Undefined when the object has none. The object must
// outlive it.
class Member {
 public:
  Member() = default;
  explicit Member(QJsonObject::const_iterator at) : at_(at), type_(at.value().type()) {}

  QJsonValue::Type type() const { return type_; }
  bool isUndefined() const { return type_ == QJsonValue::Undefined; }
  bool isNull() const { return type_ == QJsonValue::Null; }
  bool isBool() const { return type_ == QJsonValue::Bool; }
  bool isDouble() const { return type_ == QJsonValue::Double; }
  bool isString() const { return type_ == QJsonValue::String; }
  bool isArray() const { return type_ == QJsonValue::Array; }
  bool isObject() const { return type_ == QJsonValue::Object; }

  bool toBool() const { return present() && at_.value().toBool(); }
  double toDouble() const { return present() ? at_.value().toDouble() : 0.0; }
  qint64 toInteger(qint64 fallback = 0) const { return present() ? at_.value().toInteger(fallback) : fallback; }
  QString toString() const { return present() ? at_.value().toString() : QString(); }
  QJsonObject toObject() const { return present() ? at_.value().toObject() : QJsonObject(); }
  QJsonArray toArray() const { return present() ? at_.value().toArray() : QJsonArray(); }
  QJsonValue json() const { return present() ? QJsonValue(at_.value()) : QJsonValue(QJsonValue::Undefined); }
  operator QJsonValue() const { return json(); }  // NOLINT(google-explicit-constructor)

 private:
  bool present() const { return type_ != QJsonValue::Undefined; }

  QJsonObject::const_iterator at_;
  QJsonValue::Type type_ = QJsonValue::Undefined;
};

QString requiredText(const Member& v, const char* key, const char* where);
QString text(const Member& v, const char* key, const char* where, const QString& fallback = {});
std::optional<QString> optionalText(const Member& v, const char* key, const char* where);
std::optional<bool> optionalBool(const Member& v, const char* key, const char* where);
bool flag(const Member& v, const char* key, const char* where);
qint64 integer(const Member& v, const char* key, const char* where, qint64 fallback = 0);
std::optional<qint64> optionalInteger(const Member& v, const char* key, const char* where);
std::optional<QDateTime> optionalDateTime(const Member& v, const char* key, const char* where);
std::optional<QJsonObject> optionalObject(const Member& v, const char* key, const char* where);

// The keys a reader wants (key i for field or member i; an empty key for one
// never read), kept as the values an object's keys compare with in place, so
// that finding them builds no text.
template <std::size_t N>
class ObjectKeys {
 public:
  explicit ObjectKeys(const std::array<std::string_view, N>& keys) {
    for (std::size_t i = 0; i < N; ++i) {
      if (keys[i].empty()) continue;
      values_[i] = QCborValue(QLatin1StringView(keys[i].data(), qsizetype(keys[i].size())));
      order_[count_++] = i;
    }
    // Searched in the order an object keeps its keys.
    std::sort(order_.begin(), order_.begin() + count_,
              [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  }
  // How many keys are wanted (fields never read have an empty key and are not).
  std::size_t count() const { return count_; }
  // The index of the n-th wanted key in sorted order, and its value.
  std::size_t index(std::size_t n) const { return order_[n]; }
  const QCborValue& value(std::size_t i) const { return values_[i]; }

 private:
  std::array<QCborValue, N> values_;
  std::array<std::size_t, N> order_{};
  std::size_t count_ = 0;
};

// The members a reader wants from an object, found in one pass over the
// object's members rather than one search of the object per key: value(i) is
// the member named by key i, Undefined when the object has none. Keys are
// searched in the order an object keeps them, so each is usually found at the
// first try.
template <std::size_t N>
class ObjectMembers {
 public:
  ObjectMembers(const QJsonObject& json, const ObjectKeys<N>& keys) : json_(json) {
    positions_.fill(-1);
    // The same members seen as a CBOR map: its keys compare in place.
    const QCborMap map = QCborMap::fromJsonObject(json);
    const std::size_t count = keys.count();
    std::size_t next = 0;
    qsizetype position = 0;
    for (auto member = map.constBegin(), end = map.constEnd(); member != end; ++member, ++position) {
      const QCborValue key = member.key();
      if (!key.isString()) continue;
      for (std::size_t n = 0; n < count; ++n) {
        const std::size_t at = next + n < count ? next + n : next + n - count;
        const std::size_t i = keys.index(at);
        if (key == keys.value(i)) {
          positions_[i] = position;
          next = at + 1;
          break;
        }
      }
    }
  }

  Member value(std::size_t i) const {
    return positions_[i] < 0 ? Member() : Member(json_.constBegin() + positions_[i]);
  }

 private:
  const QJsonObject& json_;
  std::array<qsizetype, N> positions_;
};

// T read from one member as core::fromJsonValue reads it from the member's
// QJsonValue: texts, truths, numbers and date-times straight from the
// object's storage, any other type through its QJsonValue.
template <class T>
void readMember(const Member& json, T& out, const core::detail::JsonPath& path) {
  if constexpr (requires { core::ValueTraits<T>::fromJson(std::declval<const QJsonValue&>(), out); }) {
    core::fromJsonValue(json.json(), out, path);
  } else if constexpr (core::IsOptional<T>::value && !core::detail::IsNestedOptional<T>::value) {
    const QJsonValue::Type type = json.type();
    if (type == QJsonValue::Null || type == QJsonValue::Undefined) {
      out.reset();
      return;
    }
    typename T::value_type inner{};
    readMember(json, inner, path);
    out = std::move(inner);
  } else if constexpr (std::is_same_v<T, QString>) {
    if (json.type() != QJsonValue::String) core::detail::throwJsonError(path, "expected a text");
    out = json.toString();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (json.type() != QJsonValue::Bool) core::detail::throwJsonError(path, "expected true or false");
    out = json.toBool();
  } else if constexpr (std::is_integral_v<T> && !std::is_enum_v<T>) {
    static_assert(sizeof(T) <= sizeof(qint64));
    constexpr qint64 max = std::in_range<qint64>(std::numeric_limits<T>::max())
                               ? qint64(std::numeric_limits<T>::max())
                               : std::numeric_limits<qint64>::max();
    out = static_cast<T>(core::detail::readJsonIntegerOf(json, qint64(std::numeric_limits<T>::min()), max, path));
  } else if constexpr (std::is_floating_point_v<T>) {
    if (json.type() != QJsonValue::Double) core::detail::throwJsonError(path, "expected a number");
    out = static_cast<T>(json.toDouble());
  } else if constexpr (std::is_same_v<T, QDateTime>) {
    out = core::detail::readJsonDateTimeOf(json, path);
  } else {
    core::fromJsonValue(json.json(), out, path);
  }
}

namespace detail {
// The JSON key of every field of a value class that its reader reads, in
// field order; an empty key for a field never read.
template <core::ValueClass T>
constexpr auto readKeys() {
  return std::apply(
      [](auto... fields) {
        return std::array<std::string_view, sizeof...(fields)>{[](auto field) -> std::string_view {
          using F = decltype(field);
          constexpr core::JsonRule rule = core::detail::jsonRuleFor<T, F>();
          if constexpr (F::isCallback || !rule.read) {
            return {};
          } else {
            return core::detail::jsonKeyFor<T, F>();
          }
        }(fields)...};
      },
      T::valueFields());
}
}  // namespace detail

// T::fromJson(object) for a value class read by the generic reader, with the
// object's members found in one pass: the same fields in the same order, the
// same defaults and the same errors.
template <core::ValueClass T>
T readValue(const QJsonObject& object) {
  static constexpr auto kNames = detail::readKeys<T>();
  static const ObjectKeys<kNames.size()> kKeys(kNames);
  const ObjectMembers<kNames.size()> members(object, kKeys);
  const core::detail::JsonPath classPath{nullptr, {}, -1, &core::valueName<T>};
  T result{};
  std::size_t index = 0;
  std::apply(
      [&](auto... fields) {
        (
            [&](auto field) {
              const std::size_t i = index++;
              using F = decltype(field);
              constexpr core::JsonRule rule = core::detail::jsonRuleFor<T, F>();
              if constexpr (!F::isCallback && rule.read) {
                const core::detail::JsonPath here{&classPath, kNames[i]};
                const Member json = members.value(i);
                const QJsonValue::Type type = json.type();
                if (type == QJsonValue::Undefined) {
                  if (rule.required) core::detail::throwJsonError(here, "is required");
                  return;
                }
                if (type == QJsonValue::Null) {
                  if (rule.required) core::detail::throwJsonError(here, "is required, found null");
                  if constexpr (!core::IsOptional<typename F::Type>::value) return;  // keeps its default
                }
                typename F::Type read{};
                if constexpr (rule.lenient) {
                  try {
                    readMember(json, read, here);
                  } catch (const core::JsonError&) {
                    return;  // keeps its default
                  }
                } else {
                  readMember(json, read, here);
                }
                result.*(F::member) = typename F::FieldType(std::move(read));
              }
            }(fields),
            ...);
      },
      T::valueFields());
  return result;
}

}  // namespace quorvel::jsonread
