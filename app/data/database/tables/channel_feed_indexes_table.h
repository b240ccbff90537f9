#pragma once

#include "core/db/table_macros.h"

namespace quorvel {

// Which cached channels make up which channel list.
// Columns in declaration order: row field, SQL name, kind, nullability, default, constraint.
#define QUORVEL_CHANNEL_FEED_INDEXES_COLUMNS(C) \
  C(feedKey, "feed_key", Text, NotNull, nullptr, nullptr) \
  C(channelId, "channel_id", Text, NotNull, nullptr, "REFERENCES channels (id) ON DELETE CASCADE")

QUORVEL_DB_TABLE(ChannelFeedIndexes, "channel_feed_indexes", QUORVEL_CHANNEL_FEED_INDEXES_COLUMNS, "feed_key", "channel_id")

}  // namespace quorvel
