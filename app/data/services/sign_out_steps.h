#pragma once

#include "core/providers/providers.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace quorvel {

// The sign-out steps that belong to the messaging, realtime and notification
// services. Each one does what its service asks at sign-out; while a service
// is not part of the application its step does nothing.
struct SignOutSteps {
  std::function<QCoro::Task<void>()> stopCloudMessaging;    // inert on the desktop
  std::function<QCoro::Task<void>()> disconnectRealtime;    // mark unwanted, unsubscribe, disconnect
  std::function<void(core::ProviderContainer&)> invalidateRealtime;
  std::function<QCoro::Task<void>()> clearMessagingViewState;
  std::function<QCoro::Task<void>()> cancelMessageNotifications;
  // The application's own temporary directory, emptied at sign-out.
  std::function<QString()> temporaryDirectory;
};

// Without a container the cloud-messaging and notification steps do nothing.
SignOutSteps defaultSignOutSteps(core::ProviderContainer* container = nullptr);

extern const core::Provider<std::shared_ptr<SignOutSteps>> signOutStepsProvider;

}  // namespace quorvel
