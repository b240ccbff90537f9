/*
 * Builds the messaging client, whose requests carry the socket id of the realtime link. Token and
 * shared interceptors are watched, so a change gives a new client, while the socket id is looked
 * up for each request.
 */
#include "data/api/messaging_client.h"

#include "core/http/request_logger.h"
#include "data/api/core_api_client.h"
#include "data/api/maintenance_interceptor.h"
#include "data/api/messaging_realtime.h"
#include "data/api/token_interceptor.h"
#include "data/api/token_notifier.h"
#include "env/app_config.h"

namespace quorvel {

// Read at every request, so that it follows reconnections.
const core::Provider<std::optional<QString>> messagingSocketIdProvider(
    QStringLiteral("messagingSocketIdProvider"), [](const core::Ref&) -> std::optional<QString> {
      ReverbClient* client = ReverbClient::current();
      return client ? client->currentSocketId() : std::nullopt;
    });

QCoro::Task<core::RequestStep> AddSocketIdHeader::onRequest(core::HttpRequestOptions request) {
  // The interceptor can outlast the provider its ref belongs to, as requests under way still
  // finish after a rebuild. Such a request goes out without the header.
  if (ref_.mounted()) {
    // Read and not watched: a reconnection changes the id for the next request without rebuilding
    // the client.
    const std::optional<QString> socketId = ref_.read(messagingSocketIdProvider);
    if (socketId && !socketId->isEmpty()) request.setHeader("X-Socket-ID", socketId->toUtf8());
  }
  co_return core::RequestStep::next(std::move(request));
}

const core::Provider<std::shared_ptr<core::HttpClient>> messagingClientProvider(
    QStringLiteral("messagingClientProvider"), [](const core::Ref& ref) -> std::shared_ptr<core::HttpClient> {
      const std::optional<QString> token = currentToken(ref.watch(tokenProvider));
      const AppConfig config = appConfig();
      auto client = std::make_shared<core::HttpClient>(config.messagingBaseUrl(), apiHeaders(token));
      client->setDeadlines(kEightSecondDeadlines);
      // This one gets the ref of the client's own provider, while the next two are shared with the
      // core client.
      client->addInterceptor(std::make_shared<AddSocketIdHeader>(ref));
      client->addInterceptor(ref.watch(maintenanceInterceptorProvider));
      client->addInterceptor(ref.watch(tokenInterceptorProvider));
      if (config.debugMessagingApi()) {
        client->addInterceptor(std::make_shared<core::RequestLogger>(
            core::RequestLogger::Switches{.requestBody = true, .responseBody = true}));
      }
      closeClientWith(ref, client);
      return client;
    });

}  // namespace quorvel
