#include "runner_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace quorvel {

void RunnerTrace::Write(const std::string& event) {
  const char* path = std::getenv("QUORVEL_RUNNER_TRACE");
  if (!path || !*path) return;
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // One write per line: appends of several processes do not interleave.
  const std::string line = std::to_string(::getpid()) + " " + event + "\n";
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace quorvel
