#pragma once

#include "core/reactive/stream.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace quorvel::core {

// The feeding end of a broadcast stream that anyone may hold: add() delivers to
// every current listener before it returns (see Stream for the delivery
// rules). onListen runs when the first listener arrives, onCancel when the
// last one leaves (also when close() ends the listeners); both may run again
// as listeners come and go.
//
// After close(), add() and addError() are ignored and a new listener receives
// the end at once, inside listen(). Destroying the controller does not end the
// stream: its listeners simply receive nothing more.
template <class T>
class StreamController {
 public:
  explicit StreamController(std::function<void()> onListen = {}, std::function<void()> onCancel = {})
      : core_(std::make_shared<detail::SharedStream<T>>()) {
    core_->setHooks(std::move(onListen), std::move(onCancel));
  }

  StreamController(StreamController&&) noexcept = default;
  StreamController& operator=(StreamController&&) noexcept = default;
  StreamController(const StreamController&) = delete;
  StreamController& operator=(const StreamController&) = delete;

  void add(T value) const {
    auto core = core_;  // the listeners may destroy this controller
    core->controllerAdd(std::move(value));
  }
  void addError(std::exception_ptr error) const {
    auto core = core_;
    core->controllerAddError(std::move(error));
  }
  void close() const {
    auto core = core_;
    core->controllerClose();
  }

  Stream<T> stream() const { return Stream<T>(core_); }
  bool hasListener() const { return core_->hasListener(); }
  bool isClosed() const { return core_->isClosed(); }

 private:
  std::shared_ptr<detail::SharedStream<T>> core_;
};

}  // namespace quorvel::core
