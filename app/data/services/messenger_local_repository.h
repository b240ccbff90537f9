/*
 * Declares the asynchronous store the messenger's services share, together with the provider that
 * hands it out. Writes return a task to wait for, lookups return an optional, and live queries are
 * reached through the DAO itself.
 */
#pragma once

#include "core/providers/providers.h"
#include "data/database/messenger_dao.h"

#include <memory>

namespace quorvel {

// The older messenger's local store as its callers use it: each operation
// forwards to MessengerDao unchanged.
class MessengerLocalRepository {
 public:
  explicit MessengerLocalRepository(std::shared_ptr<MessengerDao> dao);

  // For queries the repository does not wrap, such as the unread count stream. The reference
  // belongs to the repository, so copy the pointer to keep it longer.
  const std::shared_ptr<MessengerDao>& dao() const { return dao_; }

  QCoro::Task<void> saveMessengerThread(ThreadModel thread, QList<MessageUserModel> users);
  // By default the thread is updated as well, and no statuses or temporary id are given.
  QCoro::Task<void> saveLegacyMessage(MessageModel message, bool updateThread = true,
                                      std::optional<QString> statusesJson = std::nullopt,
                                      std::optional<qint64> tempId = std::nullopt);
  QCoro::Task<void> replaceMessengerThreads(QList<ThreadModel> threads, QList<MessageUserModel> users);
  QCoro::Task<void> markMessengerMessageRead(qint64 messageId, QString userId, QDateTime readAt);
  // Empty when the thread is not in the store.
  QCoro::Task<std::optional<ThreadModel>> findMessengerThread(QString threadId);
  QCoro::Task<std::optional<MessageModel>> findMessengerMessage(qint64 messageId);
  QCoro::Task<void> removeMessengerMessage(qint64 messageId);

 private:
  std::shared_ptr<MessengerDao> dao_;
};

extern const core::Provider<std::shared_ptr<MessengerLocalRepository>> messengerLocalRepositoryProvider;

}  // namespace quorvel
