#pragma once

#include "data/database/database_accessor.h"
#include "data/database/tables/app_tables.h"

namespace quorvel {

// The statements of channels, channel lists and channel images.
class ChannelDao : public DatabaseAccessor {
 public:
  explicit ChannelDao(AppDatabase& database);

  const ChannelsTable& channels() const;
  const ChannelFeedIndexesTable& channelFeedIndexes() const;
  const ImagesTable& images() const;
};

}  // namespace quorvel
