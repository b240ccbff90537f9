/*
 * Expands the definitions that the invite model's header declares by macro.
 */
#include "data/models/invite_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(InviteModel)

}  // namespace quorvel
