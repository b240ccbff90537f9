#include "data/api/analytics_repository.h"

#include "data/api/api_client.h"

namespace quorvel {

const core::Provider<std::shared_ptr<AnalyticsRepository>> analyticsRepositoryProvider(
    QStringLiteral("analyticsRepositoryProvider"), [](const core::Ref& ref) {
      return std::make_shared<AnalyticsRepository>(ref.watch(apiClientProvider));
    });

QCoro::Task<core::HttpReply> AnalyticsRepository::sendAnalyticsEvent(QString event, QString description,
                                                                     QJsonObject meta) {
  std::shared_ptr<core::HttpClient> client = client_;
  QJsonObject body;
  body.insert(QStringLiteral("event"), event);
  body.insert(QStringLiteral("description"), description);
  body.insert(QStringLiteral("meta"), meta);
  co_return co_await client->post(QStringLiteral("/api/analytics"), QJsonValue(body));
}

}  // namespace quorvel
