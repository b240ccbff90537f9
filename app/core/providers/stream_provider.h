#pragma once

#include "core/providers/future_provider.h"
#include "core/reactive/stream.h"

#include <functional>
#include <memory>

namespace quorvel::core {

// A provider whose value is the latest event of a stream: loading until the
// first value, then the latest value or error. The stream is listened to for
// as long as the provider lives and cancelled on rebuild or disposal.
template <class T>
class StreamProvider final : public ProviderBase {
 public:
  using ReadType = AsyncValue<T>;
  using Create = std::function<Stream<T>(const Ref&)>;

  class Element final : public AsyncElement<T> {
   public:
    Element(ProviderContainer& container, const ProviderBase& identity, Create create)
        : AsyncElement<T>(container, identity), create_(std::move(create)) {}

   protected:
    void performBuild(const Ref& ref) override {
      this->setState(AsyncValue<T>::loading(this->previousValue()));
      try {
        auto subscription = std::make_shared<Subscription>(create_(ref).listen(
            [this, ref](const T& value) {
              if (!ref.mounted()) return;
              this->setState(AsyncValue<T>::data(value));
              this->asyncSucceeded();
            },
            [this, ref](std::exception_ptr error) {
              if (!ref.mounted()) return;
              this->setAsyncError(error, StackTrace::current(), this->previousValue());
            }));
        ref.onDispose([subscription] { subscription->cancel(); });
      } catch (...) {
        this->setAsyncError(std::current_exception(), StackTrace::current(), this->previousValue());
      }
    }

   private:
    Create create_;
  };

  StreamProvider(QString name, Create create, ProviderOptions options = {})
      : ProviderBase(std::move(name), options), create_(std::move(create)) {}

  std::unique_ptr<ElementBase> createElement(ProviderContainer& container,
                                             const ProviderBase& identity) const override {
    return std::make_unique<Element>(container, identity, create_);
  }

  Override overrideWith(Create create) const {
    return {this, std::make_shared<StreamProvider>(name(), std::move(create), options())};
  }

 private:
  Create create_;
};

}  // namespace quorvel::core
