#pragma once

#include "core/value/enum_names.h"
#include "core/value/field_desc.h"
#include "core/value/shared_value.h"
#include "core/value/value_policy.h"

#include <QByteArray>
#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSet>
#include <QString>

#include <concepts>
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace quorvel::core {

// ---------------------------------------------------------------------------
// Kinds of field values.

template <class T>
concept ValueClass = requires {
  T::valueFields();
  typename T::ValuePolicy;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
// A shared value reads as an optional one.
template <class T>
struct IsOptional<SharedValue<T>> : std::true_type {};

template <class T>
struct IsQList : std::false_type {};
template <class T>
struct IsQList<QList<T>> : std::true_type {};

template <class T>
struct IsQSet : std::false_type {};
template <class T>
struct IsQSet<QSet<T>> : std::true_type {};

template <class T>
struct IsQMapLike : std::false_type {};
template <class K, class V>
struct IsQMapLike<QMap<K, V>> : std::true_type {};
template <class K, class V>
struct IsQMapLike<QHash<K, V>> : std::true_type {};

// Extension point: specialise ValueTraits<T> with static `equal`, `hash` and
// `appendText` to give a type of field that the framework does not know its
// value semantics, and optionally `QJsonValue toJson(const T&)` and
// `bool fromJson(const QJsonValue&, T&)` (false: the JSON does not fit).
template <class T>
struct ValueTraits;

template <class T>
concept HasValueTraits = requires(const T& a, QString& out) {
  { ValueTraits<T>::equal(a, a) } -> std::convertible_to<bool>;
  { ValueTraits<T>::hash(a) } -> std::convertible_to<std::size_t>;
  ValueTraits<T>::appendText(out, a);
};

// ---------------------------------------------------------------------------
// Hash mixing and the texts of the scalar kinds (value_ops.cpp).

// The fixed hash of an absent value.
inline constexpr std::size_t kAbsentHash = std::size_t(0x6a09e667f3bcc909ULL);

// Order-sensitive combination: combine(combine(s, a), b) differs from
// combine(combine(s, b), a) in general.
constexpr std::size_t hashCombine(std::size_t seed, std::size_t value) noexcept {
  return seed ^ (value + std::size_t(0x9e3779b97f4a7c15ULL) + (seed << 6) + (seed >> 2));
}

// Reals: 0.0 and -0.0 agree, a not-a-number agrees with one of the same bits.
bool realEquals(double a, double b) noexcept;
std::size_t realHash(double value) noexcept;
QString realText(double value);

// Date-times: the same instant and the same zone flag.
bool dateTimeEquals(const QDateTime& a, const QDateTime& b);
std::size_t dateTimeHash(const QDateTime& value) noexcept;
QString dateTimeText(const QDateTime& value);

// The JSON-like "any" value: deep equality and hash, maps by content in any order.
bool jsonEquals(const QJsonValue& a, const QJsonValue& b);
std::size_t jsonHash(const QJsonValue& value) noexcept;
void appendJsonText(QString& out, const QJsonValue& value);

// ---------------------------------------------------------------------------
// Deep operations on any field value.

template <class T>
bool deepEqual(const T& a, const T& b);
template <class T>
std::size_t deepHash(const T& value);
template <class T>
void appendText(QString& out, const T& value);

template <ValueClass T>
bool valueEquals(const T& a, const T& b);
template <ValueClass T>
std::size_t valueHash(const T& value, std::size_t seed = 0) noexcept;
template <ValueClass T>
QString valueText(const T& value);
template <ValueClass T>
void appendValueText(QString& out, const T& value);

template <class T>
inline constexpr bool alwaysFalse = false;

template <class T>
bool deepEqual(const T& a, const T& b) {
  if constexpr (HasValueTraits<T>) {
    return ValueTraits<T>::equal(a, b);
  } else if constexpr (ValueClass<T>) {
    return a == b;  // the class's own equality
  } else if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_enum_v<T>) {
    return a == b;
  } else if constexpr (std::is_floating_point_v<T>) {
    return realEquals(double(a), double(b));
  } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>) {
    return a == b;
  } else if constexpr (std::is_same_v<T, QDateTime>) {
    return dateTimeEquals(a, b);
  } else if constexpr (std::is_same_v<T, QJsonValue>) {
    return jsonEquals(a, b);
  } else if constexpr (std::is_same_v<T, QJsonObject> || std::is_same_v<T, QJsonArray>) {
    return jsonEquals(QJsonValue(a), QJsonValue(b));
  } else if constexpr (IsOptional<T>::value) {
    if (a.has_value() != b.has_value()) return false;
    return !a.has_value() || deepEqual(*a, *b);
  } else if constexpr (IsQList<T>::value) {
    if (a.size() != b.size()) return false;
    if (a.constData() == b.constData()) return true;  // the very same elements
    for (qsizetype i = 0; i < a.size(); ++i) {
      if (!deepEqual(a.at(i), b.at(i))) return false;
    }
    return true;
  } else if constexpr (IsQSet<T>::value) {
    // Members pair up through the set's own hash and equality, which for the
    // kinds above are the deep ones.
    if (a.size() != b.size()) return false;
    for (const auto& member : a) {
      if (!b.contains(member)) return false;
    }
    return true;
  } else if constexpr (IsQMapLike<T>::value) {
    if (a.size() != b.size()) return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
      const auto other = b.constFind(it.key());
      if (other == b.cend() || !deepEqual(it.value(), other.value())) return false;
    }
    return true;
  } else if constexpr (isCallback<T>) {
    static_assert(alwaysFalse<T>, "callbacks have no equality");
    return false;
  } else if constexpr (std::equality_comparable<T>) {
    return a == b;
  } else {
    static_assert(alwaysFalse<T>, "this type of field has no equality; specialise core::ValueTraits");
    return false;
  }
}

template <class T>
std::size_t deepHash(const T& value) {
  // Qt's own overloads stay visible even where a nearer namespace declares a
  // qHash of its own.
  using ::qHash;
  if constexpr (HasValueTraits<T>) {
    return ValueTraits<T>::hash(value);
  } else if constexpr (ValueClass<T>) {
    return qHash(value, std::size_t(0));  // the class's own hash
  } else if constexpr (std::is_enum_v<T>) {
    return qHash(static_cast<std::underlying_type_t<T>>(value), 0);
  } else if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T>) {
    return qHash(value, 0);
  } else if constexpr (std::is_floating_point_v<T>) {
    return realHash(double(value));
  } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>) {
    return qHash(value, 0);
  } else if constexpr (std::is_same_v<T, QDateTime>) {
    return dateTimeHash(value);
  } else if constexpr (std::is_same_v<T, QJsonValue>) {
    return jsonHash(value);
  } else if constexpr (std::is_same_v<T, QJsonObject> || std::is_same_v<T, QJsonArray>) {
    return jsonHash(QJsonValue(value));
  } else if constexpr (IsOptional<T>::value) {
    return value.has_value() ? deepHash(*value) : kAbsentHash;
  } else if constexpr (IsQList<T>::value) {
    std::size_t h = std::size_t(0x3c6ef372fe94f82bULL);
    for (const auto& element : value) h = hashCombine(h, deepHash(element));
    return h;
  } else if constexpr (IsQSet<T>::value) {
    std::size_t h = std::size_t(0xa54ff53a5f1d36f1ULL);
    for (const auto& member : value) h += deepHash(member);  // any order
    return h;
  } else if constexpr (IsQMapLike<T>::value) {
    std::size_t h = std::size_t(0x510e527fade682d1ULL);
    for (auto it = value.cbegin(); it != value.cend(); ++it) {
      h += hashCombine(deepHash(it.key()), deepHash(it.value()));  // any order
    }
    return h;
  } else if constexpr (isCallback<T>) {
    static_assert(alwaysFalse<T>, "callbacks have no hash");
    return 0;
  } else if constexpr (requires { qHash(value, std::size_t(0)); }) {
    return qHash(value, std::size_t(0));
  } else {
    static_assert(alwaysFalse<T>, "this type of field has no hash; specialise core::ValueTraits");
    return 0;
  }
}

template <class T>
void appendText(QString& out, const T& value) {
  if constexpr (HasValueTraits<T>) {
    ValueTraits<T>::appendText(out, value);
  } else if constexpr (ValueClass<T>) {
    out += value.toString();  // the class's own text
  } else if constexpr (std::is_same_v<T, QString>) {
    out += value;
  } else if constexpr (std::is_same_v<T, QByteArray>) {
    out += QString::fromUtf8(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? QLatin1StringView("true") : QLatin1StringView("false");
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(NamedEnum<T>, "name the enumeration with QUORVEL_ENUM_NAMES or Q_ENUM");
    out += enumText(value);
  } else if constexpr (std::is_integral_v<T>) {
    out += QString::number(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    out += realText(double(value));
  } else if constexpr (std::is_same_v<T, QDateTime>) {
    out += dateTimeText(value);
  } else if constexpr (std::is_same_v<T, QJsonValue>) {
    appendJsonText(out, value);
  } else if constexpr (std::is_same_v<T, QJsonObject> || std::is_same_v<T, QJsonArray>) {
    appendJsonText(out, QJsonValue(value));
  } else if constexpr (IsOptional<T>::value) {
    if (value.has_value()) {
      appendText(out, *value);
    } else {
      out += QLatin1StringView("null");
    }
  } else if constexpr (IsQList<T>::value || IsQSet<T>::value) {
    out += IsQList<T>::value ? QLatin1Char('[') : QLatin1Char('{');
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += QLatin1StringView(", ");
      first = false;
      appendText(out, element);
    }
    out += IsQList<T>::value ? QLatin1Char(']') : QLatin1Char('}');
  } else if constexpr (IsQMapLike<T>::value) {
    out += QLatin1Char('{');
    for (auto it = value.cbegin(); it != value.cend(); ++it) {
      if (it != value.cbegin()) out += QLatin1StringView(", ");
      appendText(out, it.key());
      out += QLatin1StringView(": ");
      appendText(out, it.value());
    }
    out += QLatin1Char('}');
  } else if constexpr (isCallback<T>) {
    out += value ? QLatin1StringView("<callback>") : QLatin1StringView("null");
  } else if constexpr (requires { { value.toString() } -> std::convertible_to<QString>; }) {
    out += value.toString();
  } else {
    QString text;
    QDebug(&text).noquote().nospace() << value;
    out += text;
  }
}

// ---------------------------------------------------------------------------
// Value classes.

// The name printed for a value class and standing for it in the hash. A
// generic class declares `static QString valueName()` (see genericValueName);
// otherwise it is the declared class name.
template <ValueClass T>
QString valueName() {
  if constexpr (requires {
                  { T::valueName() } -> std::convertible_to<QString>;
                }) {
    return T::valueName();
  } else {
    constexpr std::string_view name = T::valueDeclaredName();
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
  }
}

// The name of a type as generic value classes print it: a value class or an
// enumeration by its own name, other types by their C++ name.
template <class T>
QString typeName() {
  if constexpr (ValueClass<T>) {
    return valueName<T>();
  } else if constexpr (NamedEnum<T>) {
    return enumTypeName<T>();
  } else {
    return QString::fromLatin1(QMetaType::fromType<T>().name());
  }
}

// "Cursor<PostModel>" from "Cursor" and the item type.
template <class Item>
QString genericValueName(std::string_view name) {
  return QLatin1StringView(name.data(), qsizetype(name.size())) + QLatin1Char('<') + typeName<Item>() +
         QLatin1Char('>');
}

namespace detail {
template <class T, std::size_t... I>
constexpr bool initialisableWith(std::index_sequence<I...>) {
  return requires { T{(void(I), AnyMember{})...}; };
}

// True when the field list names every member: a value with one member more
// than the list cannot be built, so a member left out of the list (and so out
// of equality, hash and text) does not compile.
template <class T>
constexpr bool listsEveryMember() {
  constexpr std::size_t listed = std::tuple_size_v<decltype(T::valueFields())>;
  return !initialisableWith<T>(std::make_index_sequence<listed + 1>{});
}

template <class T>
constexpr void checkValueClass() {
  static_assert(std::is_final_v<T>, "a value class is final: equality tests the exact class");
  static_assert(listsEveryMember<T>(), "the field list of a value class names every member");
}

template <ValueClass T>
std::size_t classHash() {
  static const std::size_t hash = qHash(valueName<T>(), 0);
  return hash;
}
}  // namespace detail

template <ValueClass T>
bool valueEquals(const T& a, const T& b) {
  detail::checkValueClass<T>();
  if (&a == &b) return true;
  // Declaration order; && stops at the first field that does not agree.
  return std::apply(
      [&](auto... fields) {
        return ([&](auto field) {
          using F = decltype(field);
          if constexpr (F::compared) {
            return deepEqual(F::get(a), F::get(b));
          } else {
            return true;
          }
        }(fields) && ...);
      },
      T::valueFields());
}

template <ValueClass T>
std::size_t valueHash(const T& value, std::size_t seed) noexcept {
  detail::checkValueClass<T>();
  using Policy = typename T::ValuePolicy;
  std::size_t h = 0;
  if constexpr (Policy::hashing == Hashing::classAndFields) h = detail::classHash<T>();
  std::apply(
      [&](auto... fields) {
        (
            [&](auto field) {
              using F = decltype(field);
              if constexpr (F::compared) {
                const std::size_t fh = deepHash(F::get(value));
                if constexpr (Policy::hashing == Hashing::fieldsXor) {
                  h ^= fh;
                } else {
                  h = hashCombine(h, fh);
                }
              }
            }(fields),
            ...);
      },
      T::valueFields());
  return seed == 0 ? h : hashCombine(seed, h);
}

// A class may print itself its own way by declaring
// `static void appendText(QString& out, const Cls& value)`.
template <class T>
concept HasOwnText = requires(QString& out, const T& value) { T::appendText(out, value); };

template <ValueClass T>
void appendValueText(QString& out, const T& value) {
  if constexpr (HasOwnText<T>) {
    T::appendText(out, value);
  } else {
    using Policy = typename T::ValuePolicy;
    out += valueName<T>();
    out += QLatin1Char(Policy::open);
    bool first = true;
    std::apply(
        [&](auto... fields) {
          (
              [&](auto field) {
                using F = decltype(field);
                if (!first) out += QLatin1StringView(", ");
                first = false;
                out += QLatin1StringView(F::name.data(), qsizetype(F::name.size()));
                out += QLatin1StringView(": ");
                appendText(out, F::get(value));
              }(fields),
              ...);
        },
        T::valueFields());
    out += QLatin1Char(Policy::close);
  }
}

template <ValueClass T>
QString valueText(const T& value) {
  QString out;
  appendValueText(out, value);
  return out;
}

// QDebug output of a value: its text form, without quotes.
template <ValueClass T>
QDebug debugValue(QDebug debug, const T& value) {
  const QDebugStateSaver saver(debug);
  debug.noquote().nospace() << value.toString();
  return debug;
}

}  // namespace quorvel::core
