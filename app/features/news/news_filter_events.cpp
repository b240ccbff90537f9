/*
 * Sends the analytics events for a changed topic or region filter, as coroutines that finish when
 * the service's own logging task does. The topic event also carries the region, but the region
 * event does not carry the topic.
 */
#include "features/news/news_filter_events.h"

#include "data/services/analytics_service.h"

#include <QJsonObject>

namespace quorvel {

QCoro::Task<void> logRegionFilterChanged(std::shared_ptr<AnalyticsService> analytics, std::optional<QString> region) {
  // The analytics pointer is taken by value, so the coroutine shares ownership and keeps the
  // service alive until the wait below ends.
  auto log = analytics->logEvent(QStringLiteral("STORIES_REGION_FILTER"),
                                 QStringLiteral("changed the stories feed region filter"),
                                 QJsonObject{{QStringLiteral("region"), region.value_or(QStringLiteral("all"))}});
  co_await std::move(log);
}

QCoro::Task<void> logTopicFilterChanged(std::shared_ptr<AnalyticsService> analytics, std::optional<QString> topic,
                                        std::optional<QString> region) {
  auto log = analytics->logEvent(QStringLiteral("STORIES_TOPIC_FILTER"),
                                 QStringLiteral("changed the stories feed topic filter"),
                                 QJsonObject{{QStringLiteral("topic"), topic.value_or(QStringLiteral("all"))},
                                             {QStringLiteral("region"), region.value_or(QStringLiteral("all"))}});
  co_await std::move(log);
}

}  // namespace quorvel
