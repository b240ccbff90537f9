/*
 * Opens a direct conversation on top of the current page, choosing the messenger by the app's
 * configuration. Either way the conversation's id is awaited first and its page pushed afterwards,
 * and an exception from any step goes through to the caller.
 */
#include "features/conversations/messaging_new_conversation_direct.h"

#include "data/services/messaging_service.h"
#include "data/services/messenger_providers.h"
#include "env/app_config.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

QCoro::Task<void> openDirectConversationWith(core::ProviderContainer& container, core::StackRouter& router,
                                             QString userId, bool backButton) {
  QPointer<core::StackRouter> r(&router);
  if (appConfig().messagingEnabled()) {
    auto create = container.read(messagingServiceProvider)->createMessagingDirectThread(userId);
    const MessagingThreadModel thread = co_await std::move(create);
    // The router may be destroyed during the wait, so only the guarded pointer is used from here
    // on.
    if (!r) co_return;
    auto push = r->push(MessagingThreadRoute({.threadId = thread.id()}));
    co_await std::move(push);
    co_return;
  }
  auto find = container.future(newThreadProvider(QStringList{userId}));
  const QString threadId = co_await std::move(find);
  if (!r) co_return;
  auto push = r->push(ThreadRoute({.threadId = threadId, .isBackButton = backButton}));
  co_await std::move(push);
}

}  // namespace quorvel
