/*
 * Builds the analytics requests on the shared core client; the profile history comes back through
 * responseObject, dataObjects and readEach, in that order, as a list of models.
 */
#include "data/api/analytics_repository.h"

#include "core/http/http_request_options.h"
#include "data/api/api_client.h"
#include "data/api/response_body.h"

namespace quorvel {

const core::Provider<std::shared_ptr<AnalyticsRepository>> analyticsRepositoryProvider(
    QStringLiteral("analyticsRepositoryProvider"), [](const core::Ref& ref) {
      // The client is watched, not read once, so a rebuilt core client also gives a new repository
      // around it.
      return std::make_shared<AnalyticsRepository>(ref.watch(apiClientProvider));
    });

QCoro::Task<core::HttpReply> AnalyticsRepository::sendAnalyticsEvent(QString event, QString description,
                                                                     QJsonObject meta) {
  // The coroutine takes its own share of the client: the repository may be replaced while the
  // request is under way, and nothing after the await may then touch a member.
  std::shared_ptr<core::HttpClient> client = client_;
  QJsonObject body;
  body.insert(QStringLiteral("event"), event);
  body.insert(QStringLiteral("description"), description);
  body.insert(QStringLiteral("meta"), meta);
  co_return co_await client->post(QStringLiteral("/api/analytics"), QJsonValue(body));
}

QCoro::Task<QList<AnalyticModel>> AnalyticsRepository::fetchProfileAnalytics(QString profileId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/v64/profiles/") + core::pathSegment(profileId) +
                             QStringLiteral("/analytics"));
  const core::HttpReply reply = co_await std::move(request);
  co_return readEach<AnalyticModel>(dataObjects(responseObject(reply, "GET /api/v64/profiles/{id}/analytics"),
                                                "GET /api/v64/profiles/{id}/analytics"),
                                    [](const QJsonObject& o) { return AnalyticModel::fromJson(o); });
}

}  // namespace quorvel
