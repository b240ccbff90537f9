/*
 * Expands the definitions that the attachment model's header declares by macro.
 */
#include "data/models/attachment_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(AttachmentModel)

}  // namespace quorvel
