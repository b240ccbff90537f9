#include "win32_window.h"

#include <dwmapi.h>

#include "engine_interface.h"
#include "resource.h"

namespace quorvel {

namespace {

// The desktop window manager's immersive dark-mode attribute (older SDK
// headers do not name it).
constexpr DWORD kDwmUseImmersiveDarkMode = 20;

constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAppsUseLightThemeValue[] = L"AppsUseLightTheme";

// Live Win32Window objects; the window class is unregistered when the last one goes.
int g_active_window_count = 0;

using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);

int Scale(int source, double scale_factor) {
  return static_cast<int>(source * scale_factor);
}

// Scales the caption, menus and borders with the monitor's DPI. The function
// exists from Windows 10 1607 on; without it the frame simply stays unscaled.
void EnableFullDpiSupportIfAvailable(HWND window) {
  HMODULE user32 = LoadLibraryW(L"User32.dll");
  if (!user32) {
    return;
  }
  auto enable_non_client_dpi_scaling = reinterpret_cast<EnableNonClientDpiScalingFn>(
      reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
  if (enable_non_client_dpi_scaling) {
    enable_non_client_dpi_scaling(window);
  }
  FreeLibrary(user32);
}

}  // namespace

// Registers the runner's window class on first use and unregisters it when
// the last window object is gone.
class WindowClassRegistrar {
 public:
  static WindowClassRegistrar* GetInstance() {
    static WindowClassRegistrar instance;
    return &instance;
  }

  const wchar_t* GetWindowClass() {
    if (!class_registered_) {
      WNDCLASSW window_class{};
      window_class.style = CS_HREDRAW | CS_VREDRAW;
      window_class.lpfnWndProc = Win32Window::WndProc;
      window_class.cbClsExtra = 0;
      window_class.cbWndExtra = 0;
      window_class.hInstance = GetModuleHandleW(nullptr);
      window_class.hIcon = LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
      window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      window_class.hbrBackground = nullptr;
      window_class.lpszMenuName = nullptr;
      window_class.lpszClassName = kRunnerWindowClassName;
      RegisterClassW(&window_class);
      class_registered_ = true;
    }
    return kRunnerWindowClassName;
  }

  void UnregisterWindowClass() {
    if (!class_registered_) {
      return;
    }
    // Fails while a window of the class still exists (during its own
    // destruction); the flag then stays set so that a later call retries.
    if (UnregisterClassW(kRunnerWindowClassName, GetModuleHandleW(nullptr))) {
      class_registered_ = false;
    }
  }

 private:
  WindowClassRegistrar() = default;
  bool class_registered_ = false;
};

Win32Window::Win32Window() { ++g_active_window_count; }

Win32Window::~Win32Window() {
  --g_active_window_count;
  Destroy();
}

bool Win32Window::Create(const std::wstring& title, const Point& origin, const Size& size) {
  Destroy();

  const wchar_t* window_class = WindowClassRegistrar::GetInstance()->GetWindowClass();

  const POINT target_point = {static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
  HMONITOR monitor = MonitorFromPoint(target_point, MONITOR_DEFAULTTONEAREST);
  const UINT dpi = QuorvelEngineGetDpiForMonitor(monitor);
  const double scale_factor = dpi / 96.0;

  HWND window = CreateWindowExW(
      0, window_class, title.c_str(), WS_OVERLAPPEDWINDOW, Scale(origin.x, scale_factor),
      Scale(origin.y, scale_factor), Scale(size.width, scale_factor),
      Scale(size.height, scale_factor), nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window) {
    return false;
  }

  UpdateTheme(window);
  return OnCreate();
}

bool Win32Window::Show() { return ShowWindow(window_handle_, SW_SHOWNORMAL); }

LRESULT CALLBACK Win32Window::WndProc(HWND window, UINT message, WPARAM wparam,
                                      LPARAM lparam) noexcept {
  if (message == WM_NCCREATE) {
    auto* create_struct = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* that = static_cast<Win32Window*>(create_struct->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(that));
    EnableFullDpiSupportIfAvailable(window);
    that->window_handle_ = window;
  } else if (message == WM_NCDESTROY) {
    // The last message of the window: forget the object so that nothing
    // reaches it through a handle that is about to be reused.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  } else if (Win32Window* that = GetThisFromHandle(window)) {
    return that->MessageHandler(window, message, wparam, lparam);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::MessageHandler(HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam) noexcept {
  switch (message) {
    case WM_DESTROY:
      window_handle_ = nullptr;
      Destroy();
      if (quit_on_close_) {
        PostQuitMessage(0);
      }
      return 0;

    case WM_DPICHANGED: {
      auto* suggested = reinterpret_cast<RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }

    case WM_SIZE: {
      const RECT rect = GetClientArea();
      if (child_content_ != nullptr) {
        MoveWindow(child_content_, rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, TRUE);
      }
      return 0;
    }

    case WM_ACTIVATE:
      if (child_content_ != nullptr) {
        SetFocus(child_content_);
      }
      return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
      UpdateTheme(window);
      return 0;
  }

  // The message's own window: after WM_DESTROY the stored handle is already
  // cleared, yet WM_NCDESTROY and friends still need the default handling.
  return DefWindowProcW(window, message, wparam, lparam);
}

void Win32Window::Destroy() {
  OnDestroy();

  if (window_handle_) {
    HWND window = window_handle_;
    window_handle_ = nullptr;
    DestroyWindow(window);
  }
  if (g_active_window_count == 0) {
    WindowClassRegistrar::GetInstance()->UnregisterWindowClass();
  }
}

Win32Window* Win32Window::GetThisFromHandle(HWND window) noexcept {
  return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Win32Window::SetChildContent(HWND content) {
  child_content_ = content;
  SetParent(content, window_handle_);
  const RECT frame = GetClientArea();
  MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
             TRUE);
  SetFocus(child_content_);
}

RECT Win32Window::GetClientArea() const {
  RECT frame{};
  GetClientRect(window_handle_, &frame);
  return frame;
}

bool Win32Window::OnCreate() { return true; }

void Win32Window::OnDestroy() {}

void Win32Window::UpdateTheme(HWND window) {
  DWORD light_mode = 0;
  DWORD light_mode_size = sizeof(light_mode);
  const LSTATUS result =
      RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue, RRF_RT_REG_DWORD,
                   nullptr, &light_mode, &light_mode_size);
  if (result != ERROR_SUCCESS) {
    return;
  }
  const BOOL enable_dark_mode = light_mode == 0;
  DwmSetWindowAttribute(window, kDwmUseImmersiveDarkMode, &enable_dark_mode,
                        sizeof(enable_dark_mode));
}

}  // namespace quorvel
