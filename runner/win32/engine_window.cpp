#include "engine_window.h"

#include "plugin_registrant.h"

namespace quorvel {

namespace {
// Smallest window, in unscaled pixels.
constexpr LONG kMinimumWidth = 320;
constexpr LONG kMinimumHeight = 400;
}  // namespace

EngineWindow::EngineWindow(const EngineProject& project) : project_(project) {}

EngineWindow::~EngineWindow() { engine_controller_.reset(); }

bool EngineWindow::OnCreate() {
  if (!Win32Window::OnCreate()) {
    return false;
  }

  const RECT frame = GetClientArea();
  engine_controller_ = std::make_unique<EngineViewController>(
      frame.right - frame.left, frame.bottom - frame.top, project_);
  if (!engine_controller_->engine() || !engine_controller_->view()) {
    return false;
  }

  RegisterPlugins(engine_controller_->engine());
  SetChildContent(engine_controller_->view_window());

  // The window stays hidden until the application has drawn its first frame.
  QuorvelEngineSetNextFrameCallback(
      engine_controller_->engine(),
      [](void* user_data) { static_cast<EngineWindow*>(user_data)->Show(); }, this);

  // The first frame may already have been drawn before the callback was set;
  // a forced redraw makes sure another one follows.
  engine_controller_->ForceRedraw();
  return true;
}

void EngineWindow::OnDestroy() {
  engine_controller_.reset();
  Win32Window::OnDestroy();
}

LRESULT EngineWindow::MessageHandler(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam) noexcept {
  if (engine_controller_) {
    LRESULT result = 0;
    if (engine_controller_->HandleTopLevelWindowProc(window, message, wparam, lparam, &result)) {
      return result;
    }
  }

  switch (message) {
    case WM_FONTCHANGE:
      if (engine_controller_ && engine_controller_->engine()) {
        QuorvelEngineReloadSystemFonts(engine_controller_->engine());
      }
      break;

    case WM_GETMINMAXINFO: {
      const UINT dpi = GetDpiForWindow(window);
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      info->ptMinTrackSize.x = static_cast<LONG>(kMinimumWidth * dpi / 96);
      info->ptMinTrackSize.y = static_cast<LONG>(kMinimumHeight * dpi / 96);
      return 0;
    }
  }

  return Win32Window::MessageHandler(window, message, wparam, lparam);
}

}  // namespace quorvel
