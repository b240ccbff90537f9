#pragma once

#include "core/log/log.h"
#include "core/log/stack_trace.h"
#include "core/util/display_text.h"
#include "core/util/errors.h"

#include <exception>
#include <optional>

namespace quorvel::core {

// The value of an asynchronous provider: loading, data or error. Loading and
// error keep the previous data, if there was any, so screens can go on showing
// it while a refresh runs.
template <class T>
class AsyncValue {
 public:
  using ValueType = T;
  enum class Kind { loading, data, error };

  static AsyncValue loading(std::optional<T> previous = std::nullopt) {
    AsyncValue v;
    v.kind_ = Kind::loading;
    v.value_ = std::move(previous);
    return v;
  }
  static AsyncValue data(T value) {
    AsyncValue v;
    v.kind_ = Kind::data;
    v.value_ = std::move(value);
    return v;
  }
  static AsyncValue error(std::exception_ptr error, StackTrace stack = {},
                          std::optional<T> previous = std::nullopt) {
    AsyncValue v;
    v.kind_ = Kind::error;
    v.error_ = std::move(error);
    v.stack_ = std::move(stack);
    v.value_ = std::move(previous);
    return v;
  }

  Kind kind() const { return kind_; }
  bool isLoading() const { return kind_ == Kind::loading; }
  bool hasError() const { return kind_ == Kind::error; }
  bool hasValue() const { return value_.has_value(); }

  // The data; rethrows the error of an error state, and fails while loading
  // without earlier data.
  const T& value() const {
    if (kind_ == Kind::error) std::rethrow_exception(error_);
    if (!value_) throw StateError("the value is still loading");
    return *value_;
  }
  const std::optional<T>& valueOrNull() const { return value_; }
  std::exception_ptr error() const { return error_; }
  const StackTrace& stackTrace() const { return stack_; }

  bool operator==(const AsyncValue& other) const {
    if (kind_ != other.kind_ || error_ != other.error_) return false;
    if constexpr (std::equality_comparable<T>) {
      return value_ == other.value_;
    } else {
      return !value_ && !other.value_;
    }
  }

  QString toString() const {
    switch (kind_) {
      case Kind::loading:
        return QStringLiteral("AsyncLoading()");
      case Kind::data:
        return QStringLiteral("AsyncData(value: ") + displayText(*value_) + QLatin1Char(')');
      case Kind::error:
        return QStringLiteral("AsyncError(error: ") + errorText(error_) + QLatin1Char(')');
    }
    return {};
  }

 private:
  AsyncValue() = default;
  Kind kind_ = Kind::loading;
  std::optional<T> value_;
  std::exception_ptr error_;
  StackTrace stack_;
};

}  // namespace quorvel::core
