// The world map of the regions overview in a real window (offscreen), three
// of its regions live, so that their rings pulse: each iteration waits for
// the next frame the window draws. Counters: "fps", the frames per second,
// and "cpu_per_s", the processor time the program spent per second of
// wall-clock time while drawing them.
// Beside it, the bare counterpart: the same window showing a still picture of
// the same map (grabbed from it once), asked for a new frame after every
// frame, measured the same way.
#include "bench_ratio.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

Q_IMPORT_QML_PLUGIN(QuorvelPlugin)
QUORVEL_BENCH_DRAWS_WINDOWS();

namespace {

constexpr QSize kWindow(960, 480);

double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool nextFrame(QQuickWindow* window) {
  QEventLoop loop;
  bool drawn = false;
  const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
    drawn = true;
    loop.quit();
  });
  QTimer::singleShot(1000, &loop, &QEventLoop::quit);
  window->update();
  loop.exec();
  QObject::disconnect(connection);
  return drawn;
}

int iterations() { return qEnvironmentVariableIsSet("QUORVEL_BENCH_BRIEF") ? 60 : 600; }

struct Scene {
  std::unique_ptr<QQmlEngine> engine = std::make_unique<QQmlEngine>();
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  std::unique_ptr<QQuickItem> root;

  bool show(const QByteArray& qml) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(engine.get());
    component.setData("import QtQuick\nimport Quorvel\n" + qml, QUrl(QStringLiteral("qrc:/world_map_bench.qml")));
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!root) return false;
    window->resize(kWindow);
    window->setColor(Qt::white);
    root->setParentItem(window->contentItem());
    window->show();
    for (int i = 0; i < 5; ++i) nextFrame(window.get());
    return true;
  }
};

const QByteArray kMap =
    "WorldMap { width: 960; height: 480\n"
    "  summaries: ({ europe: { live: true, periodCount: 2 }, africa: { live: true, periodCount: 5 },\n"
    "                asia: { live: false, periodCount: 1 }, 'south-america': { live: true, periodCount: 0 } }) }";

void measure(benchmark::State& state, QQuickWindow* window) {
  int missed = 0;
  const double cpuStart = processSeconds();
  QElapsedTimer wall;
  wall.start();
  for (auto _ : state) {
    if (!nextFrame(window)) ++missed;
  }
  const double seconds = wall.nsecsElapsed() / 1e9;
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["cpu_per_s"] = seconds > 0 ? (processSeconds() - cpuStart) / seconds : 0;
  state.counters["missed_frames"] = missed;
}

void BM_WorldMapPulsing(benchmark::State& state) {
  Scene scene;
  if (!scene.show(kMap)) {
    state.SkipWithError("the map did not load");
    return;
  }
  QObject* pulse = scene.root->findChild<QObject*>(QStringLiteral("worldMapPulse"));
  const double t0 = pulse ? pulse->property("t").toDouble() : -1;
  nextFrame(scene.window.get());
  nextFrame(scene.window.get());
  if (!pulse || pulse->property("t").toDouble() == t0) {
    state.SkipWithError("the rings do not move");
    return;
  }
  measure(state, scene.window.get());
}

void BM_StillMapPicture(benchmark::State& state) {
  // The picture: the same map drawn once, its rings where they stood.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("map.png"));
  {
    Scene source;
    if (!source.show(kMap) || !source.window->grabWindow().save(file)) {
      state.SkipWithError("the map could not be pictured");
      return;
    }
  }
  Scene scene;
  if (!scene.show("Image { width: 960; height: 480; source: 'file:" + file.toUtf8() + "' }")) {
    state.SkipWithError("the picture did not load");
    return;
  }
  measure(state, scene.window.get());
}

BENCHMARK(BM_WorldMapPulsing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(iterations());
BENCHMARK(BM_StillMapPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(iterations());
QUORVEL_BENCH_RATIO(BM_WorldMapPulsing, BM_StillMapPicture);

}  // namespace
