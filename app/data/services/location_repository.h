#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/location_model.h"

#include <memory>

namespace quorvel {

// Places on the core API.
class LocationRepository {
 public:
  explicit LocationRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // GET /api/locations?query=<text as typed>; the list under `data`.
  QCoro::Task<QList<LocationModel>> search(QString query);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<LocationRepository>> locationRepositoryProvider;

}  // namespace quorvel
