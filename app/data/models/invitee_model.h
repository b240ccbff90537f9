#pragma once

#include "core/value/enum_names.h"
#include "core/value/value.h"
#include "data/models/image_model.h"
#include "data/models/location_model.h"

#include <QDateTime>

#include <optional>

namespace quorvel {

// How an invitee joined, in display order.
QUORVEL_ENUM(InviteGroupType, qr, channelCode, other)

// One person who joined through the member's invitations.
struct InviteeModel final {
  core::Field<QString> id;
  core::Field<QString> fullName;
  core::Field<QDateTime> createdAt;
  core::Field<std::optional<LocationModel>> location;
  core::Field<std::optional<ImageModel>> profilePicture;
  core::Field<std::optional<QString>> invitedVia;

  static constexpr std::array jsonRules{core::JsonRule{.field = "id", .required = true},
                                        core::JsonRule{.field = "createdAt", .required = true}};

  // "qr" and "channel_code" exactly; anything else, or none, is other.
  InviteGroupType groupType() const;

  QUORVEL_MODEL_DECL(InviteeModel, id, fullName, createdAt, location, profilePicture, invitedVia)
};

}  // namespace quorvel
