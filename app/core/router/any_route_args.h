#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <typeindex>
#include <typeinfo>

#include "core/value/value_ops.h"

namespace quorvel::core {

// The argument object of a route, whatever its class: the router keeps it
// with the route data and hands it back typed to the page builder.
class AnyRouteArgs {
 public:
  AnyRouteArgs() = default;

  template <ValueClass A>
  AnyRouteArgs(A args)  // NOLINT(google-explicit-constructor): route values take
                        // their arguments
      : value_(std::make_shared<const A>(std::move(args))), type_(&typeid(A)), ops_(&opsFor<A>) {}

  bool hasValue() const noexcept { return value_ != nullptr; }
  // The class of the arguments held, or of nothing.
  const std::type_info& type() const noexcept { return type_ ? *type_ : typeid(void); }

  template <class A>
  bool holds() const noexcept {
    return value_ && *type_ == typeid(A);
  }
  // The arguments as their class, or nullptr when another class (or none) is
  // held.
  template <class A>
  const A* as() const noexcept {
    return holds<A>() ? static_cast<const A*>(value_.get()) : nullptr;
  }

  QString toString() const { return value_ ? ops_->text(value_.get()) : QStringLiteral("null"); }
  std::size_t hash() const noexcept { return value_ ? ops_->hash(value_.get()) : kAbsentHash; }

  friend bool operator==(const AnyRouteArgs& a, const AnyRouteArgs& b) {
    if (a.value_ == b.value_) return true;
    if (!a.value_ || !b.value_ || *a.type_ != *b.type_) return false;
    return a.ops_->equal(a.value_.get(), b.value_.get());
  }

 private:
  struct Ops {
    bool (*equal)(const void*, const void*);
    std::size_t (*hash)(const void*);
    QString (*text)(const void*);
  };
  template <class A>
  static constexpr Ops opsFor{
      [](const void* a, const void* b) { return *static_cast<const A*>(a) == *static_cast<const A*>(b); },
      [](const void* v) { return std::size_t(qHash(*static_cast<const A*>(v), std::size_t(0))); },
      [](const void* v) { return static_cast<const A*>(v)->toString(); }};

  std::shared_ptr<const void> value_;
  const std::type_info* type_ = nullptr;
  const Ops* ops_ = nullptr;
};

}  // namespace quorvel::core
