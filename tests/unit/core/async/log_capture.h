#pragma once

#include "core/log/log.h"

#include <QStringList>

namespace quorvel::core::testing {

// Collects the lines passed to debugPrint while it exists.
class LogCapture {
 public:
  LogCapture() {
    previous_ = setLogSink([this](const QString& line) { lines.append(line); });
  }
  ~LogCapture() { setLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  QStringList lines;

 private:
  LogSink previous_;
};

}  // namespace quorvel::core::testing
