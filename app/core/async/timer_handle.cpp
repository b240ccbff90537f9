#include "core/async/timer_handle.h"

#include <utility>

namespace quorvel::core {

TimerHandle::TimerHandle(std::shared_ptr<detail::TimerControl> control)
    : control_(std::move(control)) {}

TimerHandle::~TimerHandle() { cancel(); }

TimerHandle::TimerHandle(TimerHandle&& other) noexcept : control_(std::move(other.control_)) {}

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
  if (this != &other) {
    cancel();
    control_ = std::move(other.control_);
  }
  return *this;
}

void TimerHandle::cancel() {
  // Release the control before cancelling: the cancellation may destroy the
  // callback, and with it whatever owns this handle.
  if (auto control = std::exchange(control_, nullptr)) control->cancel();
}

bool TimerHandle::isActive() const { return control_ && control_->isActive(); }

}  // namespace quorvel::core
