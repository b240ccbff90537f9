#pragma once

#include "core/providers/provider_container.h"
#include "shell/routes/device_orientation.h"

#include <QSizeF>
#include <QString>

namespace quorvel {

// The orientations for a route: portrait only when the shortest side of the
// device size is below 600 and the route is not one of the media routes
// (which count only while they are entered, not when leaving); otherwise,
// and for a size that is not a number, every orientation.
OrientationList preferredOrientationsFor(const QString& routeName, bool leaving, QSizeF deviceSize);

// Computes the list for the size held by `deviceSizeProvider` and asks the
// platform to use it, without waiting.
void applyOrientationPolicy(core::ProviderContainer& container, const QString& routeName, bool leaving = false);

}  // namespace quorvel
