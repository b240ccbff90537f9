// Start-up: time from process start to the first frame of the client, beside
// a bare Qt Quick window (a QML engine showing one Text) started the same
// way, in the same run.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench_ratio.h"

namespace {

void runUntilFirstFrame(benchmark::State& state, const QString& program) {
  QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QUORVEL_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  // A runtime folder of its own: a client that is already open elsewhere
  // would otherwise turn every start into a second start that only raises it.
  const QString runtime = home.filePath(QStringLiteral("runtime"));
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  for (auto _ : state) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
      state.SkipWithError("the program did not draw its first frame");
      return;
    }
  }
}

void BM_ClientFirstFrame(benchmark::State& state) {
  runUntilFirstFrame(state, QStringLiteral(QUORVEL_BUNDLE_DIR "/Quorvel"));
}

void BM_BareQuickWindowFirstFrame(benchmark::State& state) {
  runUntilFirstFrame(state, QCoreApplication::applicationDirPath() + QStringLiteral("/bare_quick_window"));
}

}  // namespace

BENCHMARK(BM_BareQuickWindowFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClientFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
QUORVEL_BENCH_RATIO(BM_ClientFirstFrame, BM_BareQuickWindowFirstFrame);
