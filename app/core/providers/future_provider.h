#pragma once

#include "core/providers/async_value.h"
#include "core/providers/provider_container.h"

#include <QCoroTask>

#include <functional>

namespace quorvel::core {

namespace detail {
// Runs an asynchronous creation and hands its outcome to the element, as long
// as the build that started it is still the current one.
template <class T, class Element>
QCoro::Task<void> completeAsync(QCoro::Task<T> task, Ref ref, Element* element) {
  try {
    T value = co_await std::move(task);
    if (!ref.mounted()) co_return;
    element->setState(AsyncValue<T>::data(std::move(value)));
    element->asyncSucceeded();
  } catch (...) {
    if (!ref.mounted()) co_return;
    auto previous = element->currentState() ? element->currentState()->valueOrNull() : std::nullopt;
    const StackTrace stack = StackTrace::current();
    element->setAsyncError(std::current_exception(), stack, std::move(previous));
  }
}

// Keeps an unawaited coroutine running to its end.
struct DetachedTask {
  struct promise_type {
    DetachedTask get_return_object() { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
};

template <class T, class Element>
DetachedTask runAsyncBuild(QCoro::Task<T> task, Ref ref, Element* element) {
  co_await completeAsync<T, Element>(std::move(task), std::move(ref), element);
}
}  // namespace detail

// Shared by the asynchronous kinds: an element whose value is an AsyncValue.
template <class T>
class AsyncElement : public StateElement<AsyncValue<T>> {
 public:
  using StateElement<AsyncValue<T>>::StateElement;

  void asyncSucceeded() { this->succeeded(); }
  void setAsyncError(std::exception_ptr error, const StackTrace& stack, std::optional<T> previous) {
    this->setState(AsyncValue<T>::error(error, stack, std::move(previous)));
    this->failed(error, stack);
  }

 protected:
  std::optional<T> previousValue() const {
    return this->currentState() ? this->currentState()->valueOrNull() : std::nullopt;
  }

  // Starts the creation: loading (keeping earlier data), then data or error.
  void startAsync(const Ref& ref, const std::function<QCoro::Task<T>()>& create) {
    this->setState(AsyncValue<T>::loading(previousValue()));
    try {
      detail::runAsyncBuild<T>(create(), ref, this);
    } catch (...) {
      setAsyncError(std::current_exception(), StackTrace::current(), previousValue());
    }
  }
};

// A provider whose value comes from an asynchronous creation.
template <class T>
class FutureProvider final : public ProviderBase {
 public:
  using ReadType = AsyncValue<T>;
  using Create = std::function<QCoro::Task<T>(Ref)>;

  class Element final : public AsyncElement<T> {
   public:
    Element(ProviderContainer& container, const ProviderBase& identity, Create create)
        : AsyncElement<T>(container, identity), create_(std::move(create)) {}

   protected:
    void performBuild(const Ref& ref) override {
      this->startAsync(ref, [&] { return create_(ref); });
    }

   private:
    Create create_;
  };

  FutureProvider(QString name, Create create, ProviderOptions options = {})
      : ProviderBase(std::move(name), options), create_(std::move(create)) {}

  std::unique_ptr<ElementBase> createElement(ProviderContainer& container,
                                             const ProviderBase& identity) const override {
    return std::make_unique<Element>(container, identity, create_);
  }

  Override overrideWith(Create create) const {
    return {this, std::make_shared<FutureProvider>(name(), std::move(create), options())};
  }

 private:
  Create create_;
};

}  // namespace quorvel::core
