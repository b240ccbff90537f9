/*
 * Builds the callbacks that sign-out uses to shut down messaging, realtime and notification work.
 * Building the set runs none of them: each finds its service only when called, through the
 * captured container or the current realtime client. The container is held as a plain pointer, so
 * it must outlive the returned steps.
 */
#include "data/services/sign_out_steps.h"

#include "data/api/messaging_client.h"
#include "data/api/messaging_realtime.h"
#include "data/services/messaging_live.h"
#include "data/services/cloud_messaging_service.h"
#include "data/services/messaging_push_renderer.h"
#include "data/services/messaging_view_state.h"

#include <QCoreApplication>
#include <QDir>

namespace quorvel {

namespace {
// The container comes in as a parameter, so the coroutine frame has its own copy, and the local
// shared pointer holds the service until stop() has finished.
QCoro::Task<void> stopCloudMessaging(core::ProviderContainer* container) {
  if (!container) co_return;
  std::shared_ptr<CloudMessagingService> service = container->read(cloudMessagingServiceProvider);
  co_await service->stop();
}

QCoro::Task<void> cancelMessageNotifications(core::ProviderContainer* container) {
  if (!container) co_return;
  std::shared_ptr<MessagingPushRenderer> renderer = container->read(messagingPushRendererProvider);
  co_await renderer->cancelAll();
}
}  // namespace

// A null container is accepted: the steps that capture it check it first, while invalidateRealtime
// uses the container its caller hands in.
SignOutSteps defaultSignOutSteps(core::ProviderContainer* container) {
  return SignOutSteps{
      .stopCloudMessaging = [container] { return stopCloudMessaging(container); },
      .disconnectRealtime =
          []() -> QCoro::Task<void> {
            // There may be no current client, in which case there is nothing to disconnect and the
            // step simply completes.
            if (ReverbClient* client = ReverbClient::current()) client->disconnect();
            co_return;
          },
      .invalidateRealtime =
          [](core::ProviderContainer& container) { container.invalidate(messagingReverbClientProvider); },
      .clearMessagingViewState =
          [container]() -> QCoro::Task<void> {
            if (container) clearMessagingViewState(*container);
            co_return;
          },
      .cancelMessageNotifications = [container] { return cancelMessageNotifications(container); },
      .temporaryDirectory =
          [] {
            // An empty application name needs the fallback, because joining it to the temporary
            // path would name the shared temporary directory itself, and the result is a directory
            // that sign-out empties.
            const QString name = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Quorvel")
                                                                               : QCoreApplication::applicationName();
            return QDir::temp().filePath(name);
          },
  };
}

// The steps keep the address of the container that this provider is read from.
const core::Provider<std::shared_ptr<SignOutSteps>> signOutStepsProvider(
    QStringLiteral("signOutStepsProvider"),
    [](const core::Ref& ref) { return std::make_shared<SignOutSteps>(defaultSignOutSteps(&ref.container())); },
    {.keepAlive = true});

}  // namespace quorvel
