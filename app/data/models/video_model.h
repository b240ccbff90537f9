#pragma once

#include "core/value/value.h"

#include <QDateTime>

#include <optional>

namespace quorvel {

// A video attached to a post. `postId` is never read from the server: only a
// video read back from the cache knows its post.
struct VideoModel final {
  core::Field<QString> id;
  core::Field<QString> blurHash;
  core::Field<double> ratio = 1.0;
  core::Field<std::optional<QDateTime>> createdAt;
  core::Field<std::optional<QDateTime>> updatedAt;
  core::Field<std::optional<QString>> postId;

  static constexpr std::array jsonRules{
      core::JsonRule{.field = "id", .required = true},
      core::JsonRule{.field = "postId", .read = false},
  };

  QUORVEL_MODEL_DECL(VideoModel, id, blurHash, ratio, createdAt, updatedAt, postId)
};

}  // namespace quorvel
