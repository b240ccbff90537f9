/*
 * A thin layer between callers and the location repository: it holds just the shared repository
 * and adds no state of its own.
 */
#pragma once

#include "data/services/location_repository.h"

namespace quorvel {

class LocationService {
 public:
  explicit LocationService(std::shared_ptr<LocationRepository> repository) : repository_(std::move(repository)) {}

  QCoro::Task<QList<LocationModel>> searchLocations(QString query);

 private:
  std::shared_ptr<LocationRepository> repository_;
};

extern const core::Provider<std::shared_ptr<LocationService>> locationServiceProvider;

}  // namespace quorvel
