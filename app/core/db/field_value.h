#pragma once

#include <concepts>
#include <optional>
#include <utility>

namespace quorvel::core::db {

template <typename T>
inline constexpr bool kIsOptional = false;
template <typename T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

// One slot of a companion (partial row): absent, or present with a value that
// may be null. A present null differs from an absent slot.
template <typename T>
class FieldValue {
 public:
  FieldValue() = default;
  template <typename U>
  requires std::constructible_from<T, U&&> &&
      (!std::same_as<std::remove_cvref_t<U>, FieldValue>)&&(!std::same_as<std::remove_cvref_t<U>, std::nullopt_t>)&&(
          !kIsOptional<std::remove_cvref_t<U>>)FieldValue(U&& value)
      : present_(true), value_(T(std::forward<U>(value))) {}
  FieldValue(std::nullopt_t) : present_(true) {}
  FieldValue(std::optional<T> value) : present_(true), value_(std::move(value)) {}

  static FieldValue absent() { return {}; }

  bool present() const { return present_; }
  bool isNull() const { return present_ && !value_; }
  const std::optional<T>& value() const { return value_; }

  bool operator==(const FieldValue&) const = default;

 private:
  bool present_ = false;
  std::optional<T> value_;
};

}  // namespace quorvel::core::db
