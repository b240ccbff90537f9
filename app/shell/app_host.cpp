#include "shell/app_host.h"

#include "core/log/log.h"
#include "env/app_config.h"
#include "env/crash_reporting.h"
#include "shell/dashboard/router_route_navigator.h"
#include "shell/database_gate.h"
#include "env/error_guard.h"
#include "env/localization.h"
#include "env/navigation/router_provider.h"
#include "core/async/fire_and_forget.h"
#include "core/async/unawaited.h"
#include "shell/provider_logging.h"
#include "shell/ui_binding.h"
#include "kit/theme/control_style.h"

#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlContext>

#include <algorithm>

namespace quorvel {

namespace {
// The first navigation; when it fails the window shows why instead of no page.
core::detail::FireAndForget startRouter(std::shared_ptr<AppRouter> router, QPointer<RootAppState> state) {
  try {
    co_await router->start();
  } catch (...) {
    const QString text = core::errorText(std::current_exception());
    core::debugPrint(QStringLiteral("Router: ") + text);
    if (state) state->setStartupError(text);
  }
}
}  // namespace

AppHost::AppHost(QObject* parent) : QObject(parent), rootState_(new RootAppState(this)) {}

AppHost::~AppHost() {
  databaseSubscription_.close();
  engine_.reset();
  shellServices_.reset();
  container_.reset();
  if (core::CrashReporter::instance() == crashReporter_.get()) {
    core::CrashReporter::setInstance(nullptr);
    core::setLogSink({});
  }
}

void AppHost::runRootApp(std::vector<core::Override> overrides) {
  const AppConfig config = appConfig();

  // 1. Observers: the debug logger only when asked for, the failure logger always, last.
  std::vector<std::shared_ptr<core::ProviderObserver>> observers;
  if (config.debugProviders()) observers.push_back(std::make_shared<ProviderDebugObserver>());
  observers.push_back(std::make_shared<ProviderFailureObserver>());

  // 3. Crash reporting, then the platform error hook and the one of background work.
  if (config.sentryEnabled()) crashReporter_ = startCrashReporting(config);
  installPlatformErrorHook();
  installBackgroundErrorHook();

  // 4. The root view inside the app-wide container; the API layer navigates on its router.
  const core::Override navigator = routerRouteNavigatorOverride();
  if (std::none_of(overrides.begin(), overrides.end(),
                   [&](const core::Override& o) { return o.target == navigator.target; })) {
    overrides.push_back(navigator);
  }
  container_ = std::make_unique<core::ProviderContainer>(std::move(observers), std::move(overrides));
  watchDatabase();

  useAppControlsStyle();
  engine_ = std::make_unique<QQmlApplicationEngine>();
  engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
  QObject::connect(engine_.get(), &QQmlEngine::warnings, this, [](const QList<QQmlError>& warnings) {
    for (const QQmlError& warning : warnings) {
      const auto error = std::make_exception_ptr(std::runtime_error(warning.toString().toStdString()));
      if (!platformDispatcher().dispatch(error, core::StackTrace())) {
        core::debugPrint(QStringLiteral("QML: ") + warning.toString());
      }
    }
  });
  engine_->setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(rootState_)}});
  const QUrl main(QStringLiteral("qrc:/qt/qml/Quorvel/Main.qml"));
  prepareRootView(main);
  engine_->load(main);
  const auto roots = engine_->rootObjects();
  window_ = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
  if (!window_) throw std::runtime_error("the root view could not be created");
  Q_EMIT windowCreated(window_);

  connect(window_, &QQuickWindow::frameSwapped, this, [this] {
    if (frameReported_) return;
    frameReported_ = true;
    Q_EMIT firstFrameDrawn();
  });
  UiBinding& binding = UiBinding::ensureInitialized();
  if (binding.deferrals() == 0) {
    showWindow();
  } else {
    connect(&binding, &UiBinding::firstFrameReleased, this, &AppHost::showWindow, Qt::UniqueConnection);
  }
}

void AppHost::prepareRootView(const QUrl& url) {
  // The root view's files and imports are read and compiled on the engine's
  // loader thread while this thread goes on with the events already under
  // way, above all the secure storage's answers that open the database; the
  // load that follows finds them compiled.
  QQmlComponent component(engine_.get());
  component.loadUrl(url, QQmlComponent::Asynchronous);
  if (!component.isLoading()) return;
  QEventLoop wait;
  connect(&component, &QQmlComponent::statusChanged, &wait, &QEventLoop::quit);
  wait.exec();
}

void AppHost::showWindow() {
  if (!window_) return;
  window_->show();
  window_->raise();
  window_->requestActivate();
}

void AppHost::watchDatabase() {
  databaseSubscription_ = watchMainDatabase(*container_, [this](bool open, std::exception_ptr error) {
    if (error) {
      core::debugPrint(QStringLiteral("Start-up: the database could not be opened: ") + core::errorText(error));
      rootState_->setStartupError(core::errorText(error));
    } else if (open) {
      rootState_->clearStartupError();
    }
    if (open && !theme_) {
      // The shell comes up in the stored theme and locale, on the router's initial route.
      theme_ = new AppTheme(*container_, appConfig().darkModeEnabled(), this);
      router_ = appRouter(*container_);
      shellServices_ = std::make_unique<ShellServices>(*container_, *router_, localization(), engine_.get(),
                                                      rootState_->dialogs(), rootState_->snackBars(),
                                                      rootState_->sheets());
      startRouter(router_, rootState_);
      rootState_->setShellObjects(theme_, router_.get(), &localization());
    }
    rootState_->setDatabaseReady(open);
  });
}

}  // namespace quorvel
