#pragma once

#include "data/models/channel_model.h"

#include <QVariantMap>

namespace quorvel {

// The placeholder initials of a channel name: split at each single space; one
// word gives its first two characters, more give the first characters of the
// first two words (an empty word gives nothing); upper case.
QString channelInitials(const QString& name);

// A channel as its tiles and list rows show it: id, name, privateChannel,
// pictureId and blurHash (the avatar, else the cover; empty for none) and
// initials.
QVariantMap channelTileData(const ChannelModel& channel);

}  // namespace quorvel
