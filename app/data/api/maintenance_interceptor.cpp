/*
 * Watches failed requests for status 503, raises the maintenance flag and opens the maintenance
 * page.
 */
#include "data/api/maintenance_interceptor.h"

#include "data/api/route_navigator.h"
#include "env/app_state_providers.h"

namespace quorvel {

const core::Provider<std::shared_ptr<core::Interceptor>> maintenanceInterceptorProvider(
    QStringLiteral("maintenanceInterceptorProvider"),
    [](const core::Ref& ref) -> std::shared_ptr<core::Interceptor> {
      return std::make_shared<MaintenanceInterceptor>(ref);
    });

MaintenanceInterceptor::MaintenanceInterceptor(core::Ref ref)
    : ref_(ref), maintenance_(ref.notifier(maintenanceProvider)) {}

void MaintenanceInterceptor::enterMaintenanceMode() {
  if (maintenance_.state()) return;
  // The flag goes up before the page is pushed, so another 503 arriving meanwhile finds it set and
  // opens no second page. If the provider is already gone, only the flag is set.
  maintenance_.set(true);
  if (ref_.mounted()) ref_.read(routeNavigatorProvider)->push(QStringLiteral("MaintenanceRoute"));
}

QCoro::Task<core::ErrorStep> MaintenanceInterceptor::onError(core::RequestError error) {
  if (error.hasResponse() && error.status() == 503) enterMaintenanceMode();
  co_return core::ErrorStep::next(std::move(error));
}

}  // namespace quorvel
