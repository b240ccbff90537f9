#pragma once

#include <stdexcept>

namespace quorvel::core {

// What a woken waiter throws when the object it waited on went away before
// the awaited event happened (see core/async/signal_wait.h). Not a failure:
// background work that ends this way logs nothing.
class Cancelled : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quorvel::core
