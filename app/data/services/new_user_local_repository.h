#pragma once

#include "core/providers/providers.h"
#include "data/database/support_dao.h"
#include "data/models/new_user_model.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quorvel {

// The registration draft in the `new_users` table: at most one row.
class NewUserLocalRepository {
 public:
  explicit NewUserLocalRepository(std::shared_ptr<SupportDao> dao) : dao_(std::move(dao)) {}

  // Replaces the draft: in one transaction every row goes and a row with all
  // six texts (none written as NULL) and a new id comes in.
  QCoro::Task<void> saveDraft(std::optional<QString> firstName, std::optional<QString> secondName,
                              std::optional<QString> dateOfBirth, std::optional<QString> locationAddress,
                              std::optional<QString> locationCountry, std::optional<QString> locationId);
  // The first row, or none.
  QCoro::Task<std::optional<NewUserModel>> loadDraft();
  // Deletes every row.
  QCoro::Task<void> clearDraft();

 private:
  std::shared_ptr<SupportDao> dao_;
};

extern const core::Provider<std::shared_ptr<NewUserLocalRepository>> newUserLocalRepositoryProvider;

}  // namespace quorvel
