#include "data/models/meta.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(Meta)

}  // namespace quorvel
