#include "data/services/sign_out_steps.h"

#include "data/api/messaging_client.h"

#include <QCoreApplication>
#include <QDir>

namespace quorvel {

namespace {
QCoro::Task<void> nothing() { co_return; }
}  // namespace

SignOutSteps defaultSignOutSteps() {
  return SignOutSteps{
      .stopCloudMessaging = nothing,
      .disconnectRealtime = nothing,
      .invalidateRealtime = [](core::ProviderContainer& container) { container.invalidate(messagingSocketIdProvider); },
      .clearMessagingViewState = nothing,
      .cancelMessageNotifications = nothing,
      .temporaryDirectory =
          [] {
            const QString name = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Quorvel")
                                                                               : QCoreApplication::applicationName();
            return QDir::temp().filePath(name);
          },
  };
}

const core::Provider<std::shared_ptr<SignOutSteps>> signOutStepsProvider(
    QStringLiteral("signOutStepsProvider"),
    [](const core::Ref&) { return std::make_shared<SignOutSteps>(defaultSignOutSteps()); }, {.keepAlive = true});

}  // namespace quorvel
