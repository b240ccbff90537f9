#pragma once

#include "core/log/log.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace quorvel::core::testing {

// Collects the lines passed to debugPrint while it exists.
class LogCapture {
 public:
  LogCapture() {
    // Lines of worker threads arrive on those threads.
    previous_ = setLogSink([this](const QString& line) {
      QMutexLocker lock(&mutex_);
      lines.append(line);
    });
  }
  ~LogCapture() { setLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Read on the test's thread once the work that logs has ended.
  QStringList lines;
  QStringList snapshot() const {
    QMutexLocker lock(&mutex_);
    return lines;
  }

 private:
  mutable QMutex mutex_;
  LogSink previous_;
};

}  // namespace quorvel::core::testing
