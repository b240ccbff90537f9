#pragma once

#include "core/providers/providers.h"
#include "core/value/value.h"
#include "data/services/local_notification_plugin.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace quorvel {

// A new-message banner to show as a system notification: the sender, for a
// group the conversation's title, and the message's preview.
struct MessagingBanner final {
  core::Field<QString> threadId;
  core::Field<QString> messageId;
  core::Field<QString> title;
  core::Field<std::optional<QString>> subtitle;
  core::Field<QString> body;
  QUORVEL_MODEL_DECL(MessagingBanner, threadId, messageId, title, subtitle, body)
};

// System notifications for new conversation messages, and the tap on one.
// On the desktop the plugin has no platform side: the permission counts as
// granted, a request is refused and nothing is shown.
class MessagingNotificationService {
 public:
  explicit MessagingNotificationService(core::ProviderContainer& container,
                                        std::shared_ptr<LocalNotificationPlugin> plugin =
                                            LocalNotificationPlugin::instance());

  // Initialises once; every call completes with the first call's outcome.
  QCoro::Task<void> ensureInitialized();
  QCoro::Task<bool> areNotificationsPermitted();
  QCoro::Task<bool> requestNotificationPermission();
  QCoro::Task<void> show(MessagingBanner banner);
  // A tap on a message notification whose payload is a thread id: the inbox,
  // and the conversation on top of it when the payload is not empty.
  void onTap(const std::optional<QString>& payload);

  // How long a repeated notification of the same message is suppressed.
  static constexpr std::chrono::seconds kDuplicateWindow{5};

 private:
  core::ProviderContainer& container_;
  std::shared_ptr<LocalNotificationPlugin> plugin_;
  std::shared_ptr<InitializeOnce> initialization_ = std::make_shared<InitializeOnce>();
};

// Kept alive once created.
extern const core::Provider<std::shared_ptr<MessagingNotificationService>> messagingNotificationServiceProvider;

}  // namespace quorvel
