#pragma once

#include "core/providers/provider_base.h"
#include "core/util/display_text.h"

#include <QHash>

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace quorvel::core {

namespace detail {
template <class T>
concept QHashable = requires(const T& v) {
  { qHash(v, size_t{0}) } -> std::convertible_to<size_t>;
};
template <class T>
concept MemberHashable = requires(const T& v) {
  { v.hashCode() } -> std::convertible_to<size_t>;
};

template <class T>
size_t familyHash(const T& value) {
  if constexpr (MemberHashable<T>) {
    return static_cast<size_t>(value.hashCode());
  } else if constexpr (QHashable<T>) {
    return qHash(value, size_t{0});
  } else {
    return std::hash<T>{}(value);
  }
}
}  // namespace detail

// A function from an argument to a provider. Two members are the same
// provider exactly when their arguments are equal; members of different
// families never are.
template <class Arg, class P>
class ProviderFamily {
 public:
  using Make = std::function<std::unique_ptr<P>(const QString& name, const Arg& argument)>;

  ProviderFamily(QString name, Make make) : name_(std::move(name)), make_(std::move(make)) {}
  ProviderFamily(const ProviderFamily&) = delete;
  ProviderFamily& operator=(const ProviderFamily&) = delete;

  const QString& name() const { return name_; }

  const P& operator()(const Arg& argument) const {
    const size_t hash = detail::familyHash(argument);
    auto& bucket = members_[hash];
    for (const auto& member : bucket) {
      if (member.first == argument) return *member.second;
    }
    std::unique_ptr<P> provider = make_(name_, argument);
    provider->setFamily(this, displayText(argument));
    bucket.emplace_back(argument, std::move(provider));
    return *bucket.back().second;
  }

 private:
  QString name_;
  Make make_;
  // Members are created once and live as long as the family (a global).
  mutable std::unordered_map<size_t, std::vector<std::pair<Arg, std::unique_ptr<P>>>> members_;
};

}  // namespace quorvel::core
