/*
 * Builds the core client around the stored token and gives it the application's interceptors; the
 * token and the interceptors are watched, so a change in one of them runs build() again.
 */
#include "data/api/api_client.h"

#include "core/http/request_logger.h"
#include "data/api/core_api_client.h"
#include "data/api/maintenance_interceptor.h"
#include "data/api/token_interceptor.h"
#include "data/api/token_notifier.h"
#include "data/api/version_interceptor.h"
#include "env/app_config.h"

namespace quorvel {

const core::NotifierProvider<ApiClient> apiClientProvider(QStringLiteral("apiClientProvider"));

std::shared_ptr<core::HttpClient> ApiClient::build() {
  const std::optional<QString> token = currentToken(ref().watch(tokenProvider));
  std::shared_ptr<core::HttpClient> client = coreApiClient(token);
  // With debugging on, coreApiClient has already added its own logger. It is taken off here, or
  // requests would be logged twice.
  client->clearInterceptors();
  client->addInterceptor(ref().watch(versionInterceptorProvider));
  client->addInterceptor(ref().watch(maintenanceInterceptorProvider));
  client->addInterceptor(ref().watch(tokenInterceptorProvider));
  if (appConfig().debugCoreApi()) {
    client->addInterceptor(std::make_shared<core::RequestLogger>(core::RequestLogger::Switches{.requestBody = true}));
  }
  closeClientWith(ref(), client);
  return client;
}

}  // namespace quorvel
