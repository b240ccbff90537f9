#pragma once

#include "core/providers/provider_container.h"

#include <exception>
#include <functional>

namespace quorvel {

// Tells the root view whether the main database is open: calls back with true
// once `driftDatabaseProvider` has a value (and false while it has none), with
// the error while opening it failed. The subscription keeps the database alive.
core::ProviderSubscription watchMainDatabase(core::ProviderContainer& container,
                                             std::function<void(bool open, std::exception_ptr error)> onChange);

}  // namespace quorvel
