#pragma once

#include "core/value/value_ops.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace quorvel::core {

// The usual text of a value class, with the fields named in `hidden` (secrets
// such as codes and phone numbers) printed as "<hidden>" when they hold a
// value. A class keeps them out of logs with its own appendText:
//
//   static void appendText(QString& out, const ProfileModel& value) {
//     core::appendHidingFields(out, value, {"phoneNumber"});
//   }
template <ValueClass T>
void appendHidingFields(QString& out, const T& value, std::initializer_list<std::string_view> hidden) {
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
              const bool secret = std::find(hidden.begin(), hidden.end(), std::string_view(F::name)) != hidden.end();
              using V = std::decay_t<decltype(F::get(value))>;
              if (!secret) {
                appendText(out, F::get(value));
              } else if constexpr (IsOptional<V>::value) {
                out += F::get(value).has_value() ? QLatin1StringView("<hidden>") : QLatin1StringView("null");
              } else {
                out += QLatin1StringView("<hidden>");
              }
            }(fields),
            ...);
      },
      T::valueFields());
  out += QLatin1Char(Policy::close);
}

}  // namespace quorvel::core
