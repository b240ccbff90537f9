#pragma once

#include "core/providers/providers.h"
#include "data/database/news_local_repository.h"
#include "data/models/cursor.h"
#include "data/models/news_enums.h"
#include "data/models/news_story_model.h"
#include "data/models/news_topic_model.h"
#include "data/models/post_model.h"
#include "data/models/region_option.h"
#include "data/services/news_remote_repository.h"
#include "data/services/post_reactions_remote_repository.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class AnalyticsService;
class PostRemoteRepository;
class SupportDao;
namespace core {
class Connectivity;
class SecureStorage;
}  // namespace core

// The one entry point to news data: topics, regions and story pages from the
// supporter API written into the cache, and each cached story's reaction
// state and viewed flag kept in step with its linked post on the core API.
// Views watch the cache and ask this service to load.
//
// Operations that wait copy what they need first, so they finish normally
// when the service is disposed meanwhile.
class NewsService {
 public:
  using Timeout = std::chrono::milliseconds;
  // The bound of the supporter and reaction requests.
  static constexpr Timeout kOnlineTimeout{8000};
  static constexpr Timeout kOfflineTimeout{3000};
  // The bound of the region summaries, the post refresh and the viewer count.
  static constexpr Timeout kFixedTimeout{8000};
  // The secure-store key of the anonymous viewer token.
  static constexpr const char* kViewerTokenKey = "news_viewer_token";
  static constexpr const char* kWelcomeKey = "newsWelcomeAcknowledged";

  struct Parts {
    std::shared_ptr<NewsRemoteRepository> remote;
    std::shared_ptr<NewsLocalRepository> local;
    std::shared_ptr<PostRemoteRepository> posts;
    std::shared_ptr<PostReactionsRemoteRepository> reactions;
    std::shared_ptr<AnalyticsService> analytics;
    std::shared_ptr<core::Connectivity> connectivity;
    std::shared_ptr<SupportDao> support;
    std::shared_ptr<core::SecureStorage> secureStorage;
    // The application's version text (the meta of queued views).
    std::function<QString()> appVersion;
  };

  explicit NewsService(Parts parts);

  const std::shared_ptr<NewsRemoteRepository>& remote() const { return parts_.remote; }
  const std::shared_ptr<NewsLocalRepository>& local() const { return parts_.local; }
  const std::shared_ptr<AnalyticsService>& analytics() const { return parts_.analytics; }

  // 3 s when the device reports no connection, else 8 s.
  QCoro::Task<Timeout> requestTimeout();

  // The topic list, which replaces the cached topics. Every failure reaches
  // the caller and leaves the cached topics as they were.
  QCoro::Task<QList<NewsTopicModel>> loadTopics();
  // The regions of the server without empty slugs; the six continents when
  // there are none or the request fails. Never fails.
  QCoro::Task<QList<RegionOption>> fetchRegionOptions();
  // One page of stories, saved under the feed key of the region and topic.
  // A key that is not a number (the empty key too) means page 1. Never
  // fails: a failed page has no items, hasError and the same key as next key,
  // and the cache stays as it was.
  QCoro::Task<Cursor<NewsStoryModel>> fetchStoriesPage(QString pageKey, std::optional<QString> region = std::nullopt,
                                                       bool prefetchPosts = true, bool replace = true,
                                                       std::optional<QString> topic = std::nullopt);
  // One page of the prayer queue, saved under the key "prayers". A key that
  // is not a number means page 1; every story's linked post is refreshed.
  // Never fails: a failed page has no items, hasError and the asked key as
  // next key, and the cache stays as it was.
  QCoro::Task<Cursor<NewsStoryModel>> fetchPrayerQueuePage(QString pageKey, bool replace);
  // The feed key of the prayer queue.
  static constexpr const char* kPrayersFeedKey = "prayers";
  // The stories of a "data" list in the server's order; entries that are not
  // objects are skipped, stories that fail to read are logged and skipped. A
  // value that is not a list fails.
  static QList<NewsStoryModel> parseNewsStories(const QJsonValue& data);
  // One story from the server, saved and its post refreshed; every failure
  // reaches the caller.
  QCoro::Task<NewsStoryModel> fetchStory(QString storyId);
  // The story's linked post, whose counts and flags are copied into the row
  // unless a reaction toggle happened meanwhile; none without a post id or on
  // any failure.
  QCoro::Task<std::optional<PostModel>> refreshStoryPost(NewsStoryModel story);
  // Marks an unviewed story with a post viewed and queues one view of its post.
  QCoro::Task<void> markStoryViewed(NewsStoryModel story);

  // Reactions: a missing id reads as version 0.
  qint64 reactionVersionOf(const QString& storyId) const;
  qint64 bumpReactionVersion(const QString& storyId);
  // Adds (on) or removes a reaction on the story's linked post: the row is
  // written at once, then set from the server's answer. A failure restores
  // the count and flag the story had and reaches the caller. A story without
  // a post id is left alone.
  QCoro::Task<void> toggleReaction(NewsStoryModel story, NewsReactionType type, bool on);
  QCoro::Task<void> writeReactionState(QString storyId, NewsReactionType type, qint64 count, bool flag);
  // The counts and flags of a post object written into the story's row: all
  // six without a type, else that type's two; absent or null keys are not written.
  QCoro::Task<void> applyServerReactionState(QString storyId, QJsonObject post,
                                             std::optional<NewsReactionType> type = std::nullopt);

  // The number of people looking at live news; fails on any error. The
  // anonymous viewer token is created on first use and kept.
  QCoro::Task<qint64> fetchViewerCount();
  // 32 secure random bytes as URL-safe base64 with padding (44 characters).
  static QString newViewerToken();

  // The welcome of the Global page.
  QCoro::Task<bool> isWelcomeAcknowledged();
  QCoro::Task<void> acknowledgeWelcome();

 private:
  using Versions = QHash<QString, qint64>;

  Parts parts_;
  std::shared_ptr<Versions> versions_ = std::make_shared<Versions>();
};

// The reaction of a story's linked post that a reaction type stands for.
ReactionKind reactionKindOf(NewsReactionType type);

extern const core::Provider<std::shared_ptr<NewsLocalRepository>> newsLocalRepositoryProvider;
extern const core::Provider<std::shared_ptr<NewsService>> newsServiceProvider;

// The member's own flag on the story for a reaction type.
bool storyReactionFlag(const NewsStoryModel& story, NewsReactionType type);

}  // namespace quorvel
