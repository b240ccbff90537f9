/*
 * Instantiates the value macro for PendingPostModel, whose fields the header lists.
 */
#include "data/models/pending_post_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(PendingPostModel)

}  // namespace quorvel
