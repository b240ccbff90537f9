/*
 * Expands the definitions that the image model's header declares by macro.
 */
#include "data/models/image_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(ImageModel)

}  // namespace quorvel
