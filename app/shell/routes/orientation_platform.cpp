/*
 * Supplies the one kept-alive orientation platform, built on first read, which the orientation
 * policy reaches through the base interface alone.
 */
#include "shell/routes/orientation_platform.h"

#include "shell/routes/desktop_orientation_platform.h"

namespace quorvel {

const core::Provider<std::shared_ptr<OrientationPlatform>> orientationPlatformProvider(
    QStringLiteral("orientationPlatformProvider"),
    [](const core::Ref&) -> std::shared_ptr<OrientationPlatform> {
      return std::make_shared<DesktopOrientationPlatform>();
    },
    {.keepAlive = true});

}  // namespace quorvel
