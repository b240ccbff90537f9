#include "data/database/user_profile_dao.h"

#include "data/database/app_database.h"

namespace quorvel {

UserProfileDao::UserProfileDao(AppDatabase& database) : DatabaseAccessor(database) {}

const UsersTable& UserProfileDao::users() const { return attachedDatabase().users(); }
const ProfilesTable& UserProfileDao::profiles() const { return attachedDatabase().profiles(); }
const ConnectionsTable& UserProfileDao::connections() const { return attachedDatabase().connections(); }
const ImagesTable& UserProfileDao::images() const { return attachedDatabase().images(); }

}  // namespace quorvel
