#pragma once

#include "core/providers/providers.h"
#include "data/models/location_model.h"
#include "data/models/new_user_model.h"
#include "data/services/new_user_local_repository.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quorvel {

// The registration draft the registration steps save and fill from.
class NewUserService {
 public:
  explicit NewUserService(std::shared_ptr<NewUserLocalRepository> repository) : repository_(std::move(repository)) {}

  // Without a location the three location columns are emptied.
  QCoro::Task<void> saveDraft(QString firstName, QString secondName, QString dateOfBirth,
                              std::optional<LocationModel> location = std::nullopt);
  QCoro::Task<std::optional<NewUserModel>> loadDraft();
  QCoro::Task<void> clearDraft();

 private:
  std::shared_ptr<NewUserLocalRepository> repository_;
};

extern const core::Provider<std::shared_ptr<NewUserService>> newUserServiceProvider;

// The location a draft holds: none without an address or a readable id.
std::optional<LocationModel> draftLocation(const NewUserModel& draft);

}  // namespace quorvel
