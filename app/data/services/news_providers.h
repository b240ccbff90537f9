#pragma once

#include "core/providers/providers.h"
#include "data/models/news_story_model.h"
#include "data/models/news_topic_model.h"
#include "data/models/region_option.h"
#include "data/models/region_summary_model.h"

#include <QList>

#include <chrono>
#include <optional>

namespace quorvel {

// The state the news screens read. The chosen topic and region of the
// Global feed and the refresh signals live with the application's state
// (feedTopicProvider, feedRegionProvider, globalRefreshProvider,
// discoverResetProvider, regionSummariesRefreshProvider).

// Keeps the provider being built alive for `duration` after its last
// listener leaves (from the build when nobody listens yet); a listener that
// comes back meanwhile keeps it on. Called once while the provider builds.
void keepAliveFor(const core::Ref& ref, std::chrono::milliseconds duration);

// The region options, fetched once per run (never fails).
extern const core::FutureProvider<QList<RegionOption>> regionOptionsProvider;
// The cached topics by position.
extern const core::StreamProvider<QList<NewsTopicModel>> newsTopicsStreamProvider;
// Loads the topics while watched; invalidated to load them again. Fails with
// the error of the load, which leaves the cached topics as they were.
extern const core::FutureProvider<bool> topicsLoaderProvider;
// The cached stories of a feed key in position order (debounced by 50 ms).
extern const core::ProviderFamily<QString, core::StreamProvider<QList<NewsStoryModel>>> storiesByFeedKeyProvider;
// One cached story, none while it is not cached.
extern const core::ProviderFamily<QString, core::StreamProvider<std::optional<NewsStoryModel>>> storyByIdProvider;

// The summaries of the server or of the fallback, kept 300 s.
extern const core::FutureProvider<QList<RegionSummaryModel>> regionSummariesProvider;
// The summaries of the cache alone, kept 120 s.
extern const core::FutureProvider<QList<RegionSummaryModel>> cachedRegionSummariesProvider;
inline constexpr std::chrono::seconds kRegionSummariesKeep{300};
inline constexpr std::chrono::seconds kCachedRegionSummariesKeep{120};
// The regions overview asks for a refresh when the last one is older than this.
inline constexpr std::chrono::microseconds kRegionSummariesStale{299'999'999};
// Stores now as the time of the last refresh and computes the summaries anew
// on their next read.
void refreshRegionSummaries(core::ProviderContainer& container);
// Whether a refresh is due: none yet, or the last one is stale.
bool regionSummariesRefreshDue(core::ProviderContainer& container);

// The number of people looking at live news: polled at once and every 30 s
// while watched, kept 120 s after its last reader. A failed poll emits nothing.
extern const core::StreamProvider<qint64> newsViewerCountProvider;
inline constexpr std::chrono::seconds kViewerCountInterval{30};
inline constexpr std::chrono::seconds kViewerCountKeep{120};

}  // namespace quorvel
