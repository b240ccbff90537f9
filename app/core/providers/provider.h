/*
 * Holds a value made by a synchronous create function. Building the element stores the result as
 * its state, or turns an exception into its error state. An override swaps the create function but
 * keeps the name and options.
 */
#pragma once

#include "core/providers/provider_container.h"

#include <functional>

namespace quorvel::core {

// A plain provider: the object its create operation builds (a service, a
// client, a repository), once per life.
template <class T>
class Provider final : public ProviderBase {
 public:
  using ReadType = T;
  using Create = std::function<T(const Ref&)>;

  class Element final : public StateElement<T> {
   public:
    Element(ProviderContainer& container, const ProviderBase& identity, Create create)
        : StateElement<T>(container, identity), create_(std::move(create)) {}

   protected:
    void performBuild(const Ref& ref) override {
      try {
        // A throw here skips succeeded(), so only a stored value counts as a success.
        this->setState(create_(ref));
        this->succeeded();
      } catch (...) {
        this->setError(std::current_exception(), StackTrace::current());
      }
    }

   private:
    Create create_;
  };

  Provider(QString name, Create create, ProviderOptions options = {})
      : ProviderBase(std::move(name), options), create_(std::move(create)) {}

  std::unique_ptr<ElementBase> createElement(ProviderContainer& container,
                                             const ProviderBase& identity) const override {
    return std::make_unique<Element>(container, identity, create_);
  }

  Override overrideWith(Create create) const {
    return {this, std::make_shared<Provider>(name(), std::move(create), options())};
  }
  // Each build returns a copy of the captured value, so T must be copyable; with a shared_ptr, the
  // copies point to one object.
  Override overrideWithValue(T value) const {
    return overrideWith([value](const Ref&) { return value; });
  }

 private:
  Create create_;
};

}  // namespace quorvel::core
