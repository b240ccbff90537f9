#ifndef QUORVEL_RUNNER_WIN32_WIN32_WINDOW_H_
#define QUORVEL_RUNNER_WIN32_WIN32_WINDOW_H_

#include <windows.h>

#include <string>

namespace quorvel {

// The window class name of the runner's top-level window.
inline constexpr wchar_t kRunnerWindowClassName[] = L"QUORVEL_RUNNER_WINDOW";

// A DPI-aware top-level window whose title bar follows the system's light or
// dark app mode. Subclasses host content in it through the virtual hooks.
class Win32Window {
 public:
  struct Point {
    unsigned int x;
    unsigned int y;
    Point(unsigned int x, unsigned int y) : x(x), y(y) {}
  };

  struct Size {
    unsigned int width;
    unsigned int height;
    Size(unsigned int width, unsigned int height) : width(width), height(height) {}
  };

  Win32Window();
  virtual ~Win32Window();

  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the window, hidden, with `origin` and `size` in unscaled pixels,
  // scaled for the DPI of the monitor nearest to `origin`. Returns true when
  // the window exists and OnCreate succeeded.
  bool Create(const std::wstring& title, const Point& origin, const Size& size);

  // Shows the window in its normal state. Returns true when it was visible before.
  bool Show();

  // Destroys the window; also run by the destructor.
  void Destroy();

  // Makes `content` the window's only child, covering the client area.
  void SetChildContent(HWND content);

  HWND GetHandle() const { return window_handle_; }

  // When true, destroying the window ends the message loop.
  void SetQuitOnClose(bool quit_on_close) { quit_on_close_ = quit_on_close; }

  RECT GetClientArea() const;

  // Sets the dark title-bar attribute of `window` from the current user's
  // app colour mode; leaves it alone when the setting cannot be read.
  static void UpdateTheme(HWND window);

 protected:
  virtual LRESULT MessageHandler(HWND window, UINT message, WPARAM wparam,
                                 LPARAM lparam) noexcept;
  virtual bool OnCreate();
  virtual void OnDestroy();

 private:
  friend class WindowClassRegistrar;

  static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wparam,
                                  LPARAM lparam) noexcept;
  static Win32Window* GetThisFromHandle(HWND window) noexcept;

  bool quit_on_close_ = false;
  HWND window_handle_ = nullptr;
  HWND child_content_ = nullptr;
};

}  // namespace quorvel

#endif  // QUORVEL_RUNNER_WIN32_WIN32_WINDOW_H_
