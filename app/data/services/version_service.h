#pragma once

#include "data/services/version_repository.h"

namespace quorvel {

class VersionService {
 public:
  explicit VersionService(std::shared_ptr<VersionRepository> repository) : repository_(std::move(repository)) {}
  // The whole number under "version" of GET /api/version; fails without one.
  QCoro::Task<int> getApiVersion();

 private:
  std::shared_ptr<VersionRepository> repository_;
};

extern const core::Provider<std::shared_ptr<VersionService>> versionServiceProvider;

}  // namespace quorvel
