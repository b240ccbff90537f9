#pragma once

#include "engine_api.h"
#include "single_instance.h"

#include <string>

namespace quorvel {

// The runner's window and the engine behind it: asks the engine for the
// top-level window (hidden until the application's first frame), answers a
// second start's request to raise it, and runs the engine's loop.
class EngineHost {
 public:
  struct Point {
    int x;
    int y;
  };
  struct Size {
    int width;
    int height;
  };

  EngineHost(const QuorvelEngineApi& api, const QuorvelEngineProject& project,
             SingleInstance& instance);
  ~EngineHost();
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  // Starts the engine with a hidden window of `size` at `origin` (unscaled
  // pixels, never smaller than `minimum`). False when the engine gives no view.
  bool Create(const std::string& title, Point origin, Size size, Size minimum);

  // Ends the program after the first frame (start-up measurements).
  void SetQuitAfterFirstFrame(bool quit) { quit_after_first_frame_ = quit; }

  // Runs the engine's loop until the window is closed; returns the exit code.
  int Run();

 private:
  static void OnFirstFrame(void* user_data);
  static void OnInstanceRequest(int fd, void* user_data);
  std::string DescribeWindow() const;

  const QuorvelEngineApi& api_;
  QuorvelEngineProject project_;
  SingleInstance& instance_;
  QuorvelEngine* engine_ = nullptr;
  bool quit_after_first_frame_ = false;
};

}  // namespace quorvel
