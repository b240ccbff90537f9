#include "engine/engine.h"

#include "core/log/log.h"
#include "core/log/stack_trace.h"
#include "main.h"
#include "shell/app_host.h"
#include "shell/error_guard.h"

#include <QGuiApplication>
#include <QTimer>

#include <memory>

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

}  // namespace
}  // namespace quorvel

struct QuorvelEngine {
  int argc = 1;
  char programName[8] = "Quorvel";
  char* argv[2] = {programName, nullptr};
  std::unique_ptr<quorvel::GuardedApplication> app;
  std::unique_ptr<quorvel::AppHost> host;
  QString assetsPath;
  QuorvelFrameCallback frameCallback = nullptr;
  void* frameUserData = nullptr;
  bool failed = false;
};

namespace quorvel {

namespace {

QuorvelEngine* create(const QuorvelEngineProject* project) {
  if (!project || !project->assets_path) return nullptr;
  auto engine = std::make_unique<QuorvelEngine>();
  // The application reads no command-line arguments.
  engine->app = std::make_unique<GuardedApplication>(engine->argc, engine->argv);
  engine->assetsPath = QString::fromUtf8(project->assets_path);
  engine->host = std::make_unique<AppHost>();
  QuorvelEngine* raw = engine.get();
  QObject::connect(engine->host.get(), &AppHost::firstFrameDrawn, engine->host.get(), [raw] {
    if (raw->frameCallback) raw->frameCallback(raw->frameUserData);
  });
  // Start-up runs inside the event loop, so that a failure can end it.
  QTimer::singleShot(0, engine->host.get(), [raw] {
    appMain(*raw->host, defaultStartupSteps(raw->assetsPath), [raw] {
      raw->failed = true;
      QCoreApplication::exit(1);
    });
  });
  return engine.release();
}

void setNextFrameCallback(QuorvelEngine* engine, QuorvelFrameCallback callback, void* userData) {
  engine->frameCallback = callback;
  engine->frameUserData = userData;
}

void showWindow(QuorvelEngine* engine) { engine->host->showWindow(); }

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
  engine->host.reset();
  engine->app.reset();
  delete engine;
}

const QuorvelEngineApi kApi{
    QUORVEL_ENGINE_API_VERSION, create, setNextFrameCallback, showWindow, quit, run, destroy,
};

}  // namespace

const QuorvelEngineApi* engineApi(int version) {
  return version == QUORVEL_ENGINE_API_VERSION ? &kApi : nullptr;
}

}  // namespace quorvel
