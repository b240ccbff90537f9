/*
 * Builds the HTTP client for the supporter base URL with an Accept header and its own deadlines.
 * It depends on the configuration alone and watches no provider, so a token change neither
 * rebuilds it nor reaches its requests.
 */
#include "data/api/supporter_api_client.h"

#include "core/http/request_logger.h"
#include "data/api/core_api_client.h"
#include "env/app_config.h"

namespace quorvel {

const core::NotifierProvider<SupporterApiClient> supporterApiClientProvider(
    QStringLiteral("supporterApiClientProvider"));

std::shared_ptr<core::HttpClient> SupporterApiClient::build() {
  const AppConfig config = appConfig();
  const QString baseUrl = config.supporterBaseUrl();
  auto client = std::make_shared<core::HttpClient>(baseUrl, QList<core::HttpClient::Header>{{"Accept", "application/json"}});
  client->setDeadlines(kEightSecondDeadlines);
  // Unlike the messenger client, this logs request bodies as well.
  if (config.debugSupporterApi()) {
    client->addInterceptor(std::make_shared<core::RequestLogger>(
        core::RequestLogger::Switches{.requestBody = true, .responseBody = true}));
  }
  closeClientWith(ref(), client);
  return client;
}

}  // namespace quorvel
