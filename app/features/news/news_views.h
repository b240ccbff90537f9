#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// What the news views compute, for QML: the world map's geometry and hit
// test, the region lists of the map, and the platform's reduced-animation
// setting (the live dot and the map then stand still).
class NewsViews : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(NewsViews)
  QML_SINGLETON
  // Set from QUORVEL_REDUCED_ANIMATIONS=1 at start; views read it.
  Q_PROPERTY(bool reducedAnimations READ reducedAnimations WRITE setReducedAnimations NOTIFY reducedAnimationsChanged)
  Q_PROPERTY(QStringList regionSlugs READ regionSlugs CONSTANT)

 public:
  explicit NewsViews(QObject* parent = nullptr);

  bool reducedAnimations() const { return reducedAnimations_; }
  void setReducedAnimations(bool reduced);
  QStringList regionSlugs() const;

  // The slug of the region a tap at (x, y) on a map of width w and height h
  // opens, or the empty text.
  Q_INVOKABLE QString regionAt(double x, double y, double w, double h) const;
  // The 48 x 48 target of a region on the map.
  Q_INVOKABLE QRectF regionTarget(const QString& slug, double w, double h) const;
  // From a map of slug to summary ({live, periodCount}): the live slugs in
  // region order, and the active ones (live or with a story in the period).
  Q_INVOKABLE QStringList liveRegions(const QVariantMap& summaries) const;
  Q_INVOKABLE QStringList activeRegions(const QVariantMap& summaries) const;

 Q_SIGNALS:
  void reducedAnimationsChanged();

 private:
  bool reducedAnimations_ = false;
};

}  // namespace quorvel
