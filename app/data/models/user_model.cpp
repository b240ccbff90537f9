#include "data/models/user_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(UserModel)

}  // namespace quorvel
