#ifndef QUORVEL_RUNNER_WIN32_ENGINE_VIEW_CONTROLLER_H_
#define QUORVEL_RUNNER_WIN32_ENGINE_VIEW_CONTROLLER_H_

#include <windows.h>

#include "engine_interface.h"
#include "engine_project.h"

namespace quorvel {

// Owns the engine's view controller, and through it the engine and its view.
class EngineViewController {
 public:
  EngineViewController(int width, int height, const EngineProject& project);
  ~EngineViewController();

  EngineViewController(const EngineViewController&) = delete;
  EngineViewController& operator=(const EngineViewController&) = delete;

  // Null when the engine could not be created.
  QuorvelEngineRef engine() const { return engine_; }
  // Null when the engine has no view.
  QuorvelEngineViewRef view() const { return view_; }
  HWND view_window() const { return view_ ? QuorvelEngineViewGetHWND(view_) : nullptr; }

  void ForceRedraw();

  // Offers a top-level window message to the engine; true when it handled it.
  bool HandleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                LRESULT* result);

 private:
  QuorvelEngineViewControllerRef controller_ = nullptr;
  QuorvelEngineRef engine_ = nullptr;
  QuorvelEngineViewRef view_ = nullptr;
};

}  // namespace quorvel

#endif  // QUORVEL_RUNNER_WIN32_ENGINE_VIEW_CONTROLLER_H_
