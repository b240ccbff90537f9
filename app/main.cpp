#include "main.h"

#include "core/log/log.h"
#include "core/log/stack_trace.h"
#include "env/app_config.h"
#include "shell/app_host.h"
#include "env/error_guard.h"
#include "env/localization.h"
#include "kit/media_playback.h"
#include "shell/ui_binding.h"

#include <QCoreApplication>
#include <QDir>

namespace quorvel {

namespace {
// Keeps the start-up coroutine running to its end.
struct StartupTask {
  struct promise_type {
    StartupTask get_return_object() { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { onZoneError(std::current_exception(), core::StackTrace::current()); }
  };
};

StartupTask runGuarded(AppHost& host, StartupSteps steps, std::function<void(const QString&)> onFailed) {
  try {
    co_await bootstrapApp(host, std::move(steps));
  } catch (...) {
    const auto error = std::current_exception();
    onZoneError(error, core::StackTrace::current());
    const QString reason = core::errorText(error);
    core::debugPrint(QStringLiteral("Start-up failed: ") + reason);
    if (onFailed) onFailed(reason);
  }
}
}  // namespace

StartupSteps defaultStartupSteps(const QString& assetsPath) {
  StartupSteps steps;
  steps.assetsPath = assetsPath;
  steps.loadEnv = [](const QString& path) { appEnv().load(path); };
  steps.startLocalization = [assetsPath] {
    localization().start(QDir(assetsPath).filePath(QStringLiteral("translations")));
  };
  steps.initMediaPlayback = [] { initMediaPlayback(); };
  return steps;
}

QCoro::Task<void> bootstrapApp(AppHost& host, StartupSteps steps) {
  // 1. Bind the toolkit. Settings and application data live under the
  //    application's own name.
  UiBinding& binding = UiBinding::ensureInitialized();
  QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
  QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
  // 2. Stack traces: every reported trace is a core::StackTrace, which prints
  //    demangled frames and folds the traces of asynchronous steps into one.
  // 3. Hold the first frame until the shell has been built.
  preserveSplash(binding);
  // 4. The configuration.
  steps.loadEnv(QDir(steps.assetsPath).filePath(QStringLiteral(".env")));
  // 5. Localisation: the saved locale, else the device's.
  steps.startLocalization();
  // 6. The media engine as the video player's back end (loaded at first use).
  steps.initMediaPlayback();
  // 7. The root view.
  host.runRootApp(std::move(steps.overrides));
  co_return;
}

void appMain(AppHost& host, StartupSteps steps, std::function<void(const QString&)> onFailed) {
  runGuarded(host, std::move(steps), std::move(onFailed));
}

}  // namespace quorvel
