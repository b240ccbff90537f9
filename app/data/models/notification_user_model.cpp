/*
 * Instantiates the value macro for NotificationUserModel, whose fields the header lists.
 */
#include "data/models/notification_user_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(NotificationUserModel)

}  // namespace quorvel
