/*
 * Turns a search's answer into the rows of a suggestion list and the places behind them.
 */
#include "features/profile/location_suggestions.h"

#include <QVariantMap>

namespace quorvel {

bool applyLocationSuggestions(const std::optional<QList<LocationModel>>& found, const QString& query,
                              QList<LocationModel>& shown, QVariantList& rows, const QString& nothingFound) {
  if (!found) return false;
  if (found->isEmpty() && !query.isEmpty()) {
    shown.clear();
    rows = {QVariantMap{{QStringLiteral("address"), nothingFound}, {QStringLiteral("index"), -1}}};
    return true;
  }
  shown = *found;
  QVariantList tiles;
  for (int i = 0; i < found->size(); ++i) {
    // The index is the place's position in `shown`, which leads from a tapped row back to its
    // place.
    tiles.append(QVariantMap{{QStringLiteral("address"), found->at(i).address()}, {QStringLiteral("index"), i}});
  }
  rows = tiles;
  return true;
}

}  // namespace quorvel
