#pragma once

#include "core/log/stack_trace.h"
#include "core/providers/provider_base.h"

#include <exception>

namespace quorvel::core {

// Sees the life of every provider of a container.
class ProviderObserver {
 public:
  virtual ~ProviderObserver() = default;

  // Whether the value texts of added and updated providers are wanted; when no
  // observer wants them they are never computed.
  virtual bool wantsValues() const { return false; }

  virtual void didAddProvider(const ProviderBase& provider, const QString& value) {}
  virtual void didUpdateProvider(const ProviderBase& provider, const QString& previous,
                                 const QString& next) {}
  virtual void didDisposeProvider(const ProviderBase& provider) {}
  virtual void providerDidFail(const ProviderBase& provider, std::exception_ptr error,
                               const StackTrace& stack) {}
};

}  // namespace quorvel::core
