#pragma once

#include <optional>

#include "core/reactive/stream.h"
#include "data/database/database_accessor.h"
#include "data/database/tables/app_tables.h"

namespace quorvel {

// The statements of the signed-in user, profiles, connections and their images.
class UserProfileDao : public DatabaseAccessor {
 public:
  explicit UserProfileDao(AppDatabase& database);

  const UsersTable& users() const;
  const ProfilesTable& profiles() const;
  const ConnectionsTable& connections() const;
  const ImagesTable& images() const;

  // Every users row (the signed-in user, when loaded), again after each change.
  core::Stream<QList<UsersTableData>> watchCurrentUserRow() const;
  // The cached profile with this id; none while it is not cached.
  core::Stream<std::optional<ProfilesTableData>> watchProfileRow(const QString& profileId) const;

  QCoro::Task<void> upsertConnection(ConnectionsTableCompanion connection);
  static void upsertConnection(core::db::WriteContext& context, const ConnectionsTableCompanion& connection);
  // The same statement as upsertImageRow; this one serves the owners of posts and comments.
  QCoro::Task<void> insertImage(ImagesTableCompanion image);
  static void insertImage(core::db::WriteContext& context, const ImagesTableCompanion& image);
  QCoro::Task<std::optional<ConnectionsTableData>> getConnection(QString connectionId);
  QCoro::Task<std::optional<ImagesTableData>> findImage(QString imageId);
  QCoro::Task<void> saveCurrentUserRow(UsersTableCompanion user);
  QCoro::Task<void> upsertProfileRow(ProfilesTableCompanion profile);
  QCoro::Task<void> upsertImageRow(ImagesTableCompanion image);
  QCoro::Task<void> clearProfileLocation(QString profileId);
  QCoro::Task<void> setProfileBackgroundImageId(QString profileId, std::optional<QString> imageId);
  QCoro::Task<void> setProfilePictureId(QString profileId, std::optional<QString> imageId);
};

}  // namespace quorvel
