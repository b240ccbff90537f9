/*
 * Expands the value class definition macro for MentionModel in one source file.
 */
#include "data/models/mention_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(MentionModel)

}  // namespace quorvel
