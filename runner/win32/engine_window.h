#ifndef QUORVEL_RUNNER_WIN32_ENGINE_WINDOW_H_
#define QUORVEL_RUNNER_WIN32_ENGINE_WINDOW_H_

#include <memory>

#include "engine_project.h"
#include "engine_view_controller.h"
#include "win32_window.h"

namespace quorvel {

// The top-level window that hosts the engine's view as its only child and
// shows itself once the engine has drawn its first frame.
class EngineWindow : public Win32Window {
 public:
  explicit EngineWindow(const EngineProject& project);
  ~EngineWindow() override;

 protected:
  LRESULT MessageHandler(HWND window, UINT message, WPARAM wparam,
                         LPARAM lparam) noexcept override;
  bool OnCreate() override;
  void OnDestroy() override;

 private:
  EngineProject project_;
  std::unique_ptr<EngineViewController> engine_controller_;
};

}  // namespace quorvel

#endif  // QUORVEL_RUNNER_WIN32_ENGINE_WINDOW_H_
