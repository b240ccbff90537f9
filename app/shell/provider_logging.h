#pragma once

#include "core/providers/provider_observer.h"

namespace quorvel {

// Logs every provider creation, change and disposal (only when DEBUG_PROVIDERS).
// Values of providers that hold secrets are printed masked.
class ProviderDebugObserver final : public core::ProviderObserver {
 public:
  bool wantsValues() const override { return true; }
  void didAddProvider(const core::ProviderBase& provider, const QString& value) override;
  void didUpdateProvider(const core::ProviderBase& provider, const QString& previous,
                         const QString& next) override;
  void didDisposeProvider(const core::ProviderBase& provider) override;
};

// Logs provider failures, always; closed-database errors are not failures.
class ProviderFailureObserver final : public core::ProviderObserver {
 public:
  void providerDidFail(const core::ProviderBase& provider, std::exception_ptr error,
                       const core::StackTrace& stack) override;
};

// How a secret value is printed in logs.
QString maskedValue(const QString& value);

}  // namespace quorvel
