/*
 * Wires the device service to its repository and to a getter that looks up the locale at each call
 * instead of fixing it at creation.
 */
#include "data/services/device_service.h"

#include "env/app_state_providers.h"

namespace quorvel {

const core::Provider<std::shared_ptr<DeviceService>> deviceServiceProvider(
    QStringLiteral("deviceServiceProvider"), [](const core::Ref& ref) {
      core::Ref reader = ref;
      return std::make_shared<DeviceService>(ref.watch(deviceRemoteRepositoryProvider),
                                             [reader]() -> std::optional<QString> {
                                               // The getter may be called after its ref is
                                               // unmounted; it then answers nullopt instead of
                                               // reading.
                                               if (!reader.mounted()) return std::nullopt;
                                               return reader.read(deviceLocaleProvider);
                                             });
    });

}  // namespace quorvel
