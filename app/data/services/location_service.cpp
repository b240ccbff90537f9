/*
 * Passes a location search to the repository and returns its list, or its error, unchanged.
 */
#include "data/services/location_service.h"

namespace quorvel {

const core::Provider<std::shared_ptr<LocationService>> locationServiceProvider(
    QStringLiteral("locationServiceProvider"),
    [](const core::Ref& ref) { return std::make_shared<LocationService>(ref.watch(locationRepositoryProvider)); });

QCoro::Task<QList<LocationModel>> LocationService::searchLocations(QString query) {
  // Held locally so the repository outlives the wait even if this service does not.
  std::shared_ptr<LocationRepository> repository = repository_;
  auto search = repository->search(std::move(query));
  co_return co_await std::move(search);
}

}  // namespace quorvel
