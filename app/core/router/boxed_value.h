#pragma once

#include <QString>
#include <cstddef>
#include <memory>

#include "core/value/value_ops.h"

namespace quorvel::core {

// A value of a type declared elsewhere, held by shared pointer. The type may
// be only forward-declared where the box is named: equality, hash and text
// are fixed where a value is put into the box, where its type is complete.
// This lets a general table (the route arguments) name models that features
// define later without including their headers.
//
//   struct PostModel;                      // forward declaration is enough
//   Field<BoxedValue<PostModel>> post;
//   args.post().get()                      // const PostModel&, type complete
//   here
//
// An empty box equals only an empty box and prints "null".
template <class T>
class BoxedValue {
 public:
  BoxedValue() = default;

  template <class U = T>
  requires std::is_same_v<std::remove_cvref_t<U>, T> BoxedValue(
      U&& value)  // NOLINT(google-explicit-constructor): boxed on assignment
      : value_(std::make_shared<const T>(std::forward<U>(value))), ops_(&opsFor<T>) {}

  bool hasValue() const noexcept { return value_ != nullptr; }
  const T& get() const {
    if (!value_) throw std::logic_error("the box holds no value");
    return *value_;
  }
  const T& operator*() const { return get(); }
  const T* operator->() const { return &get(); }

  friend bool operator==(const BoxedValue& a, const BoxedValue& b) {
    if (a.value_ == b.value_) return true;
    if (!a.value_ || !b.value_) return false;
    return a.ops_->equal(a.value_.get(), b.value_.get());
  }
  std::size_t hash() const noexcept { return value_ ? ops_->hash(value_.get()) : kAbsentHash; }
  void appendText(QString& out) const {
    if (value_) {
      ops_->appendText(out, value_.get());
    } else {
      out += QLatin1StringView("null");
    }
  }

 private:
  struct Ops {
    bool (*equal)(const void*, const void*);
    std::size_t (*hash)(const void*);
    void (*appendText)(QString&, const void*);
  };
  template <class U>
  static constexpr Ops opsFor{
      [](const void* a, const void* b) { return deepEqual(*static_cast<const U*>(a), *static_cast<const U*>(b)); },
      [](const void* v) { return deepHash(*static_cast<const U*>(v)); },
      [](QString& out, const void* v) { ::quorvel::core::appendText(out, *static_cast<const U*>(v)); }};

  std::shared_ptr<const T> value_;
  const Ops* ops_ = nullptr;
};

template <class T>
struct ValueTraits<BoxedValue<T>> {
  static bool equal(const BoxedValue<T>& a, const BoxedValue<T>& b) { return a == b; }
  static std::size_t hash(const BoxedValue<T>& value) { return value.hash(); }
  static void appendText(QString& out, const BoxedValue<T>& value) { value.appendText(out); }
};

}  // namespace quorvel::core
