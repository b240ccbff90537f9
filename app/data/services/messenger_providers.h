#pragma once

#include "core/providers/providers.h"
#include "data/services/messenger_service.h"

#include <QStringList>

#include <memory>

namespace quorvel {

extern const core::Provider<std::shared_ptr<MessengerService>> messengerServiceProvider;

// The full thread download (with the signed-in user's receipts). Watching it
// starts a sync, invalidating it starts another; it holds no data (true once
// done).
extern const core::FutureProvider<bool> messengerThreadsSyncProvider;
// The thread of these members, asked of the server and stored; the value is
// its id.
extern const core::ProviderFamily<QStringList, core::FutureProvider<QString>> newThreadProvider;
extern const core::ProviderFamily<QString, core::FutureProvider<QList<MessageUserModel>>>
    messengerRecipientSearchProvider;
extern const core::ProviderFamily<QString, core::FutureProvider<int>> countdownProvider;

extern const core::StreamProvider<QList<ThreadModel>> messengerThreadsProvider;
// Per thread id: its unread messages; 0 without a signed-in user.
extern const core::ProviderFamily<QString, core::StreamProvider<int>> messengerThreadUnreadCountProvider;
extern const core::ProviderFamily<QString, core::StreamProvider<std::optional<ThreadModel>>> messengerThreadProvider;
extern const core::ProviderFamily<QString, core::StreamProvider<QList<MessageModel>>> messengerMessagesProvider;
// The address of an attachment's picture: the stored one, else asked of the
// server, again with a growing pause (1 s doubling to 60 s) while that fails.
extern const core::ProviderFamily<QString, core::FutureProvider<QString>> messengerImageUrlProvider;

}  // namespace quorvel
