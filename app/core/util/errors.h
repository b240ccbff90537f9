#pragma once

#include <stdexcept>

namespace quorvel::core {

// A fault in the program itself (a broken invariant, a misuse of an API).
// Such errors are never retried.
class ProgrammingError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// An operation used in a state where it is not allowed, such as reading a
// value that is not there yet or using a disposed object.
class StateError : public ProgrammingError {
 public:
  explicit StateError(const std::string& message) : ProgrammingError("Bad state: " + message) {}
};

}  // namespace quorvel::core
