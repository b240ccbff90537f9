// Checks of the Windows runner, run under Wine beside Quorvel.exe:
//
//   quorvel_runner_checks.exe <case>
//
// Each case starts Quorvel.exe (with the stand-in engine) as a child process,
// drives it through window messages and the registry, and reads back what the
// runner did: window geometry and visibility directly, the engine calls and the
// title-bar attribute from the event log that the stand-in engine and the test
// dwmapi.dll append to. Exit code 0 means every check of the case held.
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin/standin_protocol.h"
#include "win32_window.h"

namespace {

namespace standin = quorvel::standin;

// Generous: the first process of a fresh Wine prefix can take several seconds.
constexpr DWORD kDeadlineMs = 30000;

constexpr wchar_t kWindowTitle[] = L"Quorvel";
constexpr wchar_t kMutexName[] = L"Quorvel-Quorvel-Quorvel-Singleton";
constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Format(const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  return text;
}

#define EXPECT_THAT(condition, ...)                                           \
  do {                                                                        \
    if (!(condition)) {                                                       \
      throw Failure(Format("line %d: %s: ", __LINE__, #condition) + Format(__VA_ARGS__)); \
    }                                                                         \
  } while (false)

// Handles the messages of this thread's own windows, so that activation
// changes that involve them never wait on this thread.
void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Work that has to go on while waiting: the debug loop of a program that
// this process debugs.
std::function<void()> g_while_waiting;

// Polls `condition` until it holds or the deadline passes.
bool WaitUntil(const std::function<bool()>& condition, DWORD deadline_ms = kDeadlineMs) {
  const ULONGLONG start = GetTickCount64();
  while ((g_while_waiting ? g_while_waiting() : void()), !condition()) {
    if (GetTickCount64() - start > deadline_ms) {
      return condition();
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PumpMessages();
  }
  return true;
}

std::wstring Folder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring ProgramPath() { return Folder() + L"\\Quorvel.exe"; }
std::wstring LogPath() { return Folder() + L"\\events.log"; }

// ---- event log --------------------------------------------------------------

void ResetLog() { DeleteFileW(LogPath().c_str()); }

std::vector<std::string> LogLines() {
  std::vector<std::string> lines;
  HANDLE file = CreateFileW(LogPath().c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return lines;
  }
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    text.append(buffer, read);
  }
  CloseHandle(file);
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::vector<std::string> LogLinesStartingWith(const std::string& prefix) {
  std::vector<std::string> matching;
  for (const std::string& line : LogLines()) {
    if (line.compare(0, prefix.size(), prefix) == 0) {
      matching.push_back(line);
    }
  }
  return matching;
}

bool LogHas(const std::string& line) {
  for (const std::string& entry : LogLines()) {
    if (entry == line) {
      return true;
    }
  }
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += "\n    " + line;
  }
  return text.empty() ? " (none)" : text;
}

// ---- registry ---------------------------------------------------------------

void SetUserDword(const wchar_t* key, const wchar_t* name, DWORD value) {
  const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_DWORD, &value,
                                         sizeof(value));
  EXPECT_THAT(status == ERROR_SUCCESS, "writing a registry value failed (%ld)", status);
}

void SetUserString(const wchar_t* key, const wchar_t* name, const wchar_t* value) {
  const LSTATUS status =
      RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, value,
                      static_cast<DWORD>((lstrlenW(value) + 1) * sizeof(wchar_t)));
  EXPECT_THAT(status == ERROR_SUCCESS, "writing a registry value failed (%ld)", status);
}

void DeleteUserValue(const wchar_t* key, const wchar_t* name) {
  const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name);
  EXPECT_THAT(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND,
              "deleting a registry value failed (%ld)", status);
}

// The DPI that Wine gives processes started from now on.
void SetSystemDpi(DWORD dpi) { SetUserDword(kDesktopKey, L"LogPixels", dpi); }

// ---- the program under test -------------------------------------------------

struct LaunchOptions {
  bool frames_held = false;
  bool no_view = false;
  bool debugged = false;          // started under this process as its debugger
  bool without_console = false;   // no console to inherit from this process
  std::wstring arguments;  // the command line after the quoted program path
};

LaunchOptions FramesHeld() {
  LaunchOptions options;
  options.frames_held = true;
  return options;
}

LaunchOptions WithoutView() {
  LaunchOptions options;
  options.no_view = true;
  return options;
}

// A started Quorvel.exe; terminated on destruction if it is still running, so
// that a failed check leaves nothing behind.
class Program {
 public:
  explicit Program(const LaunchOptions& options) {
    SetEnvironmentVariableW(standin::kEventLogVariable, LogPath().c_str());
    SetEnvironmentVariableW(standin::kFramesVariable, options.frames_held ? L"held" : nullptr);
    SetEnvironmentVariableW(standin::kViewVariable, options.no_view ? L"none" : nullptr);
    std::wstring command_line = L"\"" + ProgramPath() + L"\"";
    if (!options.arguments.empty()) {
      command_line += L" " + options.arguments;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    const DWORD flags = (options.debugged ? DEBUG_ONLY_THIS_PROCESS : 0) |
                        (options.without_console ? DETACHED_PROCESS : 0);
    const BOOL started =
        CreateProcessW(ProgramPath().c_str(), command_line.data(), nullptr, nullptr, FALSE, flags,
                       nullptr, Folder().c_str(), &startup, &process_);
    EXPECT_THAT(started, "Quorvel.exe did not start (error %lu)", GetLastError());
    if (options.debugged) {
      g_while_waiting = [] { ContinueDebugEvents(); };
    }
  }

  ~Program() {
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 99);
        WaitUntil([this] { return !Running(); });
      }
      CloseHandle(process_.hThread);
      CloseHandle(process_.hProcess);
    }
    g_while_waiting = nullptr;
  }

  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  DWORD id() const { return process_.dwProcessId; }

  bool Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

  // Waits for the process to end and returns its exit code.
  DWORD ExitCode() const {
    EXPECT_THAT(WaitUntil([this] { return !Running(); }), "Quorvel.exe did not end in time");
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

  // The runner's top-level window of this process, or null.
  HWND Window() const {
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, quorvel::kRunnerWindowClassName,
                                   kWindowTitle)) != nullptr) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == process_.dwProcessId) {
        return window;
      }
    }
    return nullptr;
  }

  // Waits until the window exists and hosts the engine's view.
  HWND WaitForWindow() const {
    HWND window = nullptr;
    EXPECT_THAT(WaitUntil([&] {
                  window = Window();
                  return window && View(window);
                }),
                "the runner window with the engine view did not appear");
    return window;
  }

  HWND WaitUntilVisible() const {
    HWND window = WaitForWindow();
    EXPECT_THAT(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }),
                "the runner window did not become visible");
    return window;
  }

  // The debugger's side of a debugged program: let every event pass, and
  // leave exceptions other than the initial breakpoint to the program.
  static void ContinueDebugEvents() {
    DEBUG_EVENT event;
    while (WaitForDebugEvent(&event, 0)) {
      DWORD status = DBG_CONTINUE;
      switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
          if (event.u.CreateProcessInfo.hFile) {
            CloseHandle(event.u.CreateProcessInfo.hFile);
          }
          break;
        case LOAD_DLL_DEBUG_EVENT:
          if (event.u.LoadDll.hFile) {
            CloseHandle(event.u.LoadDll.hFile);
          }
          break;
        case EXCEPTION_DEBUG_EVENT:
          if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
            status = DBG_EXCEPTION_NOT_HANDLED;
          }
          break;
      }
      ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
  }

  static HWND View(HWND window) {
    return FindWindowExW(window, nullptr, standin::kViewClassName, nullptr);
  }

  // Closes the window as a person would and expects a clean end.
  void CloseAndExpectCleanExit() const {
    HWND window = Window();
    EXPECT_THAT(window != nullptr, "no runner window to close");
    PostMessageW(window, WM_CLOSE, 0, 0);
    const DWORD code = ExitCode();
    EXPECT_THAT(code == 0, "exit code %lu after closing the window", code);
    EXPECT_THAT(LogHas("engine-shutdown"), "the engine was not shut down:%s",
                Joined(LogLines()).c_str());
  }

 private:
  PROCESS_INFORMATION process_{};
};

// Makes sure that a message handled by the runner's thread is processed: the
// runner has finished start-up and is idle in its message loop.
void Synchronise(HWND window) {
  DWORD_PTR result = 0;
  EXPECT_THAT(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kDeadlineMs, &result) != 0,
              "the runner's message loop does not answer");
}

RECT ScreenRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  return info.hwndFocus;
}

// The engine's view covers the client area exactly (once the runner has
// handled the resulting messages).
void ExpectViewFillsClientArea(HWND window, const char* when) {
  HWND view = Program::View(window);
  EXPECT_THAT(view != nullptr, "%s: no engine view", when);
  RECT client{};
  RECT view_rect{};
  const bool fills = WaitUntil([&] {
    GetClientRect(window, &client);
    view_rect = ScreenRect(view);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&view_rect), 2);
    return EqualRect(&client, &view_rect) != FALSE;
  });
  EXPECT_THAT(fills, "%s: view (%ld,%ld)-(%ld,%ld), client area (%ld,%ld)-(%ld,%ld)", when,
              view_rect.left, view_rect.top, view_rect.right, view_rect.bottom, client.left,
              client.top, client.right, client.bottom);
}

void ExpectViewFocused(HWND window, const char* when) {
  EXPECT_THAT(WaitUntil([&] { return FocusOf(window) == Program::View(window); }),
              "%s: the keyboard focus is on %p, not on the engine view", when,
              static_cast<void*>(FocusOf(window)));
}

// ---- cases ------------------------------------------------------------------

// Origin, size and minimum size follow the monitor's DPI.
void CheckGeometry() {
  struct Row {
    DWORD dpi;
    LONG x, y, width, height, min_width, min_height;
  };
  const Row rows[] = {
      {96, 10, 10, 800, 600, 320, 400},
      {120, 12, 12, 1000, 750, 400, 500},
      {144, 15, 15, 1200, 900, 480, 600},
  };
  for (const Row& row : rows) {
    SetSystemDpi(row.dpi);
    ResetLog();
    Program program({});
    HWND window = program.WaitUntilVisible();
    Synchronise(window);

    const RECT rect = ScreenRect(window);
    EXPECT_THAT(rect.left == row.x && rect.top == row.y && rect.right - rect.left == row.width &&
                    rect.bottom - rect.top == row.height,
                "at %lu DPI the window is %ldx%ld at (%ld,%ld)", row.dpi,
                rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top);

    // The view controller was created for the client area.
    RECT client{};
    GetClientRect(window, &client);
    const std::string created = Format("create-controller %ld %ld", client.right, client.bottom);
    EXPECT_THAT(LogHas(created), "at %lu DPI expected \"%s\" in:%s", row.dpi, created.c_str(),
                Joined(LogLinesStartingWith("create-controller")).c_str());
    ExpectViewFillsClientArea(window, "after start");

    // Shrinking stops at the minimum tracking size.
    SetWindowPos(window, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT shrunk{};
    const bool at_minimum = WaitUntil([&] {
      shrunk = ScreenRect(window);
      return shrunk.right - shrunk.left == row.min_width &&
             shrunk.bottom - shrunk.top == row.min_height;
    });
    EXPECT_THAT(at_minimum, "at %lu DPI the window shrank to %ldx%ld", row.dpi,
                shrunk.right - shrunk.left, shrunk.bottom - shrunk.top);
    ExpectViewFillsClientArea(window, "after shrinking");

    program.CloseAndExpectCleanExit();
  }
  SetSystemDpi(96);
}

// Hidden until the engine's first frame; then shown normally, with the view
// covering the client area and focused through resizing and restoring.
void CheckFirstFrame() {
  SetSystemDpi(96);
  ResetLog();
  Program program(FramesHeld());
  HWND window = program.WaitForWindow();
  Synchronise(window);
  EXPECT_THAT(LogHas("frame-held"), "the runner never asked for a frame:%s",
              Joined(LogLines()).c_str());
  EXPECT_THAT(!IsWindowVisible(window), "the window is visible before the first frame");

  PostMessageW(Program::View(window), standin::kDrawFrameMessage, 0, 0);
  EXPECT_THAT(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }),
              "the first frame did not show the window");
  EXPECT_THAT(LogHas("frame 1 root-visible=0"), "the first frame was drawn while visible:%s",
              Joined(LogLinesStartingWith("frame")).c_str());
  EXPECT_THAT(!IsIconic(window) && !IsZoomed(window), "not shown in the normal state");
  ExpectViewFillsClientArea(window, "after the first frame");
  ExpectViewFocused(window, "after the first frame");

  // Later frames find the window already visible.
  PostMessageW(Program::View(window), standin::kDrawFrameMessage, 0, 0);
  EXPECT_THAT(WaitUntil([] { return LogHas("frame 2 root-visible=1"); }), "no second frame");

  SetWindowPos(window, nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
  ExpectViewFillsClientArea(window, "after resizing");

  ShowWindow(window, SW_MINIMIZE);
  EXPECT_THAT(WaitUntil([&] { return IsIconic(window) != FALSE; }), "the window did not minimise");
  ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  EXPECT_THAT(WaitUntil([&] { return !IsIconic(window); }), "the window did not restore");
  ExpectViewFillsClientArea(window, "after restoring");
  ExpectViewFocused(window, "after restoring");

  // Moving to a monitor of another DPI: the window takes the suggested
  // rectangle and the view follows.
  PostMessageW(Program::View(window), standin::kSimulateDpiChangeMessage, MAKEWPARAM(30, 40),
               MAKELPARAM(1200, 900));
  EXPECT_THAT(WaitUntil([&] {
                const RECT rect = ScreenRect(window);
                return rect.left == 30 && rect.top == 40 && rect.right == 1230 &&
                       rect.bottom == 940;
              }),
              "the window did not take the suggested rectangle");
  Synchronise(window);
  ExpectViewFillsClientArea(window, "after the DPI change");

  // A font change reaches the engine.
  SendMessageW(window, WM_FONTCHANGE, 0, 0);
  EXPECT_THAT(LogHas("reload-system-fonts"), "fonts were not reloaded");

  // The plugins were registered in order, before the first frame; crash
  // reporting only had its registrar fetched.
  const std::vector<std::string> expected = {
      "registrar NetworkConnectivityPlugin", "plugin NetworkConnectivityPlugin registrar",
      "registrar VideoThumbnailPlugin",      "plugin VideoThumbnailPlugin registrar",
      "registrar FileSelectorPlugin",        "plugin FileSelectorPlugin registrar",
      "registrar FirebaseCorePlugin",        "registrar SecureStoragePlugin",
      "plugin SecureStoragePlugin registrar", "registrar GallerySaverPlugin",
      "plugin GallerySaverPlugin registrar", "registrar MediaEngineLibsPlugin",
      "plugin MediaEngineLibsPlugin registrar", "registrar MediaEngineVideoPlugin",
      "plugin MediaEngineVideoPlugin registrar", "registrar PermissionsPlugin",
      "plugin PermissionsPlugin registrar",  "registrar CrashReportingPlugin",
      "registrar UrlLauncherPlugin",         "plugin UrlLauncherPlugin registrar",
      "frame-held"};
  std::vector<std::string> registration;
  for (const std::string& line : LogLines()) {
    if (line.rfind("registrar ", 0) == 0 || line.rfind("plugin ", 0) == 0 ||
        line == "frame-held") {
      registration.push_back(line);
    }
  }
  EXPECT_THAT(registration == expected, "plugin registration:%s", Joined(registration).c_str());

  program.CloseAndExpectCleanExit();
}

// A second start raises the first instance's window and ends with 0.
void CheckSecondStart() {
  SetSystemDpi(96);

  // A minimised first instance is restored and brought to the front.
  {
    ResetLog();
    Program first({});
    HWND window = first.WaitUntilVisible();
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_THAT(WaitUntil([&] { return IsIconic(window) != FALSE; }), "the window did not minimise");

    Program second({});
    const DWORD code = second.ExitCode();
    EXPECT_THAT(code == 0, "the second start ended with %lu", code);
    EXPECT_THAT(WaitUntil([&] { return !IsIconic(window) && IsWindowVisible(window); }),
                "the first window was not restored");
    EXPECT_THAT(WaitUntil([&] { return GetForegroundWindow() == window; }),
                "the first window is not in the foreground");
    EXPECT_THAT(LogLinesStartingWith("create-controller").size() == 1,
                "the second start created an engine:%s", Joined(LogLines()).c_str());
    EXPECT_THAT(first.Running(), "the first instance ended");
    first.CloseAndExpectCleanExit();
  }

  // A first instance behind another program's window, which has the same
  // title (as an Explorer window of the install folder has), comes to the front.
  {
    ResetLog();
    Program first({});
    HWND window = first.WaitUntilVisible();

    WNDCLASSW other_class{};
    other_class.lpfnWndProc = DefWindowProcW;
    other_class.hInstance = GetModuleHandleW(nullptr);
    other_class.lpszClassName = L"QUORVEL_CHECKS_OTHER_WINDOW";
    RegisterClassW(&other_class);
    HWND other = CreateWindowExW(0, other_class.lpszClassName, kWindowTitle,
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300, nullptr,
                                 nullptr, other_class.hInstance, nullptr);
    EXPECT_THAT(other != nullptr, "could not create another window");
    struct Cleanup {
      HWND window;
      ~Cleanup() { DestroyWindow(window); }
    } cleanup{other};
    SetForegroundWindow(other);
    EXPECT_THAT(WaitUntil([&] { return GetForegroundWindow() == other; }),
                "the other window did not come to the front");

    Program second({});
    const DWORD code = second.ExitCode();
    EXPECT_THAT(code == 0, "the second start ended with %lu", code);
    EXPECT_THAT(WaitUntil([&] { return GetForegroundWindow() == window; }),
                "the first window did not come to the front");
    first.CloseAndExpectCleanExit();
  }

  // A first instance that is still hidden (no frame yet) is shown.
  {
    ResetLog();
    Program first(FramesHeld());
    HWND window = first.WaitForWindow();
    Synchronise(window);
    EXPECT_THAT(!IsWindowVisible(window), "visible before the first frame");

    Program second({});
    const DWORD code = second.ExitCode();
    EXPECT_THAT(code == 0, "the second start ended with %lu", code);
    EXPECT_THAT(WaitUntil([&] { return IsWindowVisible(window) && !IsIconic(window); }),
                "the hidden window was not shown");
    EXPECT_THAT(WaitUntil([&] { return GetForegroundWindow() == window; }),
                "the first window is not in the foreground");
    first.CloseAndExpectCleanExit();
  }

  // An instance that holds the mutex without a window: the second start ends
  // with 0 and shows nothing.
  {
    ResetLog();
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kMutexName);
    EXPECT_THAT(mutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS,
                "the single-instance mutex is taken");
    Program second({});
    const DWORD code = second.ExitCode();
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    EXPECT_THAT(code == 0, "the second start ended with %lu", code);
    EXPECT_THAT(LogLines().empty(), "the second start touched the engine:%s",
                Joined(LogLines()).c_str());
  }
}

// The dark title-bar attribute follows "AppsUseLightTheme" at start and on
// every colourisation change.
void CheckTheme() {
  SetSystemDpi(96);
  enum class Setting { kDark, kLight, kMissing, kNotDword };
  auto apply = [](Setting setting) {
    switch (setting) {
      case Setting::kDark:
        SetUserDword(kPersonalizeKey, L"AppsUseLightTheme", 0);
        break;
      case Setting::kLight:
        SetUserDword(kPersonalizeKey, L"AppsUseLightTheme", 1);
        break;
      case Setting::kMissing:
        DeleteUserValue(kPersonalizeKey, L"AppsUseLightTheme");
        break;
      case Setting::kNotDword:
        SetUserString(kPersonalizeKey, L"AppsUseLightTheme", L"0");
        break;
    }
  };
  auto attributes = [](HWND window) {
    // Only the runner's window and only the dark-mode attribute are expected.
    std::vector<std::string> values;
    const std::string suffix = Format(" window=%llx", static_cast<unsigned long long>(
                                                          reinterpret_cast<uintptr_t>(window)));
    for (const std::string& line : LogLinesStartingWith("dwm-attribute ")) {
      values.push_back(line.size() > suffix.size() &&
                               line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0
                           ? line.substr(0, line.size() - suffix.size())
                           : line + " (another window)");
    }
    return values;
  };

  struct Row {
    const char* name;
    Setting at_start;
    std::vector<std::string> expected_at_start;
  };
  const Row rows[] = {
      {"dark", Setting::kDark, {"dwm-attribute 20 1"}},
      {"light", Setting::kLight, {"dwm-attribute 20 0"}},
      {"missing", Setting::kMissing, {}},
      {"not a DWORD", Setting::kNotDword, {}},
  };
  for (const Row& row : rows) {
    apply(row.at_start);
    ResetLog();
    Program program({});
    HWND window = program.WaitUntilVisible();
    const std::vector<std::string> at_start = attributes(window);
    EXPECT_THAT(at_start == row.expected_at_start, "setting %s at start:%s", row.name,
                Joined(at_start).c_str());

    if (row.at_start == Setting::kMissing) {
      // Switching while running: each colourisation message applies the value
      // as it stands; a missing value leaves the attribute alone.
      const std::pair<Setting, std::vector<std::string>> switches[] = {
          {Setting::kDark, {"dwm-attribute 20 1"}},
          {Setting::kLight, {"dwm-attribute 20 1", "dwm-attribute 20 0"}},
          {Setting::kMissing, {"dwm-attribute 20 1", "dwm-attribute 20 0"}},
          {Setting::kDark, {"dwm-attribute 20 1", "dwm-attribute 20 0", "dwm-attribute 20 1"}},
      };
      for (const auto& [setting, expected] : switches) {
        apply(setting);
        SendMessageW(window, WM_DWMCOLORIZATIONCOLORCHANGED, 0xff2a5dc9, TRUE);
        const std::vector<std::string> now = attributes(window);
        EXPECT_THAT(now == expected, "after switching:%s", Joined(now).c_str());
      }
    }
    program.CloseAndExpectCleanExit();
  }
  DeleteUserValue(kPersonalizeKey, L"AppsUseLightTheme");
}

// The arguments after the program's path reach the engine as UTF-8; one that
// is not valid UTF-16 arrives as an empty string.
void CheckArguments() {
  SetSystemDpi(96);
  struct Row {
    std::wstring written;  // as on the command line
    std::string utf8_hex;  // as the engine receives it; "-" for empty
  };
  const Row rows[] = {
      {L"a", "61"},
      {L"\"b c\"", "622063"},
      {L"\u00e9", "c3a9"},
      {std::wstring(L"x") + wchar_t(0xD800) + L"y", "-"},        // unpaired high surrogate
      {std::wstring(1, wchar_t(0xDC00)), "-"},                    // unpaired low surrogate
      {std::wstring(L"\U0001F600"), "f09f9880"},                  // a proper pair
      {L"\"\"", "-"},                                            // an empty argument
  };
  LaunchOptions options;
  std::vector<std::string> expected;
  for (size_t i = 0; i < std::size(rows); ++i) {
    options.arguments += (i ? L" " : L"") + rows[i].written;
    expected.push_back(Format("argument %zu %s", i, rows[i].utf8_hex.c_str()));
  }

  ResetLog();
  Program program(options);
  program.WaitUntilVisible();
  const std::vector<std::string> received = LogLinesStartingWith("argument ");
  EXPECT_THAT(received == expected, "entrypoint arguments:%s", Joined(received).c_str());
  EXPECT_THAT(
      LogHas("project assets=data\\assets icu=data\\icudtl.dat app=data\\app.so "
             "entrypoint=(default)"),
      "project:%s", Joined(LogLinesStartingWith("project")).c_str());
  program.CloseAndExpectCleanExit();
}

// Without an engine or a view the program ends with 1, and a later start is a
// first instance again.
void CheckNoView() {
  SetSystemDpi(96);
  {
    ResetLog();
    Program program(WithoutView());
    const DWORD code = program.ExitCode();
    EXPECT_THAT(code == 1, "exit code %lu without a view", code);
    EXPECT_THAT(LogHas("engine-started") && LogHas("no-view"), "log:%s",
                Joined(LogLines()).c_str());
    EXPECT_THAT(LogLinesStartingWith("frame").empty() && LogLinesStartingWith("registrar").empty(),
                "frames or plugins without a view:%s", Joined(LogLines()).c_str());
  }
  {
    const std::wstring application = Folder() + L"\\data\\app.so";
    const std::wstring moved = application + L".away";
    EXPECT_THAT(MoveFileW(application.c_str(), moved.c_str()), "could not move data\\app.so");
    struct Restore {
      const std::wstring& from;
      const std::wstring& to;
      ~Restore() { MoveFileW(from.c_str(), to.c_str()); }
    } restore{moved, application};

    ResetLog();
    Program program({});
    const DWORD code = program.ExitCode();
    EXPECT_THAT(code == 1, "exit code %lu without an engine", code);
    EXPECT_THAT(LogHas("no-engine application-missing"), "log:%s", Joined(LogLines()).c_str());
  }
  {
    ResetLog();
    Program program({});
    HWND window = program.WaitUntilVisible();
    EXPECT_THAT(window != nullptr, "no window after the failed starts");
    program.CloseAndExpectCleanExit();
  }
}

// A console opens only under a debugger and only when the parent has none to
// attach to. (Whether the reopened standard streams reach it depends on the C
// runtime; Wine's refuses to reopen a stream that had no descriptor at start.)
void CheckConsole() {
  SetSystemDpi(96);
  // This process has a console of its own for a child to attach to (if it
  // already has one, the call fails and changes nothing).
  AllocConsole();
  struct Row {
    const char* name;
    bool debugged;
    bool parent_console;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"debugger, no parent console", true, false,
       {"resync-output-streams console=1"}},
      {"debugger, parent console", true, true, {}},
      {"no debugger, no parent console", false, false, {}},
      {"no debugger, parent console", false, true, {}},
  };
  for (const Row& row : rows) {
    ResetLog();
    LaunchOptions options;
    options.debugged = row.debugged;
    options.without_console = !row.parent_console;
    Program program(options);
    HWND window = program.WaitUntilVisible();
    Synchronise(window);
    const std::vector<std::string> opened = LogLinesStartingWith("resync-output-streams");
    EXPECT_THAT(opened == row.expected, "%s: new console:%s", row.name, Joined(opened).c_str());
    program.CloseAndExpectCleanExit();
  }
}

// The program's version block, icon and manifest.
void CheckResources() {
  const std::wstring program = ProgramPath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
  EXPECT_THAT(size > 0, "Quorvel.exe has no version block");
  std::vector<BYTE> version(size);
  EXPECT_THAT(GetFileVersionInfoW(program.c_str(), 0, size, version.data()),
              "the version block cannot be read");

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  EXPECT_THAT(VerQueryValueW(version.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) &&
                  fixed != nullptr,
              "no fixed version information");
  EXPECT_THAT(fixed->dwFileVersionMS == MAKELONG(1, 1) && fixed->dwFileVersionLS == MAKELONG(1109, 9) &&
                  fixed->dwProductVersionMS == MAKELONG(1, 1) &&
                  fixed->dwProductVersionLS == MAKELONG(1109, 9),
              "numeric version %lx.%lx", fixed->dwFileVersionMS, fixed->dwFileVersionLS);

  struct Translation {
    WORD language;
    WORD code_page;
  }* translation = nullptr;
  EXPECT_THAT(VerQueryValueW(version.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length) &&
                  length >= sizeof(Translation),
              "no translation entry");
  const std::pair<const wchar_t*, const wchar_t*> fields[] = {
      {L"ProductName", L"Quorvel"},        {L"FileDescription", L"Quorvel"},
      {L"InternalName", L"Quorvel"},       {L"OriginalFilename", L"Quorvel.exe"},
      {L"FileVersion", L"1.1.9+1109"},     {L"ProductVersion", L"1.1.9+1109"},
  };
  for (const auto& [field, expected] : fields) {
    wchar_t query[128];
    swprintf(query, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language,
             translation->code_page, field);
    wchar_t* value = nullptr;
    const bool found =
        VerQueryValueW(version.data(), query, reinterpret_cast<void**>(&value), &length) &&
        value != nullptr;
    EXPECT_THAT(found && lstrcmpW(value, expected) == 0, "%ls is \"%ls\"", field,
                found ? value : L"(missing)");
  }
  wchar_t* company = nullptr;
  wchar_t company_query[128];
  swprintf(company_query, 128, L"\\StringFileInfo\\%04x%04x\\CompanyName",
           translation->language, translation->code_page);
  EXPECT_THAT(VerQueryValueW(version.data(), company_query, reinterpret_cast<void**>(&company),
                             &length) &&
                  company != nullptr && company[0] != L'\0',
              "no company field");

  HMODULE module = LoadLibraryExW(program.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  EXPECT_THAT(module != nullptr, "Quorvel.exe cannot be opened for its resources");
  struct Release {
    HMODULE module;
    ~Release() { FreeLibrary(module); }
  } release{module};

  EXPECT_THAT(FindResourceW(module, MAKEINTRESOURCEW(101), RT_GROUP_ICON) != nullptr,
              "no icon group 101");

  HRSRC manifest_resource = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  EXPECT_THAT(manifest_resource != nullptr, "no application manifest");
  const char* manifest_data =
      static_cast<const char*>(LockResource(LoadResource(module, manifest_resource)));
  const std::string manifest(manifest_data, SizeofResource(module, manifest_resource));
  for (const char* part :
       {"<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        ">PerMonitorV2</dpiAwareness>", "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"}) {
    EXPECT_THAT(manifest.find(part) != std::string::npos, "the manifest lacks %s", part);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const std::pair<const wchar_t*, void (*)()> cases[] = {
      {L"geometry", CheckGeometry},   {L"first_frame", CheckFirstFrame},
      {L"second_start", CheckSecondStart}, {L"theme", CheckTheme},
      {L"arguments", CheckArguments}, {L"no_view", CheckNoView},
      {L"resources", CheckResources}, {L"console", CheckConsole},
  };
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvel_runner_checks <case>\n");
    return 2;
  }
  for (const auto& [name, check] : cases) {
    if (lstrcmpW(name, argv[1]) == 0) {
      try {
        check();
      } catch (const Failure& failure) {
        std::printf("FAIL %ls: %s\n", name, failure.what());
        return 1;
      }
      std::printf("ok %ls\n", name);
      return 0;
    }
  }
  std::fprintf(stderr, "unknown case %ls\n", argv[1]);
  return 2;
}
