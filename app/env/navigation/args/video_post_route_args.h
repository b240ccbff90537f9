/*
 * Bundles the arguments of one route: the post itself, optional ids that refine what is shown, and
 * where the post was opened from.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/router/boxed_value.h"
#include "core/value/value.h"
#include "env/navigation/route_model_types.h"

namespace quorvel {

struct VideoPostRouteArgs final {
  core::Field<core::BoxedValue<PostModel>> post;
  core::Field<std::optional<QString>> key;
  core::Field<std::optional<QString>> commentIdToScroll;
  core::Field<std::optional<QString>> initialAttachmentId;
  core::Field<std::optional<QString>> heroTag;
  // This flag and the next start as false, so code building the arguments sets them only to turn
  // them on.
  core::Field<bool> openComments = false;
  core::Field<bool> isFromReels = false;
  core::Field<std::optional<core::BoxedValue<PostType>>> type;
  core::Field<std::optional<QString>> channelId;
  core::Field<std::optional<QString>> profileId;
  core::Field<QString> sourceType;
  core::Field<std::optional<QString>> sourceId;
  QUORVEL_ROUTE_ARGS(VideoPostRouteArgs, post, key, commentIdToScroll, initialAttachmentId, heroTag, openComments,
                     isFromReels, type, channelId, profileId, sourceType, sourceId)
};

}  // namespace quorvel
