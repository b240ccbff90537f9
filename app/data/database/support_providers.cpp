/*
 * Derives the hint flag from the mere existence of a config row, so storing the key hides the hint
 * and deleting the row shows it again.
 */
#include "data/database/support_providers.h"

#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"

namespace quorvel {

const core::StreamProvider<bool> swipeHintShowProvider(
    QStringLiteral("swipeHintShowProvider"), [](const core::Ref& ref) {
      return ref.watch(supportDaoProvider)
          ->watchConfig(QStringLiteral("swipeHintOverlayShown"))
          .map([](const std::optional<ConfigTableData>& row) { return !row.has_value(); });
    });

}  // namespace quorvel
