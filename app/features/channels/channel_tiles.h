#pragma once

#include "data/models/channel_model.h"
#include "features/post/post_view_data.h"

#include <QVariantMap>

namespace quorvel {

// A channel as its tiles and list rows show it: id, name, privateChannel,
// pictureId and blurHash (the avatar, else the cover; empty for none) and
// initials.
QVariantMap channelTileData(const ChannelModel& channel);

}  // namespace quorvel
