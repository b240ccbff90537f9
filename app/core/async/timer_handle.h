#pragma once

#include <memory>

namespace quorvel::core {

namespace detail {
// What a clock hands out for one scheduled timer. Implementations must accept
// cancel() at any time: before the timer fires, from inside its own callback,
// and after the clock that made it is gone.
class TimerControl {
 public:
  virtual ~TimerControl() = default;
  virtual void cancel() = 0;
  virtual bool isActive() const = 0;
};
}  // namespace detail

// Owner of one scheduled timer. Move-only; destroying it cancels the timer, so
// a timer never outlives the object that asked for it. A single-shot timer is
// inactive from the moment it fires (already inside its callback); a periodic
// one stays active until cancelled. A default-constructed handle is inactive.
class [[nodiscard]] TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(std::shared_ptr<detail::TimerControl> control);
  ~TimerHandle();

  TimerHandle(TimerHandle&& other) noexcept;
  // Cancels the timer this handle held before taking over the other one.
  TimerHandle& operator=(TimerHandle&& other) noexcept;
  TimerHandle(const TimerHandle&) = delete;
  TimerHandle& operator=(const TimerHandle&) = delete;

  void cancel();
  bool isActive() const;

 private:
  std::shared_ptr<detail::TimerControl> control_;
};

}  // namespace quorvel::core
