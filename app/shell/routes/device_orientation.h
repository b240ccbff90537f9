#pragma once

#include "core/value/enum_names.h"

#include <QList>

namespace quorvel {

// The screen orientations a page may be shown in.
QUORVEL_ENUM(DeviceOrientation, portraitUp, landscapeLeft, landscapeRight)

using OrientationList = QList<DeviceOrientation>;

}  // namespace quorvel
