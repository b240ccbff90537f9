#pragma once

#include "core/value/value.h"
#include "data/models/channel_model.h"
#include "data/models/image_model.h"
#include "data/models/profile_model.h"

#include <QDateTime>

#include <optional>

namespace quorvel {

// One person of a channel, as the members and admins lists return them.
// `canRemove` is the server's answer to whether the signed-in member may
// remove this person.
struct MemberModel final {
  core::Field<QString> id;
  core::Field<QString> fullName;
  core::Field<QString> country;
  core::Field<bool> canRemove = false;
  core::Field<std::optional<QString>> channelId;
  core::Field<std::optional<ImageModel>> profilePicture;

  static constexpr std::array jsonRules{core::JsonRule{.field = "id", .required = true},
                                        core::JsonRule{.field = "channelId", .read = false}};

  QUORVEL_MODEL_DECL(MemberModel, id, fullName, country, canRemove, channelId, profilePicture)
};

// One person who could be invited to a channel: already a member, or with an
// invitation pending (`isSent`).
struct MemberSuggestionModel final {
  core::Field<QString> id;
  core::Field<QString> fullName;
  core::Field<QString> firstName;
  core::Field<QString> lastName;
  core::Field<QString> country;
  core::Field<bool> isMember = false;
  core::Field<bool> isSent = false;
  core::Field<std::optional<QString>> channelId;
  core::Field<std::optional<ImageModel>> profilePicture;

  static constexpr std::array jsonRules{core::JsonRule{.field = "id", .required = true},
                                        core::JsonRule{.field = "channelId", .read = false}};

  QUORVEL_MODEL_DECL(MemberSuggestionModel, id, fullName, firstName, lastName, country, isMember, isSent, channelId,
                     profilePicture)
};

// One pending request to join a channel. Read from `group_id` and `group`,
// written as `channel_id` and `channel`.
struct JoinRequestModel final {
  core::Field<QString> channelId;
  core::Field<QString> userId;
  core::Field<QDateTime> createdAt;
  core::Field<QDateTime> userJoinedAt;
  core::Field<std::optional<ChannelModel>> channel;
  core::Field<std::optional<ProfileModel>> user;

  static constexpr std::array jsonRules{
      core::JsonRule{.field = "createdAt", .required = true}, core::JsonRule{.field = "userJoinedAt", .required = true},
      core::JsonRule{.field = "channel", .read = false}, core::JsonRule{.field = "user", .read = false}};

  // The server's form: `group_id`, and the channel under `group` (none when
  // absent or null), the requester under `user`.
  static JoinRequestModel read(const QJsonObject& json);

  QUORVEL_MODEL_DECL(JoinRequestModel, channelId, userId, createdAt, userJoinedAt, channel, user)
};

// A channel's current code with its expiry (ISO 8601 text).
struct ChannelCodeModel final {
  core::Field<QString> code;
  core::Field<QString> expiresAt;
  core::Field<std::optional<QString>> createdByUserId;
  core::Field<std::optional<QString>> formattedCode;

  static constexpr std::array jsonRules{core::JsonRule{.field = "code", .required = true},
                                        core::JsonRule{.field = "expiresAt", .required = true}};

  // The code as shown and copied: the formatted code when there is one.
  QString shownCode() const { return formattedCode().value_or(code()); }

  QUORVEL_MODEL_DECL(ChannelCodeModel, code, expiresAt, createdByUserId, formattedCode)
};

}  // namespace quorvel
