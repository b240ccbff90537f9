/*
 * Translates between a LocationModel and the three location texts of the registration draft, and
 * passes the rest through to the repository. saveDraft splits the location up; draftLocation puts
 * it together again from a loaded draft.
 */
#include "data/services/new_user_service.h"

namespace quorvel {

const core::Provider<std::shared_ptr<NewUserService>> newUserServiceProvider(
    QStringLiteral("newUserServiceProvider"),
    [](const core::Ref& ref) { return std::make_shared<NewUserService>(ref.watch(newUserLocalRepositoryProvider)); });

QCoro::Task<void> NewUserService::saveDraft(QString firstName, QString secondName, QString dateOfBirth,
                                            std::optional<LocationModel> location) {
  std::optional<QString> address;
  std::optional<QString> country;
  std::optional<QString> id;
  if (location) {
    address = location->address();
    country = location->country();
    // The id is stored as decimal text, 42 as "42". A location without an id still saves its
    // address and country, but draftLocation then yields none.
    if (location->id()) id = QString::number(*location->id());
  }
  auto repository = repository_;
  auto save = repository->saveDraft(firstName, secondName, dateOfBirth, address, country, id);
  co_await std::move(save);
}

QCoro::Task<std::optional<NewUserModel>> NewUserService::loadDraft() {
  auto repository = repository_;
  auto load = repository->loadDraft();
  co_return co_await std::move(load);
}

QCoro::Task<void> NewUserService::clearDraft() {
  auto repository = repository_;
  auto clear = repository->clearDraft();
  co_await std::move(clear);
}

// An id of "42" with an address gives a location; a missing id, "" or "4x" fails the conversion
// and gives none. A missing country does not matter and becomes an empty string.
std::optional<LocationModel> draftLocation(const NewUserModel& draft) {
  const QString address = draft.locationAddress().value_or(QString());
  bool readable = false;
  const qint64 id = draft.locationId().value_or(QString()).toLongLong(&readable);
  if (address.isEmpty() || !readable) return std::nullopt;
  return LocationModel{.id = id, .address = address, .country = draft.locationCountry().value_or(QString())};
}

}  // namespace quorvel
