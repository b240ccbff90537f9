#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace quorvel {

// The dot-matrix world map: 48 rows of 96 cells, row 0 the northern edge. A
// "." is sea; a digit is a land dot of the region with that index.
inline constexpr int kWorldGridRows = 48;
inline constexpr int kWorldGridColumns = 96;
const std::array<const char*, kWorldGridRows>& worldDotGrid();

// The six regions in the map's order; a digit of the grid indexes this list.
const QStringList& worldRegionSlugs();
int worldRegionIndex(const QString& slug);

struct LatLng {
  double latitude = 0;
  double longitude = 0;
};
// The centre of each region, in region order.
const std::array<LatLng, 6>& regionMapCentres();

// A latitude and longitude as a fraction of the map: longitudes -180..180
// left to right, latitudes 76..-58 top to bottom.
QPointF projectToMap(LatLng point);
// A region's centre in pixels on a map of the given size.
QPointF regionCentreOnMap(int region, QSizeF size);
// The 48 x 48 accessibility target of a region, centred on its centre and
// pushed inside the map.
QRectF regionTargetRect(int region, QSizeF size);
// The region a tap at a position opens: the nearest centre closer than 48 px
// (the earlier region on equal distances), or none.
std::optional<int> regionAtTap(QPointF position, QSizeF size);

// The cubic ease-out (0, 0, 0.58, 1) and ease-in-out (0.42, 0, 0.58, 1) curves.
double easeOutCubic(double x);
double easeInOutCubic(double x);
// The eased phase of the j-th live region's ring at animation value t.
double regionPulsePhase(int liveIndex, double t);

// The continents' dots, highlighted for active regions.
class ContinentDotsPainter : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor dotColor READ dotColor WRITE setDotColor NOTIFY changed)
  Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor NOTIFY changed)
  // Slugs of the active regions; only a change of the set repaints.
  Q_PROPERTY(QStringList activeRegions READ activeRegions WRITE setActiveRegions NOTIFY changed)
  Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)

 public:
  explicit ContinentDotsPainter(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

  QColor dotColor() const { return dotColor_; }
  void setDotColor(const QColor& color);
  QColor highlightColor() const { return highlightColor_; }
  void setHighlightColor(const QColor& color);
  QStringList activeRegions() const { return activeRegions_; }
  void setActiveRegions(const QStringList& slugs);
  int paintCount() const { return paintCount_; }

 Q_SIGNALS:
  void changed();
  void painted();

 private:
  QColor dotColor_;
  QColor highlightColor_;
  QStringList activeRegions_;
  int paintCount_ = 0;
};

// The rings of the live regions at one value of the pulse animation.
class RegionPulsePainter : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor pulseColor READ pulseColor WRITE setPulseColor NOTIFY changed)
  // Slugs of the live regions in region order.
  Q_PROPERTY(QStringList liveRegions READ liveRegions WRITE setLiveRegions NOTIFY changed)
  Q_PROPERTY(double t READ t WRITE setT NOTIFY changed)

 public:
  explicit RegionPulsePainter(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

  QColor pulseColor() const { return pulseColor_; }
  void setPulseColor(const QColor& color);
  QStringList liveRegions() const { return liveRegions_; }
  void setLiveRegions(const QStringList& slugs);
  double t() const { return t_; }
  void setT(double t);

  // The ring radius and opacity and the dot radius of the j-th live region.
  struct Ring {
    QPointF centre;
    double ringRadius = 0;
    double ringOpacity = 0;
    double dotRadius = 0;
  };
  static QList<Ring> rings(const QStringList& live, double t, QSizeF size);

 Q_SIGNALS:
  void changed();

 private:
  QColor pulseColor_;
  QStringList liveRegions_;
  double t_ = 0;
};

}  // namespace quorvel
