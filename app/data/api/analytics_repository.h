#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <QJsonObject>

#include <memory>

namespace quorvel {

// Sends analytics events to the core API.
class AnalyticsRepository {
 public:
  explicit AnalyticsRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}
  // POST /api/analytics {event, description, meta}.
  QCoro::Task<core::HttpReply> sendAnalyticsEvent(QString event, QString description, QJsonObject meta);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<AnalyticsRepository>> analyticsRepositoryProvider;

}  // namespace quorvel
