/*
 * Turns a route name and the device size into the list of orientations the window may take, then
 * hands that list to the platform. The choice depends on its arguments alone;
 * applyOrientationPolicy reads the size and delivers the result.
 */
#include "shell/routes/orientation_policy.h"

#include "env/app_state_providers.h"
#include "shell/routes/orientation_platform.h"

#include <QSet>

#include <cmath>

namespace quorvel {

namespace {

constexpr double kSmallScreenSide = 600;

bool isMediaRoute(const QString& name) {
  static const QSet<QString> media{QStringLiteral("MessageGalleryRoute"), QStringLiteral("MessagingGalleryRoute"),
                                   QStringLiteral("PostDetailRoute"), QStringLiteral("ReelsRoute")};
  return media.contains(name);
}

}  // namespace

OrientationList preferredOrientationsFor(const QString& routeName, bool leaving, QSizeF deviceSize) {
  static const OrientationList portraitOnly{DeviceOrientation::portraitUp};
  static const OrientationList free{DeviceOrientation::portraitUp, DeviceOrientation::landscapeLeft,
                                    DeviceOrientation::landscapeRight};
  // Leaving a media route counts as not being on one, so a small screen is asked back to portrait.
  const bool media = isMediaRoute(routeName) && !leaving;
  // A side that is not a number leaves the list free (std::min would keep
  // the other side when the height is the one that is not).
  if (std::isnan(deviceSize.width()) || std::isnan(deviceSize.height())) return free;
  // Only magnitudes count: 800 by 500 gives 500 and portrait only off the media routes, while a
  // shortest side of exactly 600 stays free.
  const double shortest = std::min(std::abs(deviceSize.width()), std::abs(deviceSize.height()));
  if (shortest < kSmallScreenSide && !media) return portraitOnly;
  return free;
}

void applyOrientationPolicy(core::ProviderContainer& container, const QString& routeName, bool leaving) {
  const QSizeF size = container.read(deviceSizeProvider);
  container.read(orientationPlatformProvider)->setPreferredOrientations(preferredOrientationsFor(routeName, leaving, size));
}

}  // namespace quorvel
