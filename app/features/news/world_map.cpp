/*
 * Places six regions on a flat dot map and paints the map and its pulses. projectToMap turns
 * coordinates into fractions and regionCentreOnMap scales them to pixels; tap targets, hit tests
 * and rings all start from that centre, so they stay aligned at any size. The painters' setters
 * emit changed only for a different value, and that signal schedules the repaint.
 */
#include "features/news/world_map.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorvel {

// A slug's position here is also its index in regionMapCentres and its digit in the dot grid, so
// the three must be reordered together.
const QStringList& worldRegionSlugs() {
  static const QStringList slugs = {QStringLiteral("africa"),        QStringLiteral("asia"),
                                    QStringLiteral("europe"),        QStringLiteral("north-america"),
                                    QStringLiteral("south-america"), QStringLiteral("oceania")};
  return slugs;
}

// Gives -1 for an unknown slug; check it before regionCentreOnMap, whose at() throws for an index
// out of range.
int worldRegionIndex(const QString& slug) { return worldRegionSlugs().indexOf(slug); }

const std::array<LatLng, 6>& regionMapCentres() {
  static const std::array<LatLng, 6> centres = {
      LatLng{5, 21}, LatLng{30, 92}, LatLng{50, 14}, LatLng{44, -100}, LatLng{-12, -60}, LatLng{-24, 140}};
  return centres;
}

// Linear in both directions; 134 is the span from 76 to -58. Latitude 5, longitude 21 gives about
// (0.558, 0.530). Points beyond the edges are not clamped.
QPointF projectToMap(LatLng point) {
  return QPointF((point.longitude + 180.0) / 360.0, (76.0 - point.latitude) / 134.0);
}

QPointF regionCentreOnMap(int region, QSizeF size) {
  const QPointF f = projectToMap(regionMapCentres().at(region));
  return QPointF(f.x() * size.width(), f.y() * size.height());
}

// On a map 100 wide, a centre at x 22.2 would start at -1.8 and is moved to 0. The inner max keeps
// the clamp bounds in order on a map smaller than 48, where the target then sticks out.
QRectF regionTargetRect(int region, QSizeF size) {
  const QPointF c = regionCentreOnMap(region, size);
  const double left = std::clamp(c.x() - 24.0, 0.0, std::max(size.width() - 48.0, 0.0));
  const double top = std::clamp(c.y() - 24.0, 0.0, std::max(size.height() - 48.0, 0.0));
  return QRectF(left, top, 48, 48);
}

std::optional<int> regionAtTap(QPointF position, QSizeF size) {
  std::optional<int> best;
  // Serves as both the reach and the best distance so far; the strict comparison excludes exactly
  // 48.
  double bestDistance = 48.0;
  for (int i = 0; i < int(regionMapCentres().size()); ++i) {
    const QPointF d = position - regionCentreOnMap(i, size);
    const double distance = std::hypot(d.x(), d.y());
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

namespace {
// y of the cubic Bézier (0,0), (x1,y1), (x2,y2), (1,1) at the given x.
double cubicBezier(double x1, double y1, double x2, double y2, double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  // One coordinate of the curve at parameter s. The end points 0 and 1 reduce their terms to
  // nothing and s cubed.
  auto at = [](double a, double b, double s) {
    const double r = 1 - s;
    return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
  };
  // Halves the range until the curve's x at s matches the wanted x, then reads y there. This needs
  // x to rise with s, which holds for control points within 0..1. Forty halvings leave an error
  // near 1e-12.
  double lo = 0, hi = 1, s = x;
  for (int i = 0; i < 40; ++i) {
    s = (lo + hi) / 2;
    if (at(x1, x2, s) < x) lo = s;
    else hi = s;
  }
  return at(y1, y2, s);
}
}  // namespace

double easeOutCubic(double x) { return cubicBezier(0, 0, 0.58, 1, x); }
double easeInOutCubic(double x) { return cubicBezier(0.42, 0, 0.58, 1, x); }

// Staggers the rings by 0.19 of a cycle each: index 3 at t 0.6 gives 1.17, wrapped to 0.17 and
// then eased. A negative t is wrapped into the same range.
double regionPulsePhase(int liveIndex, double t) {
  const double m = std::fmod(liveIndex * 0.19 + t, 1.0);
  return easeOutCubic(m < 0 ? m + 1 : m);
}

ContinentDotsPainter::ContinentDotsPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &ContinentDotsPainter::changed, this, [this] { update(); });
}

void ContinentDotsPainter::setDotColor(const QColor& color) {
  if (color == dotColor_) return;
  dotColor_ = color;
  Q_EMIT changed();
}

void ContinentDotsPainter::setHighlightColor(const QColor& color) {
  if (color == highlightColor_) return;
  highlightColor_ = color;
  Q_EMIT changed();
}

// Sorting and removing duplicates makes equal sets compare equal, so a new order alone causes no
// repaint. The getter returns the sorted list.
void ContinentDotsPainter::setActiveRegions(const QStringList& slugs) {
  QStringList sorted = slugs;
  sorted.sort();
  sorted.removeDuplicates();
  if (sorted == activeRegions_) return;
  activeRegions_ = sorted;
  Q_EMIT changed();
}

void ContinentDotsPainter::paint(QPainter* painter) {
  const double w = width() / kWorldGridColumns;
  const double h = height() / kWorldGridRows;
  // Taken from the shorter cell side, so dots stay round and apart when cells aren't square.
  const double radius = 0.3 * std::min(w, h);
  std::array<bool, 6> active{};
  for (int i = 0; i < 6; ++i) active[i] = activeRegions_.contains(worldRegionSlugs().at(i));
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  const QBrush dot(dotColor_);
  const QBrush highlight(highlightColor_);
  for (int r = 0; r < kWorldGridRows; ++r) {
    const char* row = worldDotGrid()[r];
    for (int c = 0; c < kWorldGridColumns; ++c) {
      const char ch = row[c];
      // Besides skipping the sea, this keeps the index into active within 0..5.
      if (ch < '0' || ch > '5') continue;
      painter->setBrush(active[ch - '0'] ? highlight : dot);
      painter->drawEllipse(QPointF((c + 0.5) * w, (r + 0.5) * h), radius, radius);
    }
  }
  ++paintCount_;
  // A separate signal from changed, which would schedule another paint after every paint.
  Q_EMIT painted();
}

RegionPulsePainter::RegionPulsePainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &RegionPulsePainter::changed, this, [this] { update(); });
}

void RegionPulsePainter::setPulseColor(const QColor& color) {
  if (color == pulseColor_) return;
  pulseColor_ = color;
  Q_EMIT changed();
}

// Order matters here, since a slug's position sets its ring's phase.
void RegionPulsePainter::setLiveRegions(const QStringList& slugs) {
  if (slugs == liveRegions_) return;
  liveRegions_ = slugs;
  Q_EMIT changed();
}

void RegionPulsePainter::setT(double t) {
  if (t == t_) return;
  t_ = t;
  Q_EMIT changed();
}

// The ring grows and fades as m runs from 0 to 1. At 400 x 200 the unit is 3.6, so the radius goes
// from 5.4 to 23.4 and the opacity from 0.7 to 0. An unknown slug gets no ring but still uses up
// its index, leaving the phases of the others unchanged.
QList<RegionPulsePainter::Ring> RegionPulsePainter::rings(const QStringList& live, double t, QSizeF size) {
  QList<Ring> out;
  const double unit = 0.018 * std::min(size.width(), size.height());
  for (int j = 0; j < live.size(); ++j) {
    const int region = worldRegionIndex(live.at(j));
    if (region < 0) continue;
    const double m = regionPulsePhase(j, t);
    out.append(Ring{regionCentreOnMap(region, size), (5 * m + 1.5) * unit, (1 - m) * 0.7, unit});
  }
  return out;
}

void RegionPulsePainter::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  for (const Ring& ring : rings(liveRegions_, t_, size())) {
    QColor stroke = pulseColor_;
    // Scales the colour's own alpha: 0.5 with a ring opacity of 0.7 gives 0.35. The centre dot
    // keeps the unscaled colour.
    stroke.setAlphaF(stroke.alphaF() * ring.ringOpacity);
    painter->setPen(QPen(stroke, 1.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(ring.centre, ring.ringRadius, ring.ringRadius);
    painter->setPen(Qt::NoPen);
    painter->setBrush(pulseColor_);
    painter->drawEllipse(ring.centre, ring.dotRadius, ring.dotRadius);
  }
}

}  // namespace quorvel
