#include "utils.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <stdio.h>

#include <cwchar>
#include <iostream>

#include "engine_interface.h"

namespace quorvel {

void CreateAndAttachConsole() {
  if (!AllocConsole()) {
    return;
  }
  // Some C runtimes report success from freopen_s while handing back no
  // stream, so the stream is checked too.
  FILE* reopened = nullptr;
  if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0 || reopened == nullptr) {
    _dup2(_fileno(stdout), 1);
  }
  reopened = nullptr;
  if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0 || reopened == nullptr) {
    _dup2(_fileno(stdout), 2);
  }
  std::ios::sync_with_stdio();
  QuorvelEngineResyncOutputStreams();
}

std::vector<std::string> GetCommandLineArguments() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) {
    return {};
  }

  std::vector<std::string> command_line_arguments;
  // The first argument is the program's path.
  for (int i = 1; i < argc; i++) {
    command_line_arguments.push_back(Utf8FromUtf16(argv[i]));
  }

  LocalFree(argv);
  return command_line_arguments;
}

std::string Utf8FromUtf16(const wchar_t* utf16_string) {
  if (utf16_string == nullptr) {
    return {};
  }
  // The length includes the terminating NUL; 0 means the input is not valid
  // UTF-16 (an unpaired surrogate), since invalid characters are errors.
  const int target_length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16_string, -1,
                                                nullptr, 0, nullptr, nullptr);
  if (target_length <= 1) {
    return {};
  }
  const int input_length = static_cast<int>(std::wcslen(utf16_string));
  std::string utf8_string(static_cast<size_t>(target_length - 1), '\0');
  const int converted_length =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16_string, input_length,
                          utf8_string.data(), target_length - 1, nullptr, nullptr);
  if (converted_length == 0) {
    return {};
  }
  return utf8_string;
}

}  // namespace quorvel
