/*
 * Opens the support conversation in two awaited steps: the chat service gives the members of the
 * support thread, and newThreadProvider turns their ids into the id of the messenger thread to
 * push. A failure in either step leaves through the task before anything is pushed.
 */
#include "features/messenger/support_chat.h"

#include "data/services/chat_service.h"
#include "data/services/messenger_providers.h"
#include "env/navigation/app_routes.h"
#include "features/account/page_work.h"

namespace quorvel {

QCoro::Task<QString> openSupportThread(core::ProviderContainer* container, QPointer<core::StackRouter> router,
                                       bool backButton, bool asSupportChat) {
  // Reported as a cancellation, so the caller gets an exception rather than an empty id.
  if (!container) throw core::Cancelled("no container");
  std::shared_ptr<ChatService> chat = container->read(chatServiceProvider);
  auto load = chat->loadSupportThread();
  const ThreadModel support = co_await std::move(load);
  auto create = container->future(newThreadProvider(support.memberIds()));
  const QString threadId = co_await std::move(create);
  // Every opening asks the messenger again.
  container->invalidate(newThreadProvider(support.memberIds()));
  pushGuarded(router, ThreadRoute({.threadId = threadId, .isBackButton = backButton, .isChatWithSupport = asSupportChat}));
  co_return threadId;
}

QCoro::Task<QString> chatWithSupport(core::ProviderContainer* container, QPointer<core::StackRouter> router,
                                     bool backButton) {
  // Hands on the inner task as it is, without a coroutine of its own.
  return openSupportThread(container, std::move(router), backButton, true);
}

}  // namespace quorvel
