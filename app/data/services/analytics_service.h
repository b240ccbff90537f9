#pragma once

#include "core/providers/providers.h"
#include "data/api/analytics_repository.h"

#include <QJsonObject>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The one entry point for analytics events. Each event carries the
// application's version, "windows" and the device language in `meta`; a
// failed send logs one line and never reaches the caller.
class AnalyticsService {
 public:
  using VersionReader = std::function<QString()>;

  AnalyticsService(std::shared_ptr<AnalyticsRepository> repository, std::optional<QString> deviceLocale,
                   VersionReader readVersion);

  QCoro::Task<void> logEvent(QString event, QString description, std::optional<QJsonObject> parameters = std::nullopt);
  QCoro::Task<void> logPostCreated(QString postId, QString postType, int images, int videos);
  QCoro::Task<void> logSignOut();
  // A member's activity history (moderators); failures are passed on.
  QCoro::Task<QList<AnalyticModel>> fetchProfileAnalytics(QString profileId);

 private:
  std::shared_ptr<AnalyticsRepository> repository_;
  std::optional<QString> deviceLocale_;
  VersionReader readVersion_;
  QString version_;
};

extern const core::Provider<std::shared_ptr<AnalyticsService>> analyticsServiceProvider;

}  // namespace quorvel
