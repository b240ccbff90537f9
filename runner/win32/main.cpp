#include <objbase.h>
#include <windows.h>

#include <cstdlib>

#include "engine_project.h"
#include "engine_window.h"
#include "utils.h"

namespace {

constexpr wchar_t kSingleInstanceMutexName[] = L"Quorvel-Quorvel-Quorvel-Singleton";
constexpr wchar_t kWindowTitle[] = L"Quorvel";

// A second start hands over to the running instance: its window comes back and
// to the front, and this process ends. The window is looked up by its class as
// well as its title: an Explorer window of the install folder is also titled
// "Quorvel" and must not be the one raised.
void RaiseRunningInstance() {
  HWND existing = FindWindowW(quorvel::kRunnerWindowClassName, kWindowTitle);
  if (existing == nullptr) {
    return;
  }
  ShowWindow(existing, IsIconic(existing) ? SW_RESTORE : SW_SHOW);
  BringWindowToTop(existing);
  SetForegroundWindow(existing);
  SetFocus(existing);
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE instance, HINSTANCE previous_instance, wchar_t* command_line,
                      int show_command) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, kSingleInstanceMutexName);
  if (mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
    RaiseRunningInstance();
    CloseHandle(mutex);
    return EXIT_SUCCESS;
  }

  // Attach to the console of a parent that has one (a start from a terminal);
  // open a new one only when debugging.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
    quorvel::CreateAndAttachConsole();
  }

  // Initialise COM, so that it is available for use by the plugins.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  quorvel::EngineProject project(L"data");
  project.set_entrypoint_arguments(quorvel::GetCommandLineArguments());

  quorvel::EngineWindow window(project);
  const quorvel::Win32Window::Point origin(10, 10);
  const quorvel::Win32Window::Size size(800, 600);
  if (!window.Create(kWindowTitle, origin, size)) {
    return EXIT_FAILURE;
  }
  window.SetQuitOnClose(true);

  MSG message;
  // GetMessage answers -1 on failure; that ends the loop rather than spinning.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  if (mutex != nullptr) {
    CloseHandle(mutex);
  }
  CoUninitialize();
  return EXIT_SUCCESS;
}
