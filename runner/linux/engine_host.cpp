/*
 * Connects the engine's window to the runner: Create passes the window options to the engine and
 * registers two callbacks, and Run then hands control to the engine's loop. Both callbacks are
 * static functions that get the host back through user_data, so the host must stay at the same
 * address for as long as the engine can call them. Run passes engine_ on unchecked, so Create must
 * have returned true first.
 */
#include "engine_host.h"

#include "runner_trace.h"

#include <cstdio>

namespace quorvel {

EngineHost::EngineHost(const QuorvelEngineApi& api, const QuorvelEngineProject& project,
                       SingleInstance& instance)
    : api_(api), project_(project), instance_(instance) {}

EngineHost::~EngineHost() {
  // engine_ is still null when Create was not called or failed, and then there is nothing to
  // destroy.
  if (engine_) api_.destroy(engine_);
}

bool EngineHost::Create(const std::string& title, Point origin, Size size, Size minimum) {
  const QuorvelWindowOptions options{title.c_str(), origin.x,      origin.y,      size.width,
                                     size.height,   minimum.width, minimum.height};
  engine_ = api_.create(&project_, &options);
  if (!engine_) return false;
  // The window stays hidden until the application has drawn its first frame.
  api_.set_next_frame_callback(engine_, &EngineHost::OnFirstFrame, this);
  // An unguarded start has no listening socket (listen_fd is -1), so it has no descriptor to
  // watch.
  if (instance_.listen_fd() >= 0) {
    api_.watch_descriptor(engine_, instance_.listen_fd(), &EngineHost::OnInstanceRequest, this);
  }
  return true;
}

int EngineHost::Run() {
  const int code = api_.run(engine_);
  RunnerTrace::Write("exit " + std::to_string(code));
  return code;
}

void EngineHost::OnFirstFrame(void* user_data) {
  auto* host = static_cast<EngineHost*>(user_data);
  RunnerTrace::Write("first-frame " + host->DescribeWindow());
  if (host->quit_after_first_frame_) host->api_.quit(host->engine_, 0);
}

void EngineHost::OnInstanceRequest(int fd, void* user_data) {
  (void)fd;
  auto* host = static_cast<EngineHost*>(user_data);
  // ServeOne calls this lambda before it returns, so capturing the bare host pointer is enough.
  // The returned word is what the second start reads as its answer.
  host->instance_.ServeOne([host](const std::string& command) -> std::string {
    // The only request is "raise". Before the first frame the window may not
    // show yet; it comes to the front by itself when it appears.
    (void)command;
    const std::string answer = host->api_.raise_window(host->engine_) ? "raised" : "pending";
    RunnerTrace::Write("raise " + answer + " " + host->DescribeWindow());
    return answer;
  });
}

std::string EngineHost::DescribeWindow() const {
  QuorvelWindowReport report{};
  if (!api_.report_window(engine_, &report)) return "window=none";
  char text[256];
  std::snprintf(text, sizeof(text),
                "window=%s minimized=%d x=%d y=%d width=%d height=%d min_width=%d min_height=%d "
                "dpr=%.4f dark=%d",
                report.visible ? "visible" : "hidden", report.minimized, report.x, report.y,
                report.width, report.height, report.min_width, report.min_height,
                report.device_pixel_ratio, report.dark);
  return text;
}

}  // namespace quorvel
