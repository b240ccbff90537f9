#ifndef QUORVEL_RUNNER_WIN32_UTILS_H_
#define QUORVEL_RUNNER_WIN32_UTILS_H_

#include <string>
#include <vector>

namespace quorvel {

// Opens a new console for the process and routes standard output and error to it.
void CreateAndAttachConsole();

// The process's command-line arguments after the program name, as UTF-8.
// An argument that is not valid UTF-16 becomes an empty string.
std::vector<std::string> GetCommandLineArguments();

// Converts a NUL-terminated UTF-16 string to UTF-8. Null input and invalid
// UTF-16 (an unpaired surrogate) give an empty string.
std::string Utf8FromUtf16(const wchar_t* utf16_string);

}  // namespace quorvel

#endif  // QUORVEL_RUNNER_WIN32_UTILS_H_
