#pragma once

#include "core/http/interceptor.h"
#include "core/providers/providers.h"

namespace quorvel {

// Turns a 503 of any request into the maintenance page, once: while the
// maintenance flag is up, further 503 answers change nothing. Every error is
// passed on.
class MaintenanceInterceptor final : public core::Interceptor {
 public:
  explicit MaintenanceInterceptor(core::Ref ref);

  void enterMaintenanceMode();

 protected:
  QCoro::Task<core::ErrorStep> onError(core::RequestError error) override;
  bool handlesErrors() const override { return true; }

 private:
  core::Ref ref_;
  core::ValueNotifier<bool>& maintenance_;
};

extern const core::Provider<std::shared_ptr<core::Interceptor>> maintenanceInterceptorProvider;

}  // namespace quorvel
