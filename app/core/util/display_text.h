/*
 * Turns a value into log text through one chain of compile-time branches, of which the first that
 * matches the type is used. Optionals and shared pointers are unwrapped by recursion, so the value
 * inside goes through the same chain. The order of the branches therefore decides the text of a
 * type that fits several of them.
 */
#pragma once

#include "core/log/stack_trace.h"

#include <QDateTime>
#include <QDebug>
#include <QString>

#include <concepts>
#include <memory>
#include <optional>
#include <typeinfo>

namespace quorvel::core {

// The text of a value in log lines: value classes print their own text form,
// plain values their natural one, other objects "Instance of '<type>'".
template <class T>
QString displayText(const T& value);

namespace detail {
template <class T>
concept HasToString = requires(const T& v) {
  { v.toString() } -> std::convertible_to<QString>;
};
template <class T>
concept QDebugPrintable = requires(QDebug d, const T& v) { d << v; };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
}  // namespace detail

template <class T>
QString displayText(const T& value) {
  if constexpr (std::is_same_v<T, QString>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool>) {
    // Tested before the arithmetic branch, because bool is an arithmetic type too.
    return value ? QStringLiteral("true") : QStringLiteral("false");
  } else if constexpr (std::is_arithmetic_v<T>) {
    return QString::number(value);
  } else if constexpr (std::is_same_v<T, std::nullptr_t> || std::is_same_v<T, std::monostate>) {
    return QStringLiteral("null");
  } else if constexpr (detail::IsOptional<T>::value) {
    return value ? displayText(*value) : QStringLiteral("null");
  } else if constexpr (detail::IsSharedPtr<T>::value) {
    if (!value) return QStringLiteral("null");
    return displayText(*value);
  } else if constexpr (std::is_same_v<T, QDateTime>) {
    // QDateTime has its own toString(), so this branch must precede the HasToString one to keep
    // the ISO form and print an invalid time as null.
    return value.isValid() ? value.toString(Qt::ISODateWithMs) : QStringLiteral("null");
  } else if constexpr (detail::HasToString<T>) {
    return value.toString();
  } else if constexpr (std::is_enum_v<T>) {
    return QString::number(static_cast<long long>(value));
  } else if constexpr (detail::QDebugPrintable<T>) {
    QString text;
    // The temporary QDebug is destroyed at the end of this statement, so its output is complete in
    // text before the return.
    QDebug(&text).noquote().nospace() << value;
    return text;
  } else {
    return QStringLiteral("Instance of '") + demangle(typeid(T).name()) + QLatin1Char('\'');
  }
}

}  // namespace quorvel::core
