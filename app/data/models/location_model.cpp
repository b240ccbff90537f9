/*
 * Expands the value class definition macro for LocationModel in one source file.
 */
#include "data/models/location_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(LocationModel)

}  // namespace quorvel
