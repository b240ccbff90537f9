#pragma once

#include <string>

namespace quorvel {

// What the runner did, one line per event, appended to the file named by
// QUORVEL_RUNNER_TRACE (nothing is written without it). Lines start with the
// process id, so that several starts can share one file.
class RunnerTrace {
 public:
  static void Write(const std::string& event);
};

}  // namespace quorvel
