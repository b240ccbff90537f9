/*
 * Gives the messenger's callers one place to reach the database, passing each operation to
 * MessengerDao and waiting for it to finish. The methods are coroutines that copy the DAO pointer
 * before their first wait, so a running operation does not depend on the repository staying alive.
 * Errors from the DAO pass through to the caller.
 */
#include "data/services/messenger_local_repository.h"

#include "data/database/drift_database_provider.h"

namespace quorvel {

// Watching the DAO's provider means a replaced DAO also replaces this repository, and with it
// whatever watches it.
const core::Provider<std::shared_ptr<MessengerLocalRepository>> messengerLocalRepositoryProvider(
    QStringLiteral("messengerLocalRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<MessengerLocalRepository>(ref.watch(messengerDaoProvider)); });

MessengerLocalRepository::MessengerLocalRepository(std::shared_ptr<MessengerDao> dao) : dao_(std::move(dao)) {}

// The thread and its users go down in a single DAO call, so the caller has one result to wait for.
QCoro::Task<void> MessengerLocalRepository::saveMessengerThread(ThreadModel thread, QList<MessageUserModel> users) {
  // The copy lives in the coroutine's frame and keeps the DAO alive even if the repository is
  // destroyed during the wait. The other methods do the same.
  std::shared_ptr<MessengerDao> dao = dao_;
  auto task = dao->saveMessengerThread(std::move(thread), std::move(users));
  co_await std::move(task);
}

// The three trailing values are not interpreted here. An absent statusesJson or tempId reaches the
// DAO as absent, not as an empty text or 0.
QCoro::Task<void> MessengerLocalRepository::saveLegacyMessage(MessageModel message, bool updateThread,
                                                              std::optional<QString> statusesJson,
                                                              std::optional<qint64> tempId) {
  std::shared_ptr<MessengerDao> dao = dao_;
  auto task = dao->saveLegacyMessage(std::move(message), updateThread, std::move(statusesJson), tempId);
  co_await std::move(task);
}

QCoro::Task<void> MessengerLocalRepository::replaceMessengerThreads(QList<ThreadModel> threads,
                                                                    QList<MessageUserModel> users) {
  std::shared_ptr<MessengerDao> dao = dao_;
  auto task = dao->replaceMessengerThreads(std::move(threads), std::move(users));
  co_await std::move(task);
}

QCoro::Task<void> MessengerLocalRepository::markMessengerMessageRead(qint64 messageId, QString userId,
                                                                     QDateTime readAt) {
  std::shared_ptr<MessengerDao> dao = dao_;
  auto task = dao->markMessengerMessageRead(messageId, std::move(userId), readAt);
  co_await std::move(task);
}

// A thread that is not stored is an ordinary result, returned as an empty optional. The hub's
// handlers rely on this to decide on a full download.
QCoro::Task<std::optional<ThreadModel>> MessengerLocalRepository::findMessengerThread(QString threadId) {
  std::shared_ptr<MessengerDao> dao = dao_;
  auto task = dao->findMessengerThread(std::move(threadId));
  co_return co_await std::move(task);
}

QCoro::Task<std::optional<MessageModel>> MessengerLocalRepository::findMessengerMessage(qint64 messageId) {
  std::shared_ptr<MessengerDao> dao = dao_;
  auto task = dao->findMessengerMessage(messageId);
  co_return co_await std::move(task);
}

QCoro::Task<void> MessengerLocalRepository::removeMessengerMessage(qint64 messageId) {
  std::shared_ptr<MessengerDao> dao = dao_;
  auto task = dao->deleteMessengerMessage(messageId);
  co_await std::move(task);
}

}  // namespace quorvel
