#include "data/models/notification_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(NotificationModel)

}  // namespace quorvel
