/*
 * Builds the HTTP client for the messenger base URL from the current token and the configuration.
 * The token is watched, so a change of it rebuilds the client with new headers, while the
 * maintenance interceptor is only read and causes no rebuild.
 */
#include "data/api/messenger_client.h"

#include "core/http/request_logger.h"
#include "data/api/core_api_client.h"
#include "data/api/maintenance_interceptor.h"
#include "data/api/token_notifier.h"
#include "env/app_config.h"

namespace quorvel {

const core::Provider<std::shared_ptr<core::HttpClient>> messengerClientProvider(
    QStringLiteral("messengerClientProvider"), [](const core::Ref& ref) -> std::shared_ptr<core::HttpClient> {
      // While the token is loading or has failed this is none, and the headers are built without
      // one.
      const std::optional<QString> token = currentToken(ref.watch(tokenProvider));
      const AppConfig config = appConfig();
      auto client = std::make_shared<core::HttpClient>(config.messengerBaseUrl(), apiHeaders(token));
      client->addInterceptor(ref.read(maintenanceInterceptorProvider));
      if (config.debugMessengerApi()) {
        client->addInterceptor(
            std::make_shared<core::RequestLogger>(core::RequestLogger::Switches{.responseBody = true}));
      }
      closeClientWith(ref, client);
      return client;
    });

}  // namespace quorvel
