#pragma once

#include "core/value/field.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>

namespace quorvel::core {

// A string literal usable as a template argument.
template <std::size_t N>
struct FixedString {
  char data[N]{};
  constexpr FixedString(const char (&text)[N]) { std::copy_n(text, N, data); }  // NOLINT
  constexpr std::string_view view() const { return {data, N - 1}; }
};

namespace detail {
template <std::size_t N>
struct SnakeName {
  char data[2 * N]{};
  std::size_t size = 0;
};

// camelCase to snake_case: "userJoinedAt" gives "user_joined_at".
template <std::size_t N>
constexpr SnakeName<N> toSnakeCase(const FixedString<N>& name) {
  SnakeName<N> out;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const char c = name.data[i];
    if (c >= 'A' && c <= 'Z') {
      if (i > 0) out.data[out.size++] = '_';
      out.data[out.size++] = static_cast<char>(c - 'A' + 'a');
    } else {
      out.data[out.size++] = c;
    }
  }
  return out;
}

template <class M>
struct MemberTraits;
template <class C, class F>
struct MemberTraits<F C::*> {
  using Class = C;
  using FieldType = F;
};

template <class T>
struct IsCallback : std::false_type {};
template <class R, class... A>
struct IsCallback<std::function<R(A...)>> : std::true_type {};
}  // namespace detail

template <class T>
inline constexpr bool isCallback = detail::IsCallback<T>::value;

// Describes one field of a value class: its name, its JSON key, the member
// that holds it and whether it takes part in equality and hash. The list of
// these descriptors is the one declaration that every operation of a value
// class is derived from.
template <auto Member, FixedString Name>
struct FieldDesc {
  using Traits = detail::MemberTraits<decltype(Member)>;
  using Class = typename Traits::Class;
  using FieldType = typename Traits::FieldType;
  static_assert(IsFieldType<FieldType>::value, "a field of a value class is declared as core::Field<T>");
  using Type = typename FieldType::value_type;
  using Mark = typename FieldType::mark_type;

  static constexpr auto member = Member;
  static constexpr std::string_view name = Name.view();

  // Callbacks are never compared, hashed or written to JSON.
  static constexpr bool isCallback = core::isCallback<Type>;
  static constexpr bool compared = std::is_same_v<Mark, Compared> && !isCallback;

  static constexpr detail::SnakeName<sizeof(Name.data)> snake = detail::toSnakeCase(Name);
  static constexpr std::string_view jsonKey{snake.data, snake.size};

  static const Type& get(const Class& value) noexcept { return (value.*Member).get(); }
};

}  // namespace quorvel::core
