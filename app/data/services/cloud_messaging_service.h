#pragma once

#include "core/providers/providers.h"

#include <QCoroTask>
#include <QVariantMap>

#include <functional>

namespace quorvel {

// Cloud (push) messages. The desktop build has no cloud-messaging client:
// starting and stopping do nothing, and nothing subscribes to messages.
class CloudMessagingService {
 public:
  explicit CloudMessagingService(core::Ref ref) : ref_(std::move(ref)) {}
  ~CloudMessagingService();

  QCoro::Task<void> start();
  QCoro::Task<void> stop();

 private:
  core::Ref ref_;
  // Cancels the message subscription; nothing sets it on the desktop.
  std::function<void()> cancelSubscription_;
};

// The entry point for cloud messages that arrive while the application is in
// the background. Its diagnostic line is switched off in shipped builds.
void handleBackgroundMessage(const QVariantMap& message);

extern const core::Provider<std::shared_ptr<CloudMessagingService>> cloudMessagingServiceProvider;

}  // namespace quorvel
