#include "core/http/async_queue.h"

#include "core/async/signal_wait.h"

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

AsyncQueue::~AsyncQueue() {
  // Turns released from now on find no queue; the waiters wake with Cancelled.
  self_.reset();
  auto waiting = std::move(waiters_);
  waiting.clear();
}

QCoro::Task<AsyncQueue::Turn> AsyncQueue::acquire() {
  if (!busy_) {
    busy_ = true;
    co_return Turn(self_);
  }
  auto granted = std::make_shared<bool>(false);
  waiters_.push_back(std::make_unique<detail::QueueWaker>(granted));
  std::weak_ptr<AsyncQueue*> queue = self_;
  co_await nextSignal(waiters_.back().get(), &detail::QueueWaker::turn);
  if (!*granted) throw Cancelled("the queue was destroyed");
  // The queue stayed busy: the previous holder handed it over to us.
  co_return Turn(queue);
}

void AsyncQueue::handOver() {
  if (waiters_.empty()) {
    busy_ = false;
    return;
  }
  std::unique_ptr<detail::QueueWaker> next = std::move(waiters_.front());
  waiters_.pop_front();
  *next->granted = true;
  // The next holder runs from the event loop, not inside the releasing
  // handler's stack; its waker goes once it has woken.
  Q_EMIT next->turn();
  next.release()->deleteLater();
}

}  // namespace quorvel::core
