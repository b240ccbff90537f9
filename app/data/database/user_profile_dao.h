#pragma once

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
};

}  // namespace quorvel
