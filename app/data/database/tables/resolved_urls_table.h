#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Addresses looked up from the messenger API, by file or image id.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_RESOLVED_URLS_COLUMNS(C) \
  C(id, "id", Text, NotNull, nullptr, nullptr) \
  C(url, "url", Text, NotNull, nullptr, nullptr)

QUORVEL_DB_TABLE(ResolvedUrls, "resolved_urls", QUORVEL_RESOLVED_URLS_COLUMNS, "id")

}  // namespace quorvel
