#include "engine/engine.h"

#include "engine/engine_window.h"
#include "engine/first_content_probe.h"
#include "engine/renderer_choice.h"

#include "core/log/log.h"
#include "core/log/stack_trace.h"
#include "main.h"
#include "shell/app_host.h"
#include "shell/startup_failure_window.h"
#include "env/error_guard.h"
#include "shell/ui_binding.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <vector>

namespace quorvel {

namespace {

// The application object: an exception that escapes an event handler goes to
// the top-level guard instead of ending the process.
class GuardedApplication final : public QGuiApplication {
 public:
  using QGuiApplication::QGuiApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QGuiApplication::notify(receiver, event);
    } catch (...) {
      onZoneError(std::current_exception(), core::StackTrace::current());
      return false;
    }
  }
};

// Memory of pictures, set before the first window unless the environment
// says otherwise:
// - Small pictures (icons, logos, avatars) share one atlas texture, which Qt
//   sizes after the window: 1024 x 1024 (4 MiB) for ours, even when it holds
//   a single logo, and with software GL it lives in the process. At 512 x 512
//   it takes 1 MiB; pictures that no longer fit get textures of their own
//   size, as larger pictures always do.
// - A picture's decoded pixels are let go once they are a texture, instead of
//   being kept beside it. The one window never loses its scene graph (it is
//   persistent), so its textures are never made again from the pixels.
void setPictureMemory() {
  constexpr char kAtlasSide[] = "512";
  if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH")) qputenv("QSG_ATLAS_WIDTH", kAtlasSide);
  if (!qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) qputenv("QSG_ATLAS_HEIGHT", kAtlasSide);
  if (!qEnvironmentVariableIsSet("QSG_TRANSIENT_IMAGES")) qputenv("QSG_TRANSIENT_IMAGES", "1");
}

// Drawing: see chooseRenderer. Set before the first window; the player draws
// video through its software output with either renderer.
void chooseWindowRenderer() {
#if defined(Q_OS_LINUX)
  if (chooseRenderer(currentRendererEnvironment()) == Renderer::kSoftware) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    core::debugPrint(QStringLiteral("OpenGL runs on the processor here: drawing with Qt Quick's software renderer"));
  }
#endif
}

}  // namespace
}  // namespace quorvel

struct QuorvelEngine {
  int argc = 1;
  char programName[8] = "Quorvel";
  char* argv[2] = {programName, nullptr};
  std::unique_ptr<quorvel::GuardedApplication> app;
  std::unique_ptr<quorvel::AppHost> host;
  std::unique_ptr<quorvel::EngineWindow> window;
  std::vector<std::unique_ptr<QSocketNotifier>> watches;
  std::unique_ptr<QFileSystemWatcher> holdWatcher;
  std::unique_ptr<quorvel::StartupFailureWindow> failureWindow;
  QString assetsPath;
  QuorvelFrameCallback frameCallback = nullptr;
  void* frameUserData = nullptr;
  bool failed = false;
};

namespace quorvel {

namespace {

// Checks of the runner hold the first frame back until a file of their
// choosing exists (QUORVEL_HOLD_FIRST_FRAME_UNTIL), to see the window hidden
// while the application has not drawn.
void holdFirstFrameForChecks(QuorvelEngine& engine) {
  const QString path = qEnvironmentVariable("QUORVEL_HOLD_FIRST_FRAME_UNTIL");
  if (path.isEmpty()) return;
  UiBinding& binding = UiBinding::ensureInitialized();
  binding.deferFirstFrame();
  engine.holdWatcher = std::make_unique<QFileSystemWatcher>();
  engine.holdWatcher->addPath(QFileInfo(path).absolutePath());
  auto* watcher = engine.holdWatcher.get();
  const auto releaseWhenPresent = [watcher, path, &binding] {
    if (!watcher->property("released").toBool() && QFileInfo::exists(path)) {
      watcher->setProperty("released", true);
      binding.allowFirstFrame();
    }
  };
  QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher, releaseWhenPresent);
  releaseWhenPresent();
}

QuorvelEngine* create(const QuorvelEngineProject* project, const QuorvelWindowOptions* window) {
  if (!project || !project->assets_path || !window) return nullptr;
  auto engine = std::make_unique<QuorvelEngine>();
  setPictureMemory();
  // The application reads no command-line arguments.
  engine->app = std::make_unique<GuardedApplication>(engine->argc, engine->argv);
  chooseWindowRenderer();
  engine->assetsPath = QString::fromUtf8(project->assets_path);
  engine->host = std::make_unique<AppHost>();
  engine->window = std::make_unique<EngineWindow>(*window);
  QuorvelEngine* raw = engine.get();
  QObject::connect(engine->host.get(), &AppHost::windowCreated, engine->window.get(),
                   [raw](QQuickWindow* created) {
                     raw->window->attach(created);
                     FirstContentProbe::attachIfAsked(created);
                   });
  QObject::connect(engine->host.get(), &AppHost::firstFrameDrawn, engine->host.get(), [raw] {
    if (raw->frameCallback) raw->frameCallback(raw->frameUserData);
  });
  holdFirstFrameForChecks(*raw);
  // Start-up runs inside the event loop, so that a failure can end it.
  QTimer::singleShot(0, engine->host.get(), [raw] {
    appMain(*raw->host, defaultStartupSteps(raw->assetsPath), [raw](const QString& reason) {
      raw->failed = true;
      // The member sees why; the program ends when the window is closed.
      raw->failureWindow = showStartupFailure(reason, [] { QCoreApplication::exit(1); });
    });
  });
  return engine.release();
}

void setNextFrameCallback(QuorvelEngine* engine, QuorvelFrameCallback callback, void* userData) {
  engine->frameCallback = callback;
  engine->frameUserData = userData;
}

int raiseWindow(QuorvelEngine* engine) { return engine->window->raise() ? 1 : 0; }

void watchDescriptor(QuorvelEngine* engine, int fd, QuorvelDescriptorCallback callback,
                     void* userData) {
  auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                   [callback, userData](QSocketDescriptor socket) {
                     callback(static_cast<int>(static_cast<qintptr>(socket)), userData);
                   });
  engine->watches.push_back(std::move(notifier));
}

int reportWindow(QuorvelEngine* engine, QuorvelWindowReport* report) {
  return report && engine->window->report(*report) ? 1 : 0;
}

void quit(QuorvelEngine* engine, int exitCode) {
  (void)engine;
  QCoreApplication::exit(exitCode);
}

int run(QuorvelEngine* engine) {
  const int code = engine->app->exec();
  return engine->failed && code == 0 ? 1 : code;
}

void destroy(QuorvelEngine* engine) {
  if (!engine) return;
  engine->watches.clear();
  engine->failureWindow.reset();
  engine->host.reset();
  engine->window.reset();
  engine->app.reset();
  delete engine;
}

const QuorvelEngineApi kApi{
    QUORVEL_ENGINE_API_VERSION, create, setNextFrameCallback, raiseWindow, watchDescriptor,
    reportWindow, quit, run, destroy,
};

}  // namespace

const QuorvelEngineApi* engineApi(int version) {
  return version == QUORVEL_ENGINE_API_VERSION ? &kApi : nullptr;
}

}  // namespace quorvel
