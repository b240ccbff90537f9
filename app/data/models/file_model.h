#pragma once

#include "core/value/value.h"

#include <optional>

namespace quorvel {

// A file attached to a post, such as a PDF document. `postId` is never read
// from the server: only a file read back from the cache knows its post.
struct FileModel final {
  core::Field<QString> id;
  core::Field<QString> name;
  core::Field<qint64> size = 0;
  core::Field<QString> mimeType;
  core::Field<std::optional<QString>> postId;

  static constexpr std::array jsonRules{
      core::JsonRule{.field = "id", .required = true},
      core::JsonRule{.field = "postId", .read = false},
  };

  QUORVEL_MODEL_DECL(FileModel, id, name, size, mimeType, postId)
};

}  // namespace quorvel
