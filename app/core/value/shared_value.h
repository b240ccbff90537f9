#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace quorvel::core {

// An optional value held once and shared by every copy. Copying one is a
// reference count, so a large value (a post's channel, its owner) that many
// others hold costs one allocation however many hold it. The value never
// changes in place: a changed value is a new one.
//
// It reads like std::optional: `has_value`, `*`, `->`, `value`, `value_or`;
// it is built from a value, from an optional or from std::nullopt.
template <class T>
class SharedValue {
 public:
  using value_type = T;

  SharedValue() = default;
  SharedValue(std::nullopt_t) noexcept {}  // NOLINT(google-explicit-constructor)
  SharedValue(const T& value) : m_value(std::make_shared<const T>(value)) {}  // NOLINT(google-explicit-constructor)
  SharedValue(T&& value) : m_value(std::make_shared<const T>(std::move(value))) {}  // NOLINT(google-explicit-constructor)
  SharedValue(const std::optional<T>& value)  // NOLINT(google-explicit-constructor)
      : m_value(value ? std::make_shared<const T>(*value) : nullptr) {}
  SharedValue(std::optional<T>&& value)  // NOLINT(google-explicit-constructor)
      : m_value(value ? std::make_shared<const T>(std::move(*value)) : nullptr) {}

  bool has_value() const noexcept { return m_value != nullptr; }
  explicit operator bool() const noexcept { return m_value != nullptr; }

  // Reading an absent value is a fault of the caller, as with std::optional.
  const T& operator*() const noexcept { return *m_value; }
  const T* operator->() const noexcept { return m_value.get(); }
  const T& value() const {
    if (!m_value) throw std::bad_optional_access();
    return *m_value;
  }
  template <class U>
  T value_or(U&& fallback) const {
    return m_value ? *m_value : T(std::forward<U>(fallback));
  }

  // The value as a plain optional: a copy.
  std::optional<T> toOptional() const { return m_value ? std::optional<T>(*m_value) : std::nullopt; }

  void reset() noexcept { m_value.reset(); }

  // Whether both hold the very same value, not only an equal one.
  bool sharesWith(const SharedValue& other) const noexcept { return m_value == other.m_value; }

  friend bool operator==(const SharedValue& a, const SharedValue& b) {
    if (a.m_value == b.m_value) return true;
    if (!a.m_value || !b.m_value) return false;
    return *a.m_value == *b.m_value;
  }
  friend bool operator==(const SharedValue& a, std::nullopt_t) noexcept { return !a.m_value; }

 private:
  std::shared_ptr<const T> m_value;
};

}  // namespace quorvel::core
