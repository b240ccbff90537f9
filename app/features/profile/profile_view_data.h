#pragma once

#include "data/models/profile_model.h"

#include <QVariantMap>

namespace quorvel {

// A profile as the pages' QML reads it: id, fullName, firstName, lastName,
// bio, country (only with a location id), address, invitorName, and the
// picture and banner as pictureId / pictureBlurHash, bannerId /
// bannerBlurHash ("" without one).
QVariantMap profileViewData(const ProfileModel& profile);

}  // namespace quorvel
