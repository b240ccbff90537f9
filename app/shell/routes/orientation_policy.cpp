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
  const bool media = isMediaRoute(routeName) && !leaving;
  const double shortest = std::min(std::abs(deviceSize.width()), std::abs(deviceSize.height()));
  // A comparison with a size that is not a number is false: the list stays free.
  if (shortest < kSmallScreenSide && !media) return portraitOnly;
  return free;
}

void applyOrientationPolicy(core::ProviderContainer& container, const QString& routeName, bool leaving) {
  const QSizeF size = container.read(deviceSizeProvider);
  container.read(orientationPlatformProvider)->setPreferredOrientations(preferredOrientationsFor(routeName, leaving, size));
}

}  // namespace quorvel
