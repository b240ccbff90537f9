#pragma once

#include "core/providers/providers.h"
#include "shell/routes/device_orientation.h"

#include <memory>

namespace quorvel {

// The platform's preferred-orientations call. The request is not awaited.
class OrientationPlatform {
 public:
  virtual ~OrientationPlatform() = default;
  virtual void setPreferredOrientations(const OrientationList& orientations) = 0;
};

// The platform facility (kept alive). On the desktop a window has no device
// orientation: the desktop platform keeps the last request and does nothing else.
extern const core::Provider<std::shared_ptr<OrientationPlatform>> orientationPlatformProvider;

}  // namespace quorvel
