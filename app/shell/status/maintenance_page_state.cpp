/*
 * Polls the version service on a timer while the maintenance page exists, and the first successful
 * answer stops the timer, lowers the flag and clears the maintenance routes.
 */
#include "shell/status/maintenance_page_state.h"

#include "core/async/clock.h"
#include "core/async/fire_and_forget.h"
#include "data/services/version_service.h"
#include "env/app_state_providers.h"

namespace quorvel {

namespace {
const QString kMaintenanceRoute = QStringLiteral("MaintenanceRoute");
}

void endMaintenance(core::ProviderContainer& container, core::StackRouter& router) {
  auto& maintenance = container.notifier(maintenanceProvider);
  // Overlapping polls may both succeed; the second finds the flag down and leaves the routes
  // alone.
  if (!maintenance.state()) return;
  maintenance.set(false);
  router.removeRoutesNamed(kMaintenanceRoute);
}

MaintenancePageState::MaintenancePageState(core::ProviderContainer& container, core::StackRouter& router,
                                           QObject* parent)
    : QObject(parent), container_(container), router_(&router) {
  timer_ = core::clock().periodic(kPollInterval, [this] { tick(); });
}

MaintenancePageState::~MaintenancePageState() {
  *alive_ = false;
  timer_.cancel();
}

void MaintenancePageState::tick() {
  // The page and its life flag are parameters, not captures, because the lambda object is gone
  // once tick returns while the coroutine may still be suspended.
  auto poll = [](MaintenancePageState* self, std::weak_ptr<bool> alive) -> core::detail::FireAndForget {
    try {
      auto service = self->container_.read(versionServiceProvider);
      auto task = service->getApiVersion();
      co_await std::move(task);
    } catch (...) {
      co_return;  // the next tick tries again
    }
    // The page may have been destroyed during the wait, so nothing of self may be touched before
    // this check.
    if (alive.expired() || !*alive.lock()) co_return;
    self->timer_.cancel();
    Q_EMIT self->pollingChanged();
    if (self->router_) endMaintenance(self->container_, *self->router_);
  };
  poll(this, alive_);
}

}  // namespace quorvel
