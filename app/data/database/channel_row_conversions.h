#pragma once

#include "data/database/tables/channels_table.h"
#include "data/models/channel_model.h"

#include <optional>

namespace quorvel {

// The model of a cached channel: the 24 columns copied, no images (only their ids).
ChannelModel channelModelFromRow(ChannelsTableData row);

// The channels partial row of a model with all 24 columns present; the image
// ids come from the model's id fields, not from its image objects.
ChannelsTableCompanion toChannelsCompanion(const ChannelModel& channel);

// A copy of a channel partial row with both image id columns replaced.
ChannelsTableCompanion withChannelImageIds(const ChannelsTableCompanion& row,
                                           const core::db::FieldValue<QString>& avatarImageId,
                                           const core::db::FieldValue<QString>& coverImageId);

}  // namespace quorvel
