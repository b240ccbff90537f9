#pragma once

#include "data/models/location_model.h"

#include <QVariantList>

#include <optional>

namespace quorvel {

// What a location field's suggestion list shows after a search for `query`
// answered `found` (none: a newer search replaced it). Returns whether the
// rows changed:
// - none: the rows stay;
// - places, or an empty query: one row {address, index} per place, and the
//   places become `shown`;
// - no place for a non-empty query: the single row {nothingFound, -1}.
bool applyLocationSuggestions(const std::optional<QList<LocationModel>>& found, const QString& query,
                              QList<LocationModel>& shown, QVariantList& rows, const QString& nothingFound);

}  // namespace quorvel
