#pragma once

#include "core/value/value.h"

#include <optional>

namespace quorvel {

// A file of a pending post: picked on this device and still to be uploaded,
// or already on the server (`isUploaded`, with its server id in `id`).
struct PendingAttachmentModel final {
  core::Field<std::optional<QString>> id;
  core::Field<int> order = 0;
  core::Field<QString> type;
  core::Field<QString> path;
  core::Field<qint64> size = 0;
  core::Field<std::optional<QString>> name;
  core::Field<std::optional<QString>> thumbnailPath;
  core::Field<std::optional<QString>> uploadUrl;
  core::Field<bool> isUploaded = false;

  QUORVEL_MODEL_DECL(PendingAttachmentModel, id, order, type, path, size, name, thumbnailPath, uploadUrl, isUploaded)
};

}  // namespace quorvel
