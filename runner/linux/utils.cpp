/*
 * Turns the raw argument array into strings that are valid UTF-8. The program name is skipped, and
 * an argument that fails the check becomes an empty string instead of being dropped, so the others
 * keep their positions.
 */
#include "utils.h"

namespace quorvel {

std::vector<std::string> GetCommandLineArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  if (!argv) return arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i] ? argv[i] : "";
    arguments.push_back(IsValidUtf8(argument) ? argument : std::string());
  }
  return arguments;
}

bool IsValidUtf8(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    unsigned int code = 0;
    unsigned int minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    if (size - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and then 0x20AC,
      // which is above the minimum of 0x800 and passes.
      code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    // Refuses sequences longer than the value needs (C0 80 gives 0, below 0x80), values past the
    // end of Unicode, and the surrogates of UTF-16.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace quorvel
