/*
 * Carries the arguments of MessageGalleryRoute: a boxed attachment list, a starting index and a
 * page callback.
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

struct MessageGalleryRouteArgs final {
  core::Field<std::optional<QString>> key;
  core::Field<core::BoxedValue<QList<MessageAttachmentModel>>> attachments;
  // Zero-based in list terms: 0 is the first attachment.
  core::Field<int> initialIndex = 0;
  core::Field<std::optional<QString>> title;
  // An empty std::function throws when called, so test it first.
  core::Field<std::function<void(int)>> onPageChanged;
  QUORVEL_ROUTE_ARGS(MessageGalleryRouteArgs, key, attachments, initialIndex, title, onPageChanged)
};

}  // namespace quorvel
