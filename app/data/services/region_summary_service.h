#pragma once

#include "core/providers/providers.h"
#include "data/models/news_story_model.h"
#include "data/models/region_summary_model.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>

#include <memory>

namespace quorvel {

class NewsLocalRepository;
class NewsRemoteRepository;
class NewsService;

// The current counts of a story's linked post.
struct PostCountOverride {
  qint64 praises = 0;
  qint64 prayers = 0;
};
using PostCountOverrides = QHash<QString, PostCountOverride>;

// One summary per region for the world map and the region cards: the
// server's, or computed here from story pages and the cache when the server
// has none to give.
class RegionSummaryService {
 public:
  RegionSummaryService(std::shared_ptr<NewsRemoteRepository> remote, std::shared_ptr<NewsLocalRepository> local,
                       std::shared_ptr<NewsService> service);

  // The server's summaries (their latest stories cached), or the fallback:
  // each region's first page (its cached stories when the page fails) and
  // the posts of its recent stories. Fails only when no region page came
  // from the server and no region has a story.
  QCoro::Task<QList<RegionSummaryModel>> fetchSummaries();
  // The summaries of the cached stories alone, in the order of the regions.
  QCoro::Task<QList<RegionSummaryModel>> cachedSummaries();

  // One region's summary of the given stories at the moment `now`.
  static RegionSummaryModel computeLocalSummary(const QString& name, const QString& slug,
                                                const QList<NewsStoryModel>& stories,
                                                const PostCountOverrides& overrides, const QDateTime& now);
  static RegionSummaryModel computeLocalSummary(const QString& name, const QString& slug,
                                                const QList<NewsStoryModel>& stories,
                                                const PostCountOverrides& overrides = {});
  // The stories of the last 7 days, or of the last 30 when none is that new.
  static QList<NewsStoryModel> recentStories(const QList<NewsStoryModel>& stories, const QDateTime& now);

 private:
  QCoro::Task<QList<RegionSummaryModel>> fallback();

  std::shared_ptr<NewsRemoteRepository> remote_;
  std::shared_ptr<NewsLocalRepository> local_;
  std::shared_ptr<NewsService> service_;
};

extern const core::Provider<std::shared_ptr<RegionSummaryService>> regionSummaryServiceProvider;

}  // namespace quorvel
