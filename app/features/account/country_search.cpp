/*
 * Turns the country table into a list of maps for QML and rebuilds it whenever the query changes.
 * The constructor filters with the empty query, so rows holds the whole table from the start.
 */
#include "features/account/country_search.h"

#include "features/account/country.h"

#include <QVariantMap>

namespace quorvel {

CountrySearch::CountrySearch(QObject* parent) : QObject(parent) { refilter(); }

void CountrySearch::setQuery(const QString& query) {
  if (query_ == query) return;
  query_ = query;
  // Sent before the rows are rebuilt; a handler that needs the matching rows must wait for
  // rowsChanged.
  Q_EMIT queryChanged();
  refilter();
}

void CountrySearch::refilter() {
  QVariantList rows;
  for (const Country& country : filterCountries(query_)) {
    rows.append(QVariantMap{{QStringLiteral("nameKey"), country.nameKey},
                            {QStringLiteral("dialCode"), country.dialCode},
                            {QStringLiteral("flag"), country.flag},
                            {QStringLiteral("isoCode"), country.isoCode}});
  }
  rows_ = rows;
  Q_EMIT rowsChanged();
}

}  // namespace quorvel
