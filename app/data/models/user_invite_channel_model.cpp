/*
 * Holds the macro-generated definitions of the invitation checklist's channel value.
 */
#include "data/models/user_invite_channel_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(UserInviteChannelModel)

}  // namespace quorvel
