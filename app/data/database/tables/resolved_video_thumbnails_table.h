#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Created with the schema and never read or written.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_RESOLVED_VIDEO_THUMBNAILS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(url, "url", Text, Null, nullptr, nullptr)

QUORVEL_DB_TABLE_READ_ONLY(ResolvedVideoThumbnails, "resolved_video_thumbnails", QUORVEL_RESOLVED_VIDEO_THUMBNAILS_COLUMNS, "id")

}  // namespace quorvel
