#pragma once

#include "core/value/value.h"

namespace quorvel {

// One ordered media reference of a post: `attachmentType` ("image", "video"
// or "file") and `attachmentId` name the image, video or file; `order` is its
// position within the post, lower first.
struct AttachmentModel final {
  core::Field<QString> id;
  core::Field<QString> attachmentType;
  core::Field<QString> attachmentId;
  core::Field<int> order = 0;
  core::Field<QString> postId;

  static constexpr std::array jsonRules{core::JsonRule{.field = "id", .required = true}};

  QUORVEL_MODEL_DECL(AttachmentModel, id, attachmentType, attachmentId, order, postId)
};

}  // namespace quorvel
