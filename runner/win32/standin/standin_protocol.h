// How the test build's stand-in engine is steered and observed. The stand-in
// engine, the stand-in plugins and the test helpers share these names.
#ifndef QUORVEL_RUNNER_WIN32_STANDIN_STANDIN_PROTOCOL_H_
#define QUORVEL_RUNNER_WIN32_STANDIN_STANDIN_PROTOCOL_H_

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace quorvel::standin {

// Path of the event log: one line per event, appended by every process.
inline constexpr wchar_t kEventLogVariable[] = L"QUORVEL_TEST_LOG";
// "held": the engine draws no frame until a kDrawFrameMessage reaches its view.
inline constexpr wchar_t kFramesVariable[] = L"QUORVEL_STANDIN_FRAMES";
// "none": the engine starts but creates no view.
inline constexpr wchar_t kViewVariable[] = L"QUORVEL_STANDIN_VIEW";

// Window class of the engine's view.
inline constexpr wchar_t kViewClassName[] = L"QUORVEL_STANDIN_ENGINE_VIEW";
// Posted to the view: draw a frame now.
inline constexpr UINT kDrawFrameMessage = WM_APP + 0x51;
// Posted to the view: send the top-level window the DPI-changed message that
// Windows sends when the window moves to a monitor of another DPI, with the
// suggested rectangle at MAKEWPARAM(left, top), size MAKELPARAM(width, height).
// (Its rectangle pointer cannot come from another process.)
inline constexpr UINT kSimulateDpiChangeMessage = WM_APP + 0x52;

inline bool EnvironmentEquals(const wchar_t* name, const wchar_t* expected) {
  wchar_t value[64];
  const DWORD length = GetEnvironmentVariableW(name, value, 64);
  return length > 0 && length < 64 && lstrcmpW(value, expected) == 0;
}

// Appends one line to the event log, if one is configured.
inline void LogEvent(const char* format, ...) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(kEventLogVariable, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return;
  }
  char line[2048];
  va_list arguments;
  va_start(arguments, format);
  int size = std::vsnprintf(line, sizeof(line) - 1, format, arguments);
  va_end(arguments);
  if (size < 0) {
    return;
  }
  if (size > static_cast<int>(sizeof(line)) - 2) {
    size = static_cast<int>(sizeof(line)) - 2;
  }
  line[size++] = '\n';
  HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return;
  }
  DWORD written = 0;
  WriteFile(file, line, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
}

}  // namespace quorvel::standin

#endif  // QUORVEL_RUNNER_WIN32_STANDIN_STANDIN_PROTOCOL_H_
