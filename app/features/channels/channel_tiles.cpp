#include "features/channels/channel_tiles.h"

namespace quorvel {

QString channelInitials(const QString& name) {
  const QStringList words = name.split(QLatin1Char(' '));
  if (words.size() == 1) return words.first().left(2).toUpper();
  return (words.at(0).left(1) + words.at(1).left(1)).toUpper();
}

QVariantMap channelTileData(const ChannelModel& channel) {
  const std::optional<ImageModel>& picture = channel.avatarImage() ? channel.avatarImage() : channel.coverImage();
  return {{QStringLiteral("id"), channel.id()},
          {QStringLiteral("name"), channel.name()},
          {QStringLiteral("privateChannel"), channel.parseGroupPrivacy() == GroupPrivacy::privateGroup},
          {QStringLiteral("pictureId"), picture ? picture->id() : QString()},
          {QStringLiteral("blurHash"), picture ? picture->blurHash() : QString()},
          {QStringLiteral("initials"), channelInitials(channel.name())}};
}

}  // namespace quorvel
