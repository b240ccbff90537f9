/*
 * Builds the device repository on the API client that it takes from apiClientProvider.
 */
#include "data/services/device_remote_repository.h"

#include "data/api/api_client.h"

namespace quorvel {

const core::Provider<std::shared_ptr<DeviceRemoteRepository>> deviceRemoteRepositoryProvider(
    QStringLiteral("deviceRemoteRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<DeviceRemoteRepository>(ref.watch(apiClientProvider)); });

}  // namespace quorvel
