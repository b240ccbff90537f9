/*
 * Starts the engine from an EngineProject and ties its lifetime to a C++ object. The constructor
 * lowers the project's strings to plain C pointers, creates the controller and caches the engine
 * and view it reports; redraws and window messages are then forwarded through the same handle.
 */
#include "engine_view_controller.h"

#include <vector>

namespace quorvel {

EngineViewController::EngineViewController(int width, int height, const EngineProject& project) {
  // These pointers borrow the project's strings, so they hold only while `project` is alive and
  // unchanged, which covers the create call below.
  std::vector<const char*> argv;
  argv.reserve(project.entrypoint_arguments().size());
  for (const std::string& argument : project.entrypoint_arguments()) {
    argv.push_back(argument.c_str());
  }
  QuorvelEngineProperties properties{};
  properties.assets_path = project.assets_path().c_str();
  properties.icu_data_path = project.icu_data_path().c_str();
  properties.aot_library_path = project.aot_library_path().c_str();
  properties.entrypoint = project.entrypoint().empty() ? nullptr : project.entrypoint().c_str();
  properties.entrypoint_argc = static_cast<int>(argv.size());
  properties.entrypoint_argv = argv.empty() ? nullptr : argv.data();

  controller_ = QuorvelEngineViewControllerCreate(width, height, &properties);
  if (controller_) {
    engine_ = QuorvelEngineViewControllerGetEngine(controller_);
    view_ = QuorvelEngineViewControllerGetView(controller_);
  }
}

// Only the controller is released: engine_ and view_ are borrowed from it and end with it.
EngineViewController::~EngineViewController() { QuorvelEngineViewControllerDestroy(controller_); }

void EngineViewController::ForceRedraw() {
  if (controller_) {
    QuorvelEngineViewControllerForceRedraw(controller_);
  }
}

bool EngineViewController::HandleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam,
                                                    LPARAM lparam, LRESULT* result) {
  return controller_ && QuorvelEngineViewControllerHandleTopLevelWindowProc(
                            controller_, window, message, wparam, lparam, result);
}

}  // namespace quorvel
