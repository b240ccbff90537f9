/*
 * Connects the messenger's service, repositories and signed-in user to what the screens watch.
 * Futures run one service operation per key, while streams follow the stored threads and messages.
 * The service and the sync refer to each other: the sync watches the service, and the service asks
 * for another sync through a callback on the container.
 */
#include "data/services/messenger_providers.h"

#include "core/async/clock.h"
#include "core/async/cancelled.h"
#include "data/api/user_notifier.h"
#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"

namespace quorvel {

// Shares one service between the providers below, rebuilt when a repository or the support DAO is
// replaced.
const core::Provider<std::shared_ptr<MessengerService>> messengerServiceProvider(
    QStringLiteral("messengerServiceProvider"), [](const core::Ref& ref) {
      // The callback goes through the container because it runs long after this build. It is a
      // plain pointer, so the container has to outlive the service.
      core::ProviderContainer* container = &ref.container();
      return std::make_shared<MessengerService>(
          ref.watch(messengerRemoteRepositoryProvider), ref.watch(messengerLocalRepositoryProvider),
          ref.watch(supportDaoProvider),
          [container](const QString&) { container->invalidate(messengerThreadsSyncProvider); });
    });

const core::FutureProvider<bool> messengerThreadsSyncProvider(
    QStringLiteral("messengerThreadsSyncProvider"), [](core::Ref ref) -> QCoro::Task<bool> {
      std::shared_ptr<MessengerService> service = ref.watch(messengerServiceProvider);
      // Watching the user makes a sign-in, a sign-out or a change of user start a new sync.
      const std::optional<UserModel> user = ref.watch(userProvider);
      // Stays empty without a signed-in user, and the sync still runs.
      std::optional<QString> userId;
      if (user) userId = user->id();
      auto task = service->syncMessengerThreads(userId);
      co_await std::move(task);
      co_return true;
    });

// Watching this is not a plain read, since it sends a request to the server and writes the answer
// to the store.
const core::ProviderFamily<QStringList, core::FutureProvider<QString>> newThreadProvider =
    core::futureProviderFamily<QStringList, QString>(
        QStringLiteral("newThreadProvider"), [](core::Ref ref, QStringList memberIds) -> QCoro::Task<QString> {
          std::shared_ptr<MessengerService> service = ref.watch(messengerServiceProvider);
          auto task = service->createMessengerThread(std::move(memberIds));
          co_return co_await std::move(task);
        });

// The query goes to the service as it was typed: nothing here waits for a pause in typing or
// demands a minimum length.
const core::ProviderFamily<QString, core::FutureProvider<QList<MessageUserModel>>> messengerRecipientSearchProvider =
    core::futureProviderFamily<QString, QList<MessageUserModel>>(
        QStringLiteral("messengerRecipientSearchProvider"),
        [](core::Ref ref, QString query) -> QCoro::Task<QList<MessageUserModel>> {
          std::shared_ptr<MessengerService> service = ref.watch(messengerServiceProvider);
          auto task = service->searchMessengerRecipients(std::move(query));
          co_return co_await std::move(task);
        });

// Fetches the value once per build and does not tick by itself.
const core::ProviderFamily<QString, core::FutureProvider<int>> countdownProvider =
    core::futureProviderFamily<QString, int>(QStringLiteral("countdownProvider"),
                                             [](core::Ref ref, QString threadId) -> QCoro::Task<int> {
                                               std::shared_ptr<MessengerService> service =
                                                   ref.watch(messengerServiceProvider);
                                               auto task = service->getMessengerCountdown(std::move(threadId));
                                               co_return co_await std::move(task);
                                             });

const core::StreamProvider<QList<ThreadModel>> messengerThreadsProvider(
    QStringLiteral("messengerThreadsProvider"),
    [](const core::Ref& ref) { return ref.watch(messengerServiceProvider)->watchMessengerThreads(); });

// Needs the user as well as the thread, since what counts as unread differs from user to user.
// When the user changes, the stream is replaced by one for the new id.
const core::ProviderFamily<QString, core::StreamProvider<int>> messengerThreadUnreadCountProvider(
    QStringLiteral("messengerThreadUnreadCountProvider"), [](const QString& name, const QString& threadId) {
      return std::make_unique<core::StreamProvider<int>>(name, [threadId](const core::Ref& ref) {
        const std::shared_ptr<MessengerLocalRepository> local = ref.watch(messengerLocalRepositoryProvider);
        const std::optional<UserModel> user = ref.watch(userProvider);
        if (!user) {
          // Emits 0 once and stays open, so watchers get a value instead of waiting. There is no
          // source behind it, hence the empty subscription.
          return core::Stream<int>::fromSource([](core::Sink<int> sink) {
            sink.add(0);
            return core::Subscription();
          });
        }
        // Goes to the DAO directly, because the count is a live query the repository does not
        // wrap.
        return local->dao()->watchMessengerThreadUnreadCount(threadId, user->id());
      });
    });

const core::ProviderFamily<QString, core::StreamProvider<std::optional<ThreadModel>>> messengerThreadProvider(
    QStringLiteral("messengerThreadProvider"), [](const QString& name, const QString& threadId) {
      return std::make_unique<core::StreamProvider<std::optional<ThreadModel>>>(
          name, [threadId](const core::Ref& ref) {
            return ref.watch(messengerServiceProvider)->watchMessengerThread(threadId);
          });
    });

const core::ProviderFamily<QString, core::StreamProvider<QList<MessageModel>>> messengerMessagesProvider(
    QStringLiteral("messengerMessagesProvider"), [](const QString& name, const QString& threadId) {
      return std::make_unique<core::StreamProvider<QList<MessageModel>>>(name, [threadId](const core::Ref& ref) {
        return ref.watch(messengerServiceProvider)->watchMessengerThreadMessages(threadId);
      });
    });

// Keeps trying until an address is found or nobody watches, so watchers see a loading state and
// not an error while the server fails. Cancellation is the exception and ends the loop at once.
const core::ProviderFamily<QString, core::FutureProvider<QString>> messengerImageUrlProvider =
    core::futureProviderFamily<QString, QString>(
        QStringLiteral("messengerImageUrlProvider"), [](core::Ref ref, QString attachmentId) -> QCoro::Task<QString> {
          std::shared_ptr<MessengerService> service = ref.watch(messengerServiceProvider);
          std::chrono::milliseconds pause(1000);
          for (;;) {
            try {
              // The id is copied and not moved, because a later round needs it again.
              auto task = service->resolveMessengerImageUrl(attachmentId);
              co_return co_await std::move(task);
            } catch (const core::Cancelled&) {
              // Caught ahead of the general handler, which would otherwise treat a cancellation as
              // a failure and retry it.
              throw;
            } catch (...) {
              // With no watcher left the real error is passed on, which ends the loop.
              if (!ref.mounted()) throw;
            }
            // A failing address is asked again after a pause that grows, never
            // in a tight loop.
            co_await core::sleep(pause);
            // The picture may have gone during the pause, and without this check one more request
            // would be sent for nobody.
            if (!ref.mounted()) throw core::Cancelled("the picture is no longer shown");
            // The pauses run 1, 2, 4, 8, 16 and 32 seconds; the next doubling would give 64 and is
            // cut to 60, where it stays.
            pause = std::min(pause * 2, std::chrono::milliseconds(60000));
          }
        });

}  // namespace quorvel
