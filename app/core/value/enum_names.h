#pragma once

#include "core/value/preprocessor.h"

#include <QMetaEnum>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace quorvel::core {

// Names of an enumeration and of its values, for text forms and JSON.
//
//   QUORVEL_ENUM(EventType, none, deleteChannel, deletePost)
// declares `enum class EventType { none, deleteChannel, deletePost }` together
// with its names; QUORVEL_ENUM_NAMES(Kind, a, b) names an enumeration declared
// elsewhere (the macro goes in the enumeration's namespace), and
// QUORVEL_MEMBER_ENUM_NAMES(Kind, a, b) one declared inside a class (the macro
// goes in that class). Enumerations registered with Q_ENUM or Q_ENUM_NS are
// named through their meta-object.
template <class E>
struct EnumEntry {
  E value;
  std::string_view name;
};

template <class E, std::size_t N>
struct EnumInfo {
  std::string_view name;
  std::array<EnumEntry<E>, N> entries;
};

template <class E, std::size_t N>
constexpr EnumInfo<E, N> makeEnumInfo(std::string_view name, const std::array<EnumEntry<E>, N>& entries) {
  return {name, entries};
}

template <class E>
concept NamedByMacro = std::is_enum_v<E> && requires(E e) { quorvelEnumInfo(e); };

template <class E>
concept NamedByMetaObject = std::is_enum_v<E> && bool(QtPrivate::IsQEnumHelper<E>::Value);

template <class E>
concept NamedEnum = NamedByMacro<E> || NamedByMetaObject<E>;

// The enumeration's own name, such as "EventType".
template <NamedEnum E>
QString enumTypeName() {
  if constexpr (NamedByMacro<E>) {
    constexpr auto info = quorvelEnumInfo(E{});
    return QString::fromLatin1(info.name.data(), qsizetype(info.name.size()));
  } else {
    return QString::fromLatin1(QMetaEnum::fromType<E>().enumName());
  }
}

// The value's name, such as "deletePost"; empty for a value without a name.
template <NamedEnum E>
QString enumValueName(E value) {
  if constexpr (NamedByMacro<E>) {
    constexpr auto info = quorvelEnumInfo(E{});
    for (const auto& entry : info.entries) {
      if (entry.value == value) return QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size()));
    }
    return {};
  } else {
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value)));
  }
}

// "EventType.deletePost"; a value without a name prints its number.
template <NamedEnum E>
QString enumText(E value) {
  QString name = enumValueName(value);
  if (name.isEmpty()) {
    name = QString::number(static_cast<qint64>(static_cast<std::underlying_type_t<E>>(value)));
  }
  return enumTypeName<E>() + QLatin1Char('.') + name;
}

template <NamedEnum E>
std::optional<E> enumFromName(QStringView name) {
  if constexpr (NamedByMacro<E>) {
    constexpr auto info = quorvelEnumInfo(E{});
    for (const auto& entry : info.entries) {
      if (name == QLatin1StringView(entry.name.data(), qsizetype(entry.name.size()))) return entry.value;
    }
    return std::nullopt;
  } else {
    bool ok = false;
    const QByteArray key = name.toLatin1();
    const int value = QMetaEnum::fromType<E>().keyToValue(key.constData(), &ok);
    if (!ok) return std::nullopt;
    return static_cast<E>(value);
  }
}

}  // namespace quorvel::core

#define QUORVEL_ENUM_ENTRY_(Enum, value) ::quorvel::core::EnumEntry<Enum>{Enum::value, #value},

#define QUORVEL_ENUM_NAMES(Enum, ...)                                                          \
  [[maybe_unused]] constexpr auto quorvelEnumInfo(Enum) {                                      \
    return ::quorvel::core::makeEnumInfo(                                                      \
        #Enum, std::array{QV_FOR_EACH(QUORVEL_ENUM_ENTRY_, Enum, __VA_ARGS__)});               \
  }

#define QUORVEL_MEMBER_ENUM_NAMES(Enum, ...)                                                   \
  friend constexpr auto quorvelEnumInfo(Enum) {                                                \
    return ::quorvel::core::makeEnumInfo(                                                      \
        #Enum, std::array{QV_FOR_EACH(QUORVEL_ENUM_ENTRY_, Enum, __VA_ARGS__)});               \
  }

#define QUORVEL_ENUM(Enum, ...)    \
  enum class Enum { __VA_ARGS__ }; \
  QUORVEL_ENUM_NAMES(Enum, __VA_ARGS__)
