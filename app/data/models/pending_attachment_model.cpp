/*
 * Instantiates the value macro for PendingAttachmentModel, whose fields the header lists.
 */
#include "data/models/pending_attachment_model.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(PendingAttachmentModel)

}  // namespace quorvel
