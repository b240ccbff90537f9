/*
 * Flattens a channel into a map of plain values, built afresh on each call.
 */
#include "features/channels/channel_tiles.h"

namespace quorvel {

QVariantMap channelTileData(const ChannelModel& channel) {
  // The avatar wins over the cover; with neither, pictureId and blurHash are still present as
  // empty strings.
  const std::optional<ImageModel>& picture = channel.avatarImage() ? channel.avatarImage() : channel.coverImage();
  return {{QStringLiteral("id"), channel.id()},
          {QStringLiteral("name"), channel.name()},
          {QStringLiteral("privateChannel"), channel.parseGroupPrivacy() == GroupPrivacy::privateGroup},
          {QStringLiteral("pictureId"), picture ? picture->id() : QString()},
          {QStringLiteral("blurHash"), picture ? picture->blurHash() : QString()},
          {QStringLiteral("initials"), channelInitials(channel.name())}};
}

}  // namespace quorvel
