/*
 * Reports the state of the main database provider to a callback as an open flag and an error.
 */
#include "shell/database_gate.h"

#include "data/database/drift_database_provider.h"

namespace quorvel {

core::ProviderSubscription watchMainDatabase(core::ProviderContainer& container,
                                             std::function<void(bool open, std::exception_ptr error)> onChange) {
  using Value = core::AsyncValue<std::shared_ptr<AppDatabase>>;
  // A provider that is loading again while it still holds a former value counts as not open.
  const auto isOpen = [](const Value& value) { return value.hasValue() && !value.isLoading(); };
  auto subscription = container.listen(
      driftDatabaseProvider,
      [onChange, isOpen](const Value*, const Value& next) {
        onChange(isOpen(next), next.hasError() ? next.error() : nullptr);
      },
      true);
  return subscription;
}

}  // namespace quorvel
