#include "data/database/channel_dao.h"

#include "data/database/app_database.h"

namespace quorvel {

ChannelDao::ChannelDao(AppDatabase& database) : DatabaseAccessor(database) {}

const ChannelsTable& ChannelDao::channels() const { return attachedDatabase().channels(); }
const ChannelFeedIndexesTable& ChannelDao::channelFeedIndexes() const {
  return attachedDatabase().channelFeedIndexes();
}
const ImagesTable& ChannelDao::images() const { return attachedDatabase().images(); }

}  // namespace quorvel
