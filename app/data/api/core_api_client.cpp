/*
 * Makes plain clients for the core API and the headers they share, and ties a client's end to the
 * provider that built it.
 */
#include "data/api/core_api_client.h"

#include "core/http/request_logger.h"
#include "core/providers/provider_container.h"
#include "env/app_config.h"

namespace quorvel {

QByteArray bearerValue(const QString& token) {
  // "abc" becomes "Bearer abc", while "Bearer abc" stays as it is. The test is case-sensitive:
  // "bearer abc" would become "Bearer bearer abc".
  if (token.startsWith(QLatin1String("Bearer "))) return token.toUtf8();
  return QByteArrayLiteral("Bearer ") + token.toUtf8();
}

QList<core::HttpClient::Header> apiHeaders(const std::optional<QString>& token) {
  QList<core::HttpClient::Header> headers{{"X-Requested-With", "XMLHttpRequest"}, {"Accept", "application/json"}};
  if (token && !token->isEmpty()) headers.append({"Authorization", bearerValue(*token)});
  return headers;
}

std::shared_ptr<core::HttpClient> coreApiClient(const std::optional<QString>& token) {
  const AppConfig config = appConfig();
  auto client = std::make_shared<core::HttpClient>(config.baseUrl(), apiHeaders(token));
  if (config.debugCoreApi()) {
    client->addInterceptor(std::make_shared<core::RequestLogger>(core::RequestLogger::Switches{
        .requestLine = true, .requestHeaders = true, .requestBody = true, .responseBody = true,
        .responseHeaders = true}));
  }
  return client;
}

void closeClientWith(const core::Ref& ref, const std::shared_ptr<core::HttpClient>& client) {
  core::ProviderContainer& container = ref.container();
  // The callback holds a share of the client, which therefore lives at least until the provider is
  // disposed of. The container is held by reference and must outlive the callback.
  ref.onDispose([client, &container] {
    client->close();
    if (container.isDisposing()) client->abortRequests();
  });
}

}  // namespace quorvel
