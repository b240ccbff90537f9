#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/analytic_model.h"

#include <QJsonObject>

#include <memory>

namespace quorvel {

// Sends analytics events to the core API.
class AnalyticsRepository {
 public:
  explicit AnalyticsRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}
  // POST /api/analytics {event, description, meta}.
  QCoro::Task<core::HttpReply> sendAnalyticsEvent(QString event, QString description, QJsonObject meta);
  // A member's activity history, for moderators: GET
  // /api/v64/profiles/{id}/analytics, the entries under `data` in the
  // server's order.
  QCoro::Task<QList<AnalyticModel>> fetchProfileAnalytics(QString profileId);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<AnalyticsRepository>> analyticsRepositoryProvider;

}  // namespace quorvel
