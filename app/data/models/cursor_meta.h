#pragma once

#include "core/value/value.h"

#include <optional>

namespace quorvel {

// The metadata of a cursor-paged answer (under `meta`), for a list of Item.
// No key is required. Text form "Meta<Item>(path: ...)".
template <class Item>
struct CursorMeta final {
  core::Field<std::optional<QString>> path;
  core::Field<std::optional<int>> perPage;
  core::Field<std::optional<QString>> nextCursor;
  core::Field<std::optional<QString>> prevCursor;

  static QString valueName() { return core::genericValueName<Item>("Meta"); }

  QUORVEL_MODEL(CursorMeta, path, perPage, nextCursor, prevCursor)
};

}  // namespace quorvel
