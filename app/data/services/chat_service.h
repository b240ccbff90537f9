/*
 * Gives callers the member's support conversation as an awaitable ThreadModel, working through a
 * chat repository that it holds by shared pointer.
 */
#pragma once

#include "core/providers/providers.h"
#include "data/models/thread_model.h"
#include "data/services/chat_repository.h"

#include <memory>

namespace quorvel {

class ChatService {
 public:
  explicit ChatService(std::shared_ptr<ChatRepository> repository) : repository_(std::move(repository)) {}

  // The member's conversation with the support team ("messageThread").
  QCoro::Task<ThreadModel> loadSupportThread();

 private:
  std::shared_ptr<ChatRepository> repository_;
};

extern const core::Provider<std::shared_ptr<ChatService>> chatServiceProvider;

}  // namespace quorvel
