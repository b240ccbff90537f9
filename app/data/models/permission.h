#pragma once

#include "core/value/value.h"

namespace quorvel {

// Rights the server grants a member; a user holds one when its `permissions`
// list contains the value's name. Text form "Permission.view_user_info".
QUORVEL_ENUM(Permission, create_channels, generate_recovery_code, moderate_profile, view_invites,
             view_moderation_reports, view_user_info)

}  // namespace quorvel
