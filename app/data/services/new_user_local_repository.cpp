/*
 * Passes the registration draft between its callers and the database: saving packs six optional
 * texts into one row, loading turns the first row into a NewUserModel. The work itself is done by
 * SupportDao, and its failures reach the caller as exceptions.
 */
#include "data/services/new_user_local_repository.h"

#include "data/database/drift_database_provider.h"

namespace quorvel {

const core::Provider<std::shared_ptr<NewUserLocalRepository>> newUserLocalRepositoryProvider(
    QStringLiteral("newUserLocalRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<NewUserLocalRepository>(ref.watch(supportDaoProvider)); });

QCoro::Task<void> NewUserLocalRepository::saveDraft(std::optional<QString> firstName, std::optional<QString> secondName,
                                                    std::optional<QString> dateOfBirth,
                                                    std::optional<QString> locationAddress,
                                                    std::optional<QString> locationCountry,
                                                    std::optional<QString> locationId) {
  // Nothing is merged with the earlier draft, so a caller passes all six values each time.
  // Designated initializers must follow the order in which the struct declares its fields.
  const NewUsersTableCompanion row{.firstName = firstName,
                                   .secondName = secondName,
                                   .dateOfBirth = dateOfBirth,
                                   .locationAddress = locationAddress,
                                   .locationCountry = locationCountry,
                                   .locationId = locationId};
  // The local copy keeps the dao alive if the repository is destroyed during the await.
  auto dao = dao_;
  auto replace = dao->replaceNewUserRow(row);
  co_await std::move(replace);
}

QCoro::Task<std::optional<NewUserModel>> NewUserLocalRepository::loadDraft() {
  auto dao = dao_;
  auto read = dao->firstNewUserRow();
  const std::optional<NewUsersTableData> row = co_await std::move(read);
  // No row is a normal result, not an error.
  if (!row) co_return std::nullopt;
  co_return NewUserModel::fromRow(*row);
}

QCoro::Task<void> NewUserLocalRepository::clearDraft() {
  auto dao = dao_;
  auto remove = dao->deleteNewUserRows();
  co_await std::move(remove);
}

}  // namespace quorvel
