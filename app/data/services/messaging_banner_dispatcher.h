#pragma once

#include "core/providers/providers.h"
#include "data/models/messaging_models.h"
#include "data/services/messaging_live.h"
#include "data/services/messaging_notification_service.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The new-message banners of one sync result: none for an initial result;
// else one per thread, for its newest fresh message (equal times: the greater
// id), oldest first, leaving out the open thread while in the foreground.
// `threads` holds the stored threads by id (a group's subtitle comes from it).
QList<MessagingBanner> buildMessagingBanners(const MessagingSyncResult& result,
                                             const std::optional<QString>& openThreadId,
                                             const std::optional<QString>& userId,
                                             const QHash<QString, MessagingThreadModel>& threads, bool foreground);

// In the foreground: the lifecycle is unknown or resumed.
bool isMessagingForeground(AppLifecycle lifecycle);

// Turns the fresh incoming messages of every non-initial sync into banners
// and hands them, one by one, to the notification service. A failure is
// logged and drops the banners not yet shown; the next result is handled
// normally. UI thread only.
class MessagingBannerDispatcher {
 public:
  struct Hooks {
    std::function<QCoro::Task<void>()> ensureInitialized;
    // The stored thread, none when it is not in the mirror.
    std::function<QCoro::Task<std::optional<MessagingThreadModel>>(QString threadId)> loadThread;
    std::function<std::optional<QString>()> openThreadId;
    std::function<std::optional<QString>()> userId;
    std::function<AppLifecycle()> lifecycle;
    std::function<QCoro::Task<void>(MessagingBanner)> show;
  };

  explicit MessagingBannerDispatcher(Hooks hooks);
  ~MessagingBannerDispatcher();
  MessagingBannerDispatcher(const MessagingBannerDispatcher&) = delete;
  MessagingBannerDispatcher& operator=(const MessagingBannerDispatcher&) = delete;

  // Starts the notification service's initialisation (a failure is logged).
  void start();
  // Shows the banners of one result; never fails.
  QCoro::Task<void> dispatch(MessagingSyncResult result);

 private:
  Hooks hooks_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Alive while the dashboard watches it; reacts to every new sync result.
extern const core::Provider<std::shared_ptr<MessagingBannerDispatcher>> messagingBannerDispatcherProvider;

}  // namespace quorvel
