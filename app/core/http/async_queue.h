#pragma once

#include <QCoroTask>
#include <QObject>

#include <deque>
#include <memory>

namespace quorvel::core {

namespace detail {
class QueueWaker : public QObject {
  Q_OBJECT
 public:
  explicit QueueWaker(std::shared_ptr<bool> granted) : granted(std::move(granted)) {}
  std::shared_ptr<bool> granted;  // set when the queue is handed over to its waiter
 Q_SIGNALS:
  void turn();
};
}  // namespace detail

// Lets coroutines take turns, first come first served: one holds the queue
// while the others wait. Runs on the UI thread. Destroying the queue wakes
// its waiters: their acquire() throws Cancelled.
class AsyncQueue {
 public:
  // Holds the queue until destroyed or released.
  class Turn {
   public:
    Turn() = default;
    explicit Turn(std::weak_ptr<AsyncQueue*> queue) : queue_(std::move(queue)) {}
    Turn(Turn&& other) noexcept : queue_(std::move(other.queue_)) { other.queue_.reset(); }
    Turn& operator=(Turn&& other) noexcept;
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn() { release(); }
    void release();

   private:
    std::weak_ptr<AsyncQueue*> queue_;
  };

  AsyncQueue() : self_(std::make_shared<AsyncQueue*>(this)) {}
  ~AsyncQueue();
  AsyncQueue(const AsyncQueue&) = delete;
  AsyncQueue& operator=(const AsyncQueue&) = delete;

  // Waits for the turn of the caller.
  QCoro::Task<Turn> acquire();

  bool isBusy() const { return busy_; }
  std::size_t waiting() const { return waiters_.size(); }

 private:
  void handOver();

  std::shared_ptr<AsyncQueue*> self_;
  bool busy_ = false;
  std::deque<std::unique_ptr<detail::QueueWaker>> waiters_;
};

}  // namespace quorvel::core
