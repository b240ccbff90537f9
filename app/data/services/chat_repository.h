#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <QJsonObject>

#include <memory>

namespace quorvel {

// The core API's side of the support chat.
class ChatRepository {
 public:
  explicit ChatRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // GET /api/chat/support, the whole answer.
  QCoro::Task<QJsonObject> fetchSupportThread();

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<ChatRepository>> chatRepositoryProvider;

}  // namespace quorvel
