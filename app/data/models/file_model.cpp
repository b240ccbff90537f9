/*
 * Expands the definitions that the file model's header declares by macro.
 */
#include "data/models/file_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(FileModel)

}  // namespace quorvel
