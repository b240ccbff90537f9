/*
 * Turns QML's plain numbers into Qt points and sizes for the world map functions, and filters
 * region summaries by their live flag and story count. The map's size and the summaries come in
 * with each call; the one thing kept between calls is the reduced-animation flag, which signals
 * when it really changes.
 */
#include "features/news/news_views.h"

#include "features/news/world_map.h"

namespace quorvel {

NewsViews::NewsViews(QObject* parent)
    : QObject(parent), reducedAnimations_(qEnvironmentVariableIntValue("QUORVEL_REDUCED_ANIMATIONS") == 1) {}

void NewsViews::setReducedAnimations(bool reduced) {
  if (reduced == reducedAnimations_) return;
  reducedAnimations_ = reduced;
  Q_EMIT reducedAnimationsChanged();
}

QStringList NewsViews::regionSlugs() const { return worldRegionSlugs(); }

QString NewsViews::regionAt(double x, double y, double w, double h) const {
  const std::optional<int> region = regionAtTap(QPointF(x, y), QSizeF(w, h));
  return region ? worldRegionSlugs().at(*region) : QString();
}

QRectF NewsViews::regionTarget(const QString& slug, double w, double h) const {
  const int region = worldRegionIndex(slug);
  return region < 0 ? QRectF() : regionTargetRect(region, QSizeF(w, h));
}

QStringList NewsViews::liveRegions(const QVariantMap& summaries) const {
  QStringList live;
  for (const QString& slug : worldRegionSlugs()) {
    const auto found = summaries.constFind(slug);
    if (found != summaries.constEnd() && found->toMap().value(QStringLiteral("live")).toBool()) live << slug;
  }
  return live;
}

// Walks the summaries themselves, so slugs come in key order, not region order as in liveRegions,
// and one that worldRegionSlugs() lacks is kept.
QStringList NewsViews::activeRegions(const QVariantMap& summaries) const {
  QStringList active;
  for (auto it = summaries.constBegin(); it != summaries.constEnd(); ++it) {
    const QVariantMap s = it->toMap();
    if (s.value(QStringLiteral("live")).toBool() || s.value(QStringLiteral("periodCount")).toInt() >= 1)
      active << it.key();
  }
  return active;
}

}  // namespace quorvel
