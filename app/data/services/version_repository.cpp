/*
 * Requests the API's version and returns the raw reply; judging its body is left to
 * VersionService.
 */
#include "data/services/version_repository.h"

#include "data/api/api_client.h"

namespace quorvel {

const core::Provider<std::shared_ptr<VersionRepository>> versionRepositoryProvider(
    QStringLiteral("versionRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<VersionRepository>(ref.watch(apiClientProvider)); });

QCoro::Task<core::HttpReply> VersionRepository::fetchApiVersion() {
  // Keeps the client alive across the await, independently of this repository.
  std::shared_ptr<core::HttpClient> client = client_;
  co_return co_await client->get(QStringLiteral("/api/version"));
}

}  // namespace quorvel
