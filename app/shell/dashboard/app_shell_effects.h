#pragma once

#include "core/providers/provider_subscription.h"
#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "core/reactive/subscription.h"

#include <QCoroTask>

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

class ShellScope;

// The application shell's background effects, alive exactly as long as the
// application view: it keeps the package information loaded, reports the
// window size and locale to their providers, follows the token and the
// signed-in user, refreshes data when the application returns to the
// foreground, offers the optional update after core API responses and sends
// the queued post views and video watch events once their counts have settled.
class AppShellEffects : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")

 public:
  explicit AppShellEffects(ShellScope& scope, QObject* parent = nullptr);
  ~AppShellEffects() override;

  // Size effect: each distinct size reaches deviceSizeProvider once, after the
  // current build.
  Q_INVOKABLE void windowSizeChanged(double width, double height);
  // Locale effect: each distinct locale reaches deviceLocaleProvider once.
  Q_INVOKABLE void localeChanged(const QString& locale);
  // The application's lifecycle changed; only a return to the foreground with
  // a stored token refreshes.
  void onAppResumed(Qt::ApplicationState state);

 private:
  // Sends a queue whenever its count, settled by its service, is above 0.
  template <class Service>
  void sendQueueWhenSettled(const core::Provider<std::shared_ptr<Service>>& provider,
                            core::Stream<int> (Service::*settledCount)() const, QCoro::Task<void> (Service::*send)(),
                            core::Subscription& count, const QString& failure);

  ShellScope& scope_;
  std::vector<core::ProviderSubscription> subscriptions_;
  // The count streams of the current view and watch-event services, replaced
  // when a service is rebuilt.
  core::Subscription viewCount_;
  core::Subscription watchEventCount_;
  std::optional<QString> token_;
  std::optional<QSizeF> size_;
  std::optional<QString> locale_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
