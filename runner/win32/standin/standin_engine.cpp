// A stand-in for the engine library, for the Windows test build: it checks
// that the application library is where the project says, creates a plain
// child view window and "draws" frames into it on request, and records what
// the runner asks of it in the event log.
#define QUORVEL_ENGINE_IMPLEMENTATION
#include "../engine_interface.h"

#include <shellscalingapi.h>

#include <cstdio>

#include <map>
#include <memory>
#include <string>

#include "standin_protocol.h"

using quorvel::standin::LogEvent;

struct QuorvelEnginePluginRegistrar {
  std::string plugin_name;
};

// The callback and its user data form a single slot, so there is at most one pending callback. The
// registrars are held by pointer, which keeps the handles given out stable while the map grows.
struct QuorvelEngine {
  QuorvelEngineNextFrameCallback next_frame_callback = nullptr;
  void* next_frame_user_data = nullptr;
  std::map<std::string, std::unique_ptr<QuorvelEnginePluginRegistrar>> registrars;
  int frames_drawn = 0;
};

// `engine` is borrowed from the controller that owns both. `window` goes back to null once the
// window is destroyed, whoever destroyed it.
struct QuorvelEngineView {
  HWND window = nullptr;
  QuorvelEngine* engine = nullptr;
};

// Both members are null when the application file is missing; only `view` is null when the engine
// started without a view. A view without an engine does not occur.
struct QuorvelEngineViewController {
  std::unique_ptr<QuorvelEngine> engine;
  std::unique_ptr<QuorvelEngineView> view;
};

namespace {

// Returns the folder without a trailing separator: C:\app\runner.exe gives C:\app. If the module
// name can't be read, the length is 0 and the result is empty.
std::wstring ExecutableFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  const size_t separator = folder.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : folder.substr(0, separator);
}

// Relative paths of the project are relative to the executable's folder.
std::wstring Resolve(const wchar_t* path) {
  std::wstring value = path ? path : L"";
  // A colon in second place or a leading slash counts as absolute and the path is used as it
  // stands. Otherwise, with the program in C:\app, data\app.so becomes C:\app\data\app.so.
  const bool absolute = (value.size() > 1 && value[1] == L':') ||
                        (!value.empty() && (value[0] == L'\\' || value[0] == L'/'));
  return absolute ? value : ExecutableFolder() + L"\\" + value;
}

std::string Narrow(const wchar_t* text) {
  if (text == nullptr) {
    return "(null)";
  }
  // Passing -1 makes the count include the terminating null: "data" gives 5, so the string gets 4
  // characters and the second call's null lands on the string's own terminator.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string result(length > 0 ? length - 1 : 0, '\0');
  if (length > 1) {
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
  }
  return result;
}

// Writes two hex digits per byte, so that an argument with spaces or non-ASCII text stays one
// plain word in the log: "a b" becomes 612062. Null and empty both give "-".
std::string Hex(const char* bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string result;
  for (const char* p = bytes; p && *p; ++p) {
    // Without the cast a byte above 0x7f could be negative and index outside the digit table.
    const auto byte = static_cast<unsigned char>(*p);
    result += kDigits[byte >> 4];
    result += kDigits[byte & 0xf];
  }
  return result.empty() ? "-" : result;
}

void DrawFrame(QuorvelEngineView* view) {
  QuorvelEngine* engine = view->engine;
  ++engine->frames_drawn;
  InvalidateRect(view->window, nullptr, FALSE);
  HWND root = GetAncestor(view->window, GA_ROOT);
  // Logged before the callback runs, so the entry shows whether the host window was visible before
  // the callback had a chance to show it.
  LogEvent("frame %d root-visible=%d", engine->frames_drawn,
           root && IsWindowVisible(root) ? 1 : 0);
  // The slot is emptied before the call. This makes the callback run once, and lets it register a
  // successor that is not wiped out afterwards.
  QuorvelEngineNextFrameCallback callback = engine->next_frame_callback;
  void* user_data = engine->next_frame_user_data;
  engine->next_frame_callback = nullptr;
  engine->next_frame_user_data = nullptr;
  if (callback) {
    callback(user_data);
  }
}

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null for messages that arrive before WM_NCCREATE has stored the pointer or after WM_NCDESTROY
  // has cleared it, hence the checks below.
  auto* view = reinterpret_cast<QuorvelEngineView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE: {
      auto* create_struct = reinterpret_cast<CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(create_struct->lpCreateParams));
      break;
    }
    // The view object can outlive its window, for example when the parent window is destroyed
    // first. Clearing the handle keeps the controller from destroying the window a second time.
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      if (view) {
        view->window = nullptr;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint also validates the update region; without it Windows would keep sending
      // WM_PAINT.
      HDC dc = BeginPaint(window, &paint);
      HBRUSH brush = CreateSolidBrush(RGB(0x2a, 0x5d, 0xc9));
      FillRect(dc, &paint.rcPaint, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      return 0;
    }
    case quorvel::standin::kDrawFrameMessage:
      if (view) {
        DrawFrame(view);
      }
      return 0;
    case quorvel::standin::kSimulateDpiChangeMessage: {
      // `wparam` packs the left and top edges as signed 16-bit values, since monitors can lie at
      // negative coordinates: 0xFF9C is -100. `lparam` packs width and height, so left 10 and
      // width 1200 give a right edge of 1210.
      const LONG left = static_cast<SHORT>(LOWORD(wparam));
      const LONG top = static_cast<SHORT>(HIWORD(wparam));
      RECT suggested = {left, top, left + static_cast<LONG>(LOWORD(lparam)),
                        top + static_cast<LONG>(HIWORD(lparam))};
      // 144 is 150 % of the base 96. The message must be sent, not posted, because it points to a
      // rectangle on this stack frame.
      SendMessageW(GetAncestor(window, GA_ROOT), WM_DPICHANGED, MAKEWPARAM(144, 144),
                   reinterpret_cast<LPARAM>(&suggested));
      return 0;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Registers the window class on first use. A failed registration leaves the flag false, so the
// next call tries again.
const wchar_t* ViewClass() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW view_class{};
    view_class.lpfnWndProc = ViewProc;
    view_class.hInstance = GetModuleHandleW(nullptr);
    view_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    view_class.lpszClassName = quorvel::standin::kViewClassName;
    registered = RegisterClassW(&view_class) != 0;
  }
  return quorvel::standin::kViewClassName;
}

}  // namespace

extern "C" {

QuorvelEngineViewControllerRef QuorvelEngineViewControllerCreate(
    int width, int height, const QuorvelEngineProperties* properties) {
  auto controller = std::make_unique<QuorvelEngineViewController>();
  LogEvent("create-controller %d %d", width, height);
  LogEvent("project assets=%s icu=%s app=%s entrypoint=%s",
           Narrow(properties->assets_path).c_str(), Narrow(properties->icu_data_path).c_str(),
           Narrow(properties->aot_library_path).c_str(),
           properties->entrypoint ? properties->entrypoint : "(default)");
  for (int i = 0; i < properties->entrypoint_argc; ++i) {
    LogEvent("argument %d %s", i, Hex(properties->entrypoint_argv[i]).c_str());
  }

  // From here each failure returns the controller as far as it has been filled, not null; the
  // caller tells the cases apart by asking for the engine and the view.
  const std::wstring application = Resolve(properties->aot_library_path);
  if (GetFileAttributesW(application.c_str()) == INVALID_FILE_ATTRIBUTES) {
    LogEvent("no-engine application-missing");
    return controller.release();
  }
  controller->engine = std::make_unique<QuorvelEngine>();
  LogEvent("engine-started");

  if (quorvel::standin::EnvironmentEquals(quorvel::standin::kViewVariable, L"none")) {
    LogEvent("no-view");
    return controller.release();
  }
  // The window keeps this object's raw address in its user data. Moving the unique_ptr into the
  // controller later does not change that address.
  auto view = std::make_unique<QuorvelEngineView>();
  view->engine = controller->engine.get();
  // Parked under the message-only window until the host adopts it.
  view->window = CreateWindowExW(0, ViewClass(), L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                 HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), view.get());
  if (view->window == nullptr) {
    LogEvent("no-view");
    return controller.release();
  }
  controller->view = std::move(view);
  return controller.release();
}

void QuorvelEngineViewControllerDestroy(QuorvelEngineViewControllerRef controller) {
  if (controller == nullptr) {
    return;
  }
  // The window has to go before the controller is deleted, because WM_NCDESTROY still writes to
  // the view object.
  if (controller->view && controller->view->window) {
    DestroyWindow(controller->view->window);
  }
  if (controller->engine) {
    LogEvent("engine-shutdown");
  }
  delete controller;
}

QuorvelEngineRef QuorvelEngineViewControllerGetEngine(QuorvelEngineViewControllerRef controller) {
  return controller->engine.get();
}

QuorvelEngineViewRef QuorvelEngineViewControllerGetView(QuorvelEngineViewControllerRef controller) {
  return controller->view.get();
}

void QuorvelEngineViewControllerForceRedraw(QuorvelEngineViewControllerRef controller) {
  if (!controller->view || !controller->view->window) {
    return;
  }
  // Holding frames back leaves the next-frame callback pending, so a host that waits for it to
  // show its window stays hidden.
  if (quorvel::standin::EnvironmentEquals(quorvel::standin::kFramesVariable, L"held")) {
    LogEvent("frame-held");
    return;
  }
  // Posted, so the frame is drawn from the message loop after the caller has returned, not inside
  // this call.
  PostMessageW(controller->view->window, quorvel::standin::kDrawFrameMessage, 0, 0);
}

bool QuorvelEngineViewControllerHandleTopLevelWindowProc(QuorvelEngineViewControllerRef controller,
                                                         HWND window, UINT message, WPARAM wparam,
                                                         LPARAM lparam, LRESULT* result) {
  // Declines each message and leaves `result` untouched, so the host's own window procedure
  // handles them all.
  return false;
}

HWND QuorvelEngineViewGetHWND(QuorvelEngineViewRef view) { return view->window; }

void QuorvelEngineReloadSystemFonts(QuorvelEngineRef engine) { LogEvent("reload-system-fonts"); }

void QuorvelEngineSetNextFrameCallback(QuorvelEngineRef engine,
                                       QuorvelEngineNextFrameCallback callback, void* user_data) {
  engine->next_frame_callback = callback;
  engine->next_frame_user_data = user_data;
}

QuorvelEnginePluginRegistrarRef QuorvelEngineGetPluginRegistrar(QuorvelEngineRef engine,
                                                                const char* plugin_name) {
  LogEvent("registrar %s", plugin_name);
  // The lookup inserts an empty entry for a new name, which is filled below; asking again for the
  // same name returns the same registrar.
  auto& registrar = engine->registrars[plugin_name];
  if (!registrar) {
    registrar = std::make_unique<QuorvelEnginePluginRegistrar>();
    registrar->plugin_name = plugin_name;
  }
  return registrar.get();
}

UINT QuorvelEngineGetDpiForMonitor(HMONITOR monitor) {
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  if (monitor && SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y))) {
    return dpi_x;
  }
  // With no monitor, or when its DPI can't be read, the horizontal DPI of the whole screen is
  // used.
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi);
}

void QuorvelEngineResyncOutputStreams(void) {
  std::fflush(stdout);
  std::fflush(stderr);
  // Records whether the process now has a console.
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
  // CONOUT$ reaches the console even when standard output is redirected, and opening it fails when
  // the process has none.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const bool has_console =
      console != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(console, &info);
  if (console != INVALID_HANDLE_VALUE) {
    CloseHandle(console);
  }
  LogEvent("resync-output-streams console=%d", has_console ? 1 : 0);
}

}  // extern "C"
