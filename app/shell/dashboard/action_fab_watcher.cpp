/*
 * Passes every change of the provider on as a Qt signal; the token's value is not used.
 */
#include "shell/dashboard/action_fab_watcher.h"

#include "env/app_state_providers.h"

namespace quorvel {

ActionFabWatcher::ActionFabWatcher(core::ProviderContainer& container, QObject* parent) : QObject(parent) {
  subscription_ = container.listen(actionFabResetProvider, [this](const RefreshToken*, const RefreshToken&) {
    Q_EMIT reset();
  });
}

}  // namespace quorvel
