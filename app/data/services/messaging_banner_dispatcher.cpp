/*
 * Turns the result of a message sync into notification banners, at most one per thread. The
 * provider builds the hooks, starts the notification service's initialisation and listens for the
 * last sync result; each result it receives goes to dispatch. That loads the threads involved,
 * lets buildMessagingBanners choose and order the banners, and shows them one after another.
 * Choosing banners is a function of its arguments, while access to providers and notifications
 * goes through the hooks. A shared flag tells a suspended dispatch that its dispatcher is gone.
 */
#include "data/services/messaging_banner_dispatcher.h"

#include "core/async/fire_and_forget.h"
#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "core/reactive/first.h"
#include "data/api/user_notifier.h"
#include "data/database/messaging_dao.h"
#include "data/database/messaging_database_provider.h"
#include "data/database/messaging_local_repository.h"
#include "data/services/messaging_view_state.h"
#include "env/localization.h"

#include <algorithm>

namespace quorvel {

namespace {

// Later, or at the same time with the greater id.
bool newer(const MessagingMessageModel& a, const MessagingMessageModel& b) {
  if (a.createdAt() != b.createdAt()) return a.createdAt() > b.createdAt();
  // The id settles equal times, so two different messages have a definite order.
  return a.id() > b.id();
}

QString bannerTitle(const MessagingMessageModel& message, const MessagingThreadModel* thread) {
  // The sender carried by the message comes first, then the thread's user with the same id, then a
  // localised placeholder. An empty name counts as no name at each step.
  if (message.sender() && !message.sender()->fullName().isEmpty()) return message.sender()->fullName();
  if (thread && message.senderId()) {
    for (const auto& user : thread->users()) {
      if (user.id() == *message.senderId() && !user.fullName().isEmpty()) return user.fullName();
    }
  }
  return localization().tr(QStringLiteral("21_0_messaging_common_unknownUser_label"));
}

}  // namespace

bool isMessagingForeground(AppLifecycle lifecycle) {
  // An unknown state counts as foreground, so the open thread stays quiet until the application is
  // reported to be elsewhere.
  return lifecycle == AppLifecycle::unknown || lifecycle == AppLifecycle::resumed;
}

QList<MessagingBanner> buildMessagingBanners(const MessagingSyncResult& result,
                                             const std::optional<QString>& openThreadId,
                                             const std::optional<QString>& userId,
                                             const QHash<QString, MessagingThreadModel>& threads, bool foreground) {
  // An initial sync raises no banners, however many messages it brought.
  if (result.initial) return {};
  QList<MessagingMessageModel> kept;
  for (const auto& message : result.freshIncoming) {
    // Only a thread that is open while the application is in front is skipped; in the background
    // the same thread does get a banner.
    if (foreground && openThreadId && message.threadId() == *openThreadId) continue;
    // One message is kept per thread, the newest. If thread A has messages at 10:00 and 10:05 and
    // thread B has one at 10:02, the list holds A's 10:05 and B's 10:02.
    auto same = std::find_if(kept.begin(), kept.end(),
                             [&](const MessagingMessageModel& k) { return k.threadId() == message.threadId(); });
    if (same == kept.end()) {
      kept.append(message);
    } else if (newer(message, *same)) {
      *same = message;
    }
  }
  // The swapped arguments sort oldest first, so the newest banner is shown last: in the example
  // above, B at 10:02 and then A at 10:05.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const MessagingMessageModel& a, const MessagingMessageModel& b) { return newer(b, a); });

  QList<MessagingBanner> banners;
  for (const auto& message : kept) {
    const auto found = threads.constFind(message.threadId());
    // Points into the caller's map, which does not change during this loop. A thread that was not
    // loaded gives null and still gets a banner, without a subtitle.
    const MessagingThreadModel* thread = found == threads.constEnd() ? nullptr : &*found;
    std::optional<QString> subtitle;
    if (thread && thread->isGroupThread()) {
      subtitle = messagingThreadTitle(
          *thread, localization().tr(QStringLiteral("21_0_messaging_common_groupConversation_label")), userId);
    }
    banners.append(MessagingBanner{.threadId = message.threadId(),
                                   .messageId = message.id(),
                                   .title = bannerTitle(message, thread),
                                   .subtitle = subtitle,
                                   .body = messagingMessagePreview(message)});
  }
  return banners;
}

MessagingBannerDispatcher::MessagingBannerDispatcher(Hooks hooks) : hooks_(std::move(hooks)) {}

// A suspended dispatch holds its own reference to this flag, so it can still read it after the
// dispatcher is destroyed.
MessagingBannerDispatcher::~MessagingBannerDispatcher() { *alive_ = false; }

namespace {
// The notification service's initialisation, left running; its failure is
// logged here and the dispatcher keeps listening.
core::detail::FireAndForget initializeNotifications(std::function<QCoro::Task<void>()> ensureInitialized) {
  try {
    // The function is a parameter held by this coroutine, so what its closure captured stays alive
    // until the wait ends.
    auto initializing = ensureInitialized();
    co_await std::move(initializing);
  } catch (...) {
    core::debugPrint(QStringLiteral("MessagingBannerDispatcher.initialize: ") +
                     core::errorText(std::current_exception()));
  }
}
}  // namespace

void MessagingBannerDispatcher::start() {
  // Nothing waits for this: dispatch may run before the initialisation has finished.
  if (hooks_.ensureInitialized) initializeNotifications(hooks_.ensureInitialized);
}

QCoro::Task<void> MessagingBannerDispatcher::dispatch(MessagingSyncResult result) {
  if (result.initial || result.freshIncoming.isEmpty()) co_return;
  // The hooks are copied: the dispatcher may go while a banner is shown.
  const Hooks hooks = hooks_;
  // Shares the flag, not its value, so a later change made by the destructor is visible here.
  const std::shared_ptr<bool> alive = alive_;
  try {
    // Read before the threads are loaded, whereas the open thread and the user are read
    // afterwards, just before the banners are built.
    const bool foreground = isMessagingForeground(hooks.lifecycle());
    QHash<QString, MessagingThreadModel> threads;
    QStringList seen;
    for (const auto& message : result.freshIncoming) {
      // Each thread is loaded once per result. The list also remembers threads that were not
      // found, which the map alone could not tell from ones not yet tried.
      if (seen.contains(message.threadId())) continue;
      seen.append(message.threadId());
      auto loading = hooks.loadThread(message.threadId());
      std::optional<MessagingThreadModel> thread = co_await std::move(loading);
      // Checked after each load, because the dispatcher may have been destroyed during the wait;
      // no banner is shown then.
      if (!*alive) co_return;
      if (thread) threads.insert(message.threadId(), *thread);
    }
    const QList<MessagingBanner> banners =
        buildMessagingBanners(result, hooks.openThreadId(), hooks.userId(), threads, foreground);
    for (const auto& banner : banners) {
      auto showing = hooks.show(banner);
      // Each banner is awaited before the next, which keeps the order. An exception from one is
      // logged below and ends the remaining ones.
      co_await std::move(showing);
    }
  } catch (...) {
    core::debugPrint(QStringLiteral("MessagingBannerDispatcher: ") + core::errorText(std::current_exception()));
  }
}

const core::Provider<std::shared_ptr<MessagingBannerDispatcher>> messagingBannerDispatcherProvider(
    QStringLiteral("messagingBannerDispatcherProvider"), [](const core::Ref& ref) {
      core::ProviderContainer* container = &ref.container();
      MessagingBannerDispatcher::Hooks hooks;
      std::shared_ptr<MessagingNotificationService> notifications = ref.read(messagingNotificationServiceProvider);
      std::weak_ptr<MessagingNotificationService> weakNotifications = notifications;
      hooks.ensureInitialized = [weakNotifications]() -> QCoro::Task<void> {
        // The hook holds the service weakly and so does not keep it alive; if it is gone,
        // initialisation is skipped. Once locked, it stays alive until the wait ends.
        auto service = weakNotifications.lock();
        if (!service) co_return;
        auto initializing = service->ensureInitialized();
        co_await std::move(initializing);
      };
      hooks.loadThread = [container](QString threadId) -> QCoro::Task<std::optional<MessagingThreadModel>> {
        std::shared_ptr<MessagingLocalRepository> repository = container->read(messagingLocalRepositoryProvider);
        // Takes a single value from the watched thread instead of staying subscribed. The
        // repository is held in a local variable during the wait.
        auto loading = core::first(repository->dao().watchThread(threadId));
        co_return co_await std::move(loading);
      };
      // Reads the provider at each call, so a dispatch sees the thread open at that moment, not
      // the one open when the hooks were built.
      hooks.openThreadId = [container] { return container->read(messagingOpenThreadProvider); };
      hooks.userId = [container]() -> std::optional<QString> {
        const auto user = container->read(userProvider);
        if (!user) return std::nullopt;
        return user->id();
      };
      hooks.lifecycle = [container] { return container->read(appLifecycleProvider); };
      hooks.show = [container](MessagingBanner banner) -> QCoro::Task<void> {
        std::shared_ptr<MessagingNotificationService> service = container->read(messagingNotificationServiceProvider);
        auto showing = service->show(std::move(banner));
        co_await std::move(showing);
      };
      auto dispatcher = std::make_shared<MessagingBannerDispatcher>(std::move(hooks));
      dispatcher->start();
      // The listener holds the dispatcher weakly, so the subscription alone does not keep it
      // alive.
      std::weak_ptr<MessagingBannerDispatcher> weak = dispatcher;
      ref.listen(messagingLastSyncResultProvider,
                 [weak](const auto*, const std::optional<MessagingSyncResult>& result) {
                   auto d = weak.lock();
                   // An empty result is ignored, as is one that arrives after the dispatcher is
                   // gone.
                   if (!d || !result) return;
                   core::unawaited(d->dispatch(*result), QStringLiteral("MessagingBannerDispatcher: "));
                 });
      return dispatcher;
    });

}  // namespace quorvel
