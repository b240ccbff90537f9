#pragma once

#include <string>
#include <vector>

namespace quorvel {

// The process's arguments after the program name, as UTF-8. An argument that
// is not valid UTF-8 becomes an empty string.
std::vector<std::string> GetCommandLineArguments(int argc, const char* const* argv);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(const std::string& text);

}  // namespace quorvel
