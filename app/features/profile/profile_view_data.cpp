#include "features/profile/profile_view_data.h"

namespace quorvel {

QVariantMap profileViewData(const ProfileModel& profile) {
  const bool located = profile.locationId().has_value();
  const auto& picture = profile.profilePicture();
  const auto& banner = profile.backgroundImage();
  return {
      {QStringLiteral("id"), profile.id()},
      {QStringLiteral("fullName"), profile.fullName()},
      {QStringLiteral("firstName"), profile.firstName()},
      {QStringLiteral("lastName"), profile.lastName()},
      {QStringLiteral("bio"), profile.bio().value_or(QString())},
      {QStringLiteral("country"), located ? profile.locationCountry().value_or(QString()) : QString()},
      {QStringLiteral("address"), located ? profile.locationAddress().value_or(QString()) : QString()},
      {QStringLiteral("invitorName"), profile.invitorName().value_or(QString())},
      {QStringLiteral("hasInvitor"), profile.invitorName().has_value()},
      {QStringLiteral("pictureId"), picture ? picture->id() : QString()},
      {QStringLiteral("pictureBlurHash"), picture ? picture->blurHash() : QString()},
      {QStringLiteral("bannerId"), banner ? banner->id() : QString()},
      {QStringLiteral("bannerBlurHash"), banner ? banner->blurHash() : QString()},
  };
}

}  // namespace quorvel
