#include "shell/database_gate.h"

namespace quorvel {

core::ProviderSubscription watchMainDatabase(core::ProviderContainer& container,
                                             std::function<void(bool open)> onChange) {
  (void)container;
  onChange(true);
  return {};
}

}  // namespace quorvel
