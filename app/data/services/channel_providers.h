#pragma once

#include "core/providers/providers.h"
#include "data/models/channel_model.h"
#include "data/models/post_model.h"

#include <optional>

namespace quorvel {

// One cached channel with its images, following the cache; none while it is
// not cached.
extern const core::ProviderFamily<QString, core::StreamProvider<std::optional<ChannelModel>>> channelProvider;
// The channel fetched from the server (and cached); fails with the request's
// error, a missing channel included.
extern const core::ProviderFamily<QString, core::FutureProvider<std::optional<ChannelModel>>> channelFetchProvider;
// The channel's posts as models, pinned first then newest: the posts listed
// under the channel's feed key, which the first page of the channel replaces,
// so that posts the server no longer has stop showing.
extern const core::ProviderFamily<QString, core::StreamProvider<QList<PostModel>>> channelPostsProvider;

// The member's cached channel lists by name, following the cache.
extern const core::StreamProvider<QList<ChannelModel>> managedChannelsProvider;
extern const core::StreamProvider<QList<ChannelModel>> myChannelsProvider;
extern const core::StreamProvider<QList<ChannelModel>> suggestedChannelsProvider;

}  // namespace quorvel
