#pragma once

#include "core/async/fake_clock.h"
#include "data/database/app_database.h"
#include "data/database/post_dao.h"

#include <QCoreApplication>

#include <chrono>

// The "all" feed of a database watched as the views watch it: counts the
// lists it emits and remembers the size of the last one.
class WatchedFeed {
 public:
  WatchedFeed(quorvel::AppDatabase& db, quorvel::core::FakeClock& clock)
      : clock_(clock),
        subscription_(db.postDao().watchFeedPostModels(QStringLiteral("all")).listen(
            [this](const QList<quorvel::PostModel>& posts) {
              ++emitted_;
              lastSize_ = posts.size();
            })) {}
  ~WatchedFeed() { stop(); }

  // Ends the watch (before the database closes).
  void stop() { subscription_.cancel(); }

  int emitted() const { return emitted_; }
  qsizetype lastSize() const { return lastSize_; }

  // Waits until a list after the `before`-th has come: sleeps until the
  // worker posts a result, then lets the quiet period pass.
  void waitForList(int before) {
    using namespace std::chrono_literals;
    while (emitted_ == before) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      clock_.advance(50ms);
    }
  }

 private:
  quorvel::core::FakeClock& clock_;
  int emitted_ = 0;
  qsizetype lastSize_ = 0;
  quorvel::core::Subscription subscription_;
};
