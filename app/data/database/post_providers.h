#pragma once

#include "core/providers/providers.h"
#include "data/models/pending_post_model.h"
#include "data/models/post_model.h"

namespace quorvel {

// The posts of one feed (a home tab key, "channel_" or "profile_" followed by
// an id) as models, following the cache; disposed when nothing watches it.
extern const core::ProviderFamily<QString, core::StreamProvider<QList<PostModel>>> postsByIndexProvider;

// The newest pending post, or none while no post waits for its upload.
extern const core::StreamProvider<std::optional<PendingPostModel>> pendingPostProvider;

}  // namespace quorvel
