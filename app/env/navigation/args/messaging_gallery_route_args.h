/*
 * Carries the arguments of MessagingGalleryRoute, shaped like MessageGalleryRouteArgs but without
 * the page callback.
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

struct MessagingGalleryRouteArgs final {
  core::Field<std::optional<QString>> key;
  // The element type differs from that struct's, so the lists are not interchangeable.
  core::Field<core::BoxedValue<QList<MessagingAttachmentModel>>> attachments;
  core::Field<int> initialIndex = 0;
  core::Field<std::optional<QString>> title;
  QUORVEL_ROUTE_ARGS(MessagingGalleryRouteArgs, key, attachments, initialIndex, title)
};

}  // namespace quorvel
