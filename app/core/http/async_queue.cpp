#include "core/http/async_queue.h"

#include <QCoroSignal>
#include <QTimer>

namespace quorvel::core {

AsyncQueue::Turn& AsyncQueue::Turn::operator=(Turn&& other) noexcept {
  if (this != &other) {
    release();
    queue_ = std::move(other.queue_);
    other.queue_.reset();
  }
  return *this;
}

void AsyncQueue::Turn::release() {
  if (auto queue = queue_.lock()) (*queue)->handOver();
  queue_.reset();
}

QCoro::Task<AsyncQueue::Turn> AsyncQueue::acquire() {
  if (!busy_) {
    busy_ = true;
    co_return Turn(self_);
  }
  auto waker = std::make_shared<detail::QueueWaker>();
  waiters_.push_back(waker);
  co_await qCoro(waker.get(), &detail::QueueWaker::turn);
  // The queue stayed busy: the previous holder handed it over to us.
  co_return Turn(self_);
}

void AsyncQueue::handOver() {
  if (waiters_.empty()) {
    busy_ = false;
    return;
  }
  std::shared_ptr<detail::QueueWaker> next = waiters_.front();
  waiters_.pop_front();
  // The next holder runs from the event loop, not inside the releasing
  // handler's stack.
  QTimer::singleShot(0, next.get(), [next] { Q_EMIT next->turn(); });
}

}  // namespace quorvel::core
