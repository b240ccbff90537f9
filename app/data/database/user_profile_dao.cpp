/*
 * Reads, watches and writes the rows behind user profiles: users, profiles, connections and
 * images. Reads and writes go through the inherited typed helpers, where the row or companion type
 * picks the table and a shared id condition picks the row. Connections and images can also be
 * written through a caller's write context, so they can join a larger write.
 */
#include "data/database/user_profile_dao.h"

#include "data/database/app_database.h"

namespace quorvel {

using core::db::SqlCondition;
using core::db::TableStatements;

namespace {
// Matches the SQL column id, so the same condition serves profiles, connections and images.
SqlCondition profileIdIs(const QString& id) { return SqlCondition::equals(QStringLiteral("id"), id); }
}  // namespace

UserProfileDao::UserProfileDao(AppDatabase& database) : DatabaseAccessor(database) {}

const UsersTable& UserProfileDao::users() const { return attachedDatabase().users(); }
const ProfilesTable& UserProfileDao::profiles() const { return attachedDatabase().profiles(); }
const ConnectionsTable& UserProfileDao::connections() const { return attachedDatabase().connections(); }
const ImagesTable& UserProfileDao::images() const { return attachedDatabase().images(); }

// No condition is passed, so the stream carries a list of all users rows rather than one optional
// row.
core::Stream<QList<UsersTableData>> UserProfileDao::watchCurrentUserRow() const { return watch<UsersTableData>(); }

core::Stream<std::optional<ProfilesTableData>> UserProfileDao::watchProfileRow(const QString& profileId) const {
  return watchSingle<ProfilesTableData>(profileIdIs(profileId));
}

// Runs synchronously in the caller's context, whereas the overload below returns a task to await.
void UserProfileDao::upsertConnection(core::db::WriteContext& context, const ConnectionsTableCompanion& connection) {
  TableStatements::insertOrUpdate(context, connection);
}

// Taken by value so the companion lives in the coroutine frame and is not tied to the caller's
// object.
QCoro::Task<void> UserProfileDao::upsertConnection(ConnectionsTableCompanion connection) {
  auto task = insertOrUpdate(std::move(connection));
  co_await std::move(task);
}

void UserProfileDao::insertImage(core::db::WriteContext& context, const ImagesTableCompanion& image) {
  TableStatements::insertOrUpdate(context, image);
}

QCoro::Task<void> UserProfileDao::insertImage(ImagesTableCompanion image) {
  auto task = insertOrUpdate(std::move(image));
  co_await std::move(task);
}

QCoro::Task<std::optional<ConnectionsTableData>> UserProfileDao::getConnection(QString connectionId) {
  auto task = getSingle<ConnectionsTableData>(profileIdIs(connectionId));
  co_return co_await std::move(task);
}

QCoro::Task<std::optional<ImagesTableData>> UserProfileDao::findImage(QString imageId) {
  auto task = getSingle<ImagesTableData>(profileIdIs(imageId));
  co_return co_await std::move(task);
}

// Rows with other ids are not removed here, so they would still appear in watchCurrentUserRow.
QCoro::Task<void> UserProfileDao::saveCurrentUserRow(UsersTableCompanion user) {
  auto task = insertOrUpdate(std::move(user));
  co_await std::move(task);
}

QCoro::Task<void> UserProfileDao::upsertProfileRow(ProfilesTableCompanion profile) {
  auto task = insertOrUpdate(std::move(profile));
  co_await std::move(task);
}

QCoro::Task<void> UserProfileDao::upsertImageRow(ImagesTableCompanion image) {
  auto task = insertOrUpdate(std::move(image));
  co_await std::move(task);
}

QCoro::Task<void> UserProfileDao::clearProfileLocation(QString profileId) {
  // Designated initializers must follow the column declaration order: address, country, id. All
  // three columns are nullable.
  ProfilesTableCompanion change{.locationAddress = std::nullopt,
                                .locationCountry = std::nullopt,
                                .locationId = std::nullopt};
  // An update matching no row changes nothing; it does not create the profile.
  auto task = update(std::move(change), profileIdIs(profileId));
  co_await std::move(task);
}

QCoro::Task<void> UserProfileDao::setProfileBackgroundImageId(QString profileId, std::optional<QString> imageId) {
  ProfilesTableCompanion change;
  // Only this field is assigned, so the change names no other column; nullopt stands for no image.
  change.backgroundImageId = imageId;
  auto task = update(std::move(change), profileIdIs(profileId));
  co_await std::move(task);
}

// Writes just the id; the image row itself is stored separately, through insertImage or
// upsertImageRow.
QCoro::Task<void> UserProfileDao::setProfilePictureId(QString profileId, std::optional<QString> imageId) {
  ProfilesTableCompanion change;
  change.profilePictureId = imageId;
  auto task = update(std::move(change), profileIdIs(profileId));
  co_await std::move(task);
}

}  // namespace quorvel
