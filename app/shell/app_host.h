#pragma once

#include "core/crash/crash_reporter.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_subscription.h"
#include "shell/dashboard/shell_services.h"
#include "shell/root_app_state.h"
#include "shell/routes/app_router.h"
#include "kit/theme/app_theme.h"

#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <functional>
#include <memory>

namespace quorvel {

// Holds the running application: the provider container, crash reporting,
// the QML engine and the window with the root view.
class AppHost : public QObject {
  Q_OBJECT

 public:
  explicit AppHost(QObject* parent = nullptr);
  ~AppHost() override;

  // Builds the observers, starts crash reporting when configured, installs the
  // platform error hook and hands the root view to the toolkit inside a new
  // provider container.
  void runRootApp(std::vector<core::Override> overrides = {});

  core::ProviderContainer* container() const { return container_.get(); }
  RootAppState* rootState() const { return rootState_; }
  QQuickWindow* window() const { return window_; }
  core::CrashReporter* crashReporter() const { return crashReporter_.get(); }

  // Makes the window visible and raises it.
  void showWindow();

 Q_SIGNALS:
  // The window exists (still hidden); the host sets it up before it shows.
  void windowCreated(QQuickWindow* window);
  // The window drew its first frame.
  void firstFrameDrawn();

 private:
  void watchDatabase();
  // Compiles the root view ahead of its load, serving events meanwhile.
  void prepareRootView(const QUrl& url);

  std::unique_ptr<core::CrashReporter> crashReporter_;
  std::unique_ptr<core::ProviderContainer> container_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  RootAppState* rootState_ = nullptr;
  QPointer<QQuickWindow> window_;
  core::ProviderSubscription databaseSubscription_;
  AppTheme* theme_ = nullptr;
  std::shared_ptr<AppRouter> router_;
  std::unique_ptr<ShellServices> shellServices_;
  bool frameReported_ = false;
};

}  // namespace quorvel
