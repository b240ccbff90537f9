/*
 * Requests the support chat thread and returns the whole answer as a JSON object; picking out and
 * checking the thread is left to ChatService.
 */
#include "data/services/chat_repository.h"

#include "data/api/api_client.h"
#include "data/api/response_body.h"

namespace quorvel {

const core::Provider<std::shared_ptr<ChatRepository>> chatRepositoryProvider(
    QStringLiteral("chatRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<ChatRepository>(ref.watch(apiClientProvider)); });

QCoro::Task<QJsonObject> ChatRepository::fetchSupportThread() {
  // Keeps the client alive during the request even if this repository is released.
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/chat/support"));
  const core::HttpReply reply = co_await std::move(request);
  co_return responseObject(reply, "GET /api/chat/support");
}

}  // namespace quorvel
