/*
 * Declares the image value shared by the models that show pictures, with its JSON rules and one
 * optional id for each kind of owner.
 */
#pragma once

#include "core/value/value.h"

#include <QDateTime>

#include <optional>

namespace quorvel {

// An uploaded image. The owner ids are not read from the server: the code
// that stores the image under its owner sets one of them.
struct ImageModel final {
  core::Field<QString> id;
  core::Field<QString> fileId;
  core::Field<QString> blurHash;
  // An image whose ratio is not given counts as square.
  core::Field<double> ratio = 1.0;
  core::Field<std::optional<QDateTime>> createdAt;
  core::Field<std::optional<QDateTime>> updatedAt;
  // From here on come the owner ids; they stay none after a server read.
  core::Field<std::optional<QString>> postId;
  core::Field<std::optional<QString>> channelId;
  core::Field<std::optional<QString>> memberId;
  core::Field<std::optional<QString>> memberSuggestionId;
  core::Field<std::optional<QString>> profileId;
  core::Field<std::optional<QString>> connectionId;
  core::Field<std::optional<QString>> messageUserId;

  // An owner id added to the fields needs its own rule here with `.read = false`, or a key of that
  // name in the server's object would be read into it.
  static constexpr std::array jsonRules{
      core::JsonRule{.field = "id", .required = true},
      core::JsonRule{.field = "postId", .read = false},
      core::JsonRule{.field = "channelId", .read = false},
      core::JsonRule{.field = "memberId", .read = false},
      core::JsonRule{.field = "memberSuggestionId", .read = false},
      core::JsonRule{.field = "profileId", .read = false},
      core::JsonRule{.field = "connectionId", .read = false},
      core::JsonRule{.field = "messageUserId", .read = false},
  };

  QUORVEL_MODEL_DECL(ImageModel, id, fileId, blurHash, ratio, createdAt, updatedAt, postId, channelId, memberId,
                     memberSuggestionId, profileId, connectionId, messageUserId)
};

}  // namespace quorvel
