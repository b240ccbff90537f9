#pragma once

#include "shell/routes/orientation_platform.h"

namespace quorvel {

// Desktop windows do not rotate: the request is kept and has no other effect.
class DesktopOrientationPlatform final : public OrientationPlatform {
 public:
  void setPreferredOrientations(const OrientationList& orientations) override { last_ = orientations; }
  const OrientationList& lastRequest() const { return last_; }

 private:
  OrientationList last_;
};

}  // namespace quorvel
