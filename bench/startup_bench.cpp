// Start-up: the time from the start of the process to its first frame, beside
// a bare Qt Quick window (a QML engine showing one Text) started the same way,
// in the same run. Each program writes a "first-frame" line to the trace file
// named by QUORVEL_RUNNER_TRACE (here a named pipe) when its first frame has
// been drawn; the time stops there, and the exit that follows is not timed.
//
// Idle memory: the resident memory of each program some seconds after its
// first frame, when nothing is left to do (reported in MiB, the ratio beside).
// It is measured twice: offscreen with Qt Quick's software renderer, and in a
// window on a virtual X display drawn with software GL (Mesa's llvmpipe), as a
// desktop without a graphics driver would draw it. With GL, each program is
// started once before it is measured, so that both find their shader caches
// filled, as they are from a member's second start on. The client is measured
// on its landing page and, under GL, signed in: the returning member of a
// local backend started for the run, on the dashboard with its home feed.
//
// On such a display the client finds that OpenGL would run on the processor
// and draws with Qt Quick's software renderer instead, as it does for a
// member; the bare window keeps Qt's default, OpenGL. The "GlForced" figures
// name OpenGL to the client as well (QSG_RHI_BACKEND), so that what the
// client itself costs when drawn the same way as the bare window stays seen.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QThread>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "bench_ratio.h"
#include "support/task_result.h"

#include "core/providers/provider_container.h"
#include "data/api/token_notifier.h"
#include "devserver/account_routes.h"
#include "env/device_providers.h"

namespace {

using namespace quorvel;

constexpr int kFrameTimeoutMs = 60000;
constexpr auto kIdleSettle = std::chrono::seconds(3);

// A throwaway home for one program: its own configuration, data and runtime
// folders (a client that is already open elsewhere would otherwise turn every
// start into a second start that only raises it), and the pipe it reports on.
class Launch {
 public:
  Launch() {
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
    env_.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
    const QString runtime = home_.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    const QByteArray fifo = QFile::encodeName(home_.filePath(QStringLiteral("trace")));
    if (::mkfifo(fifo.constData(), 0600) == 0) {
      // Read and write ends held here: the pipe never reports an end of file
      // between the programs' writes, and their opens never block.
      fd_ = ::open(fifo.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    env_.insert(QStringLiteral("QUORVEL_RUNNER_TRACE"), QString::fromLocal8Bit(fifo));
  }
  ~Launch() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool ready() const { return fd_ >= 0; }
  QString folder() const { return home_.path(); }
  void set(const char* name, const char* value) { env_.insert(QString::fromLatin1(name), QString::fromLatin1(value)); }
  void set(const char* name, const QString& value) { env_.insert(QString::fromLatin1(name), value); }
  void unset(const char* name) { env_.remove(QString::fromLatin1(name)); }

  // Starts the program and waits for its first frame; the seconds it took,
  // or none when it ended or timed out first.
  std::optional<double> startUntilFirstFrame(QProcess& process, const QString& program) {
    drain();
    process.setProcessEnvironment(env_);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    if (!process.waitForStarted(kFrameTimeoutMs)) return std::nullopt;
    QByteArray lines;
    while (timer.elapsed() < kFrameTimeoutMs) {
      pollfd descriptor{fd_, POLLIN, 0};
      if (::poll(&descriptor, 1, 20) > 0) {
        char buffer[512];
        const ssize_t size = ::read(fd_, buffer, sizeof(buffer));
        if (size > 0) lines.append(buffer, size);
        if (lines.contains(" first-frame")) return double(timer.nsecsElapsed()) / 1e9;
      }
      if (process.waitForFinished(0) || process.state() == QProcess::NotRunning) {
        // Ended: its report may still be in the pipe.
        char buffer[512];
        ssize_t size;
        while ((size = ::read(fd_, buffer, sizeof(buffer))) > 0) lines.append(buffer, size);
        if (lines.contains(" first-frame")) return double(timer.nsecsElapsed()) / 1e9;
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

 private:
  void drain() {
    char buffer[512];
    while (::read(fd_, buffer, sizeof(buffer)) > 0) {
    }
  }

  QTemporaryDir home_;
  QProcessEnvironment env_;
  int fd_ = -1;
};

void stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished(5000);
  }
}

void runUntilFirstFrame(benchmark::State& state, const QString& program) {
  Launch launch;
  if (!launch.ready()) {
    state.SkipWithError("no pipe for the first-frame report");
    return;
  }
  launch.set("QUORVEL_EXIT_AFTER_FIRST_FRAME", "1");
  for (auto _ : state) {
    QProcess process;
    const std::optional<double> seconds = launch.startUntilFirstFrame(process, program);
    if (!seconds) {
      stop(process);
      state.SkipWithError("the program did not draw its first frame");
      return;
    }
    state.SetIterationTime(*seconds);
    // The exit after the frame is not part of the figure.
    if (!process.waitForFinished(30000)) stop(process);
  }
}

// The resident set of a process, in bytes (VmRSS of /proc/<pid>/status).
std::optional<double> residentBytes(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("VmRSS:")) continue;
    bool ok = false;
    const double kib = line.mid(6).trimmed().split(' ').value(0).toDouble(&ok);
    if (ok) return kib * 1024;
  }
  return std::nullopt;
}

// A virtual X server (Xvfb) for the GL figures, started for them and ended
// after; no display when Xvfb is not installed or does not start.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return;
    // -displayfd 1: the server picks a free display and writes its number.
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
    if (!server_.waitForStarted(10000)) return;
    QByteArray number;
    while (!number.contains('\n') && server_.waitForReadyRead(10000)) number += server_.readAllStandardOutput();
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    if (ok) name_ = QStringLiteral(":%1").arg(display);
  }
  ~VirtualDisplay() { stop(server_); }

  // ":N", or empty when there is no display.
  const QString& name() const { return name_; }

 private:
  QProcess server_;
  QString name_;
};

// The local backend as a process of its own on a free port of loopback,
// keeping its accounts in the given folder; ended with this object.
class LocalBackend {
 public:
  explicit LocalBackend(const QString& folder) {
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(QStringLiteral(QUORVEL_DEVSERVER_PROGRAM),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--accounts-file"),
                   folder + QStringLiteral("/backend-accounts.json")});
    // Once it listens, the backend prints its base address on one line.
    if (!server_.waitForStarted(10000)) return;
    while (!server_.canReadLine() && server_.waitForReadyRead(10000)) {
    }
    const QUrl base(QString::fromUtf8(server_.readLine()).trimmed());
    port_ = std::max(base.port(), 0);
  }
  ~LocalBackend() { stop(server_); }

  // 0 when the backend did not start.
  int port() const { return port_; }
  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

  // Signs the returning member in as the sign-in pages do (a code asked for,
  // then the code sent back); the access token, or empty when refused.
  QString signIn() {
    QNetworkAccessManager network;
    const QJsonObject phone{{QStringLiteral("country_code"), QLatin1String(devserver::kReturningMemberDialCode)},
                            {QStringLiteral("phone"), QLatin1String(devserver::kReturningMemberPhone)}};
    if (post(network, QStringLiteral("/api/auth/sms/sign-in/code"), phone).isEmpty()) return {};
    QJsonObject code = phone;
    code.insert(QStringLiteral("sign_in_code"), QLatin1String(devserver::kAccountSmsCode));
    const QJsonObject answer = post(network, QStringLiteral("/api/auth/sms/sign-in"), code);
    return answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("access_token")).toString();
  }

 private:
  // The answer's body, or an empty object for a failed request.
  QJsonObject post(QNetworkAccessManager& network, const QString& path, const QJsonObject& body) {
    QNetworkRequest request(QUrl(baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(10000);
    std::unique_ptr<QNetworkReply> reply(network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (reply->error() != QNetworkReply::NoError) return {};
    return QJsonDocument::fromJson(reply->readAll()).object();
  }

  QProcess server_;
  int port_ = 0;
};

// A copy of the client's bundle whose configuration points at the given
// backend. The runner is copied (it finds its data beside its own file, links
// resolved); the library and the assets are linked, and the settings file is
// rewritten. Empty when it could not be made.
QString bundleFor(const QString& folder, const LocalBackend& backend) {
  const QDir source(QStringLiteral(QUORVEL_BUNDLE_DIR));
  const QString target = folder + QStringLiteral("/bundle");
  const QString runner = target + QStringLiteral("/Quorvel");
  if (!QDir().mkpath(target + QStringLiteral("/data/assets"))) return {};
  if (!QFile::copy(source.filePath(QStringLiteral("Quorvel")), runner)) return {};
  if (!QFile::link(source.filePath(QStringLiteral("data/app.so")), target + QStringLiteral("/data/app.so"))) return {};
  const QDir assets(source.filePath(QStringLiteral("data/assets")));
  for (const QString& name : assets.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    if (!QFile::link(assets.filePath(name), target + QStringLiteral("/data/assets/") + name)) return {};
  }
  QFile settings(assets.filePath(QStringLiteral(".env")));
  if (!settings.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(settings.readAll());
  text.replace(QRegularExpression(QStringLiteral("^DEVSERVER=.*$"), QRegularExpression::MultilineOption),
               QStringLiteral("DEVSERVER=") + backend.baseUrl());
  text.replace(QRegularExpression(QStringLiteral("^MESSAGING_REVERB_PORT=.*$"), QRegularExpression::MultilineOption),
               QStringLiteral("MESSAGING_REVERB_PORT=%1").arg(backend.port()));
  QFile copy(target + QStringLiteral("/data/assets/.env"));
  if (!copy.open(QIODevice::WriteOnly) || copy.write(text.toUtf8()) < 0) return {};
  return runner;
}

// The client's secure storage, opened as the client opens it (the run's own
// throwaway keyring), holding the access token of the member a start finds.
class ClientKeyring {
 public:
  bool holdToken(const QString& token) {
    try {
      quorvel::testing::resultOf(storage_->write(TokenNotifier::kStorageKey, token));
      return true;
    } catch (...) {
      return false;
    }
  }
  // Signed out again, also when the client changed the token; the landing
  // figures, started from the same keyring, find no member.
  void forgetToken() {
    try {
      quorvel::testing::resultOf(storage_->remove(TokenNotifier::kStorageKey));
    } catch (...) {
    }
  }

 private:
  core::ProviderContainer container_;
  std::shared_ptr<core::SecureStorage> storage_ = container_.read(secureStorageProvider);
};

enum class Drawing {
  kOffscreen,
  // An X display with Mesa's software OpenGL: each program draws as it chooses.
  kSoftwareGl,
  // The same, with OpenGL named as Qt Quick's graphics interface.
  kSoftwareGlForced,
};
enum class Member { kSignedOut, kSignedIn };

// Started, shown, left idle for a few seconds, then measured and ended. The
// figure is the "idle_MiB" counter (the time is that of the whole run).
void runIdle(benchmark::State& state, QString program, Drawing drawing, Member member = Member::kSignedOut) {
  Launch launch;
  if (!launch.ready()) {
    state.SkipWithError("no pipe for the first-frame report");
    return;
  }
  launch.set("QUORVEL_BENCH_STAY", "1");
  std::optional<LocalBackend> backend;
  std::optional<ClientKeyring> keyring;
  QString token;
  if (member == Member::kSignedIn) {
    backend.emplace(launch.folder());
    if (backend->port() == 0) {
      state.SkipWithError("the local backend did not start");
      return;
    }
    token = backend->signIn();
    if (token.isEmpty()) {
      state.SkipWithError("the local backend refused the returning member");
      return;
    }
    program = bundleFor(launch.folder(), *backend);
    if (program.isEmpty()) {
      state.SkipWithError("no bundle pointing at the local backend could be made");
      return;
    }
    keyring.emplace();
  }
  // Every start finds the member's token, and leaves none behind.
  const auto start = [&](QProcess& process) -> bool {
    if (keyring && !keyring->holdToken(token)) return false;
    return launch.startUntilFirstFrame(process, program).has_value();
  };
  const auto end = [&](QProcess& process) {
    stop(process);
    if (keyring) keyring->forgetToken();
  };
  std::optional<VirtualDisplay> display;
  if (drawing != Drawing::kOffscreen) {
    display.emplace();
    if (display->name().isEmpty()) {
      state.SkipWithError("no virtual X display (Xvfb) for the GL figure");
      return;
    }
    launch.set("QT_QPA_PLATFORM", "xcb");
    launch.set("DISPLAY", display->name());
    launch.set("LIBGL_ALWAYS_SOFTWARE", "1");
    launch.unset("QT_QUICK_BACKEND");
    launch.unset("QSG_RHI_BACKEND");
    launch.unset("WAYLAND_DISPLAY");
    if (drawing == Drawing::kSoftwareGlForced) launch.set("QSG_RHI_BACKEND", "opengl");
    // The start that fills the shader caches: left idle as long as the
    // measured one, so that whatever it draws after its first frame is
    // cached too.
    QProcess first;
    const bool drawn = start(first);
    if (drawn) std::this_thread::sleep_for(kIdleSettle);
    end(first);
    if (!drawn) {
      state.SkipWithError("the program did not draw its first frame");
      return;
    }
  }
  double total = 0;
  for (auto _ : state) {
    QProcess process;
    if (!start(process)) {
      end(process);
      state.SkipWithError("the program did not draw its first frame");
      return;
    }
    std::this_thread::sleep_for(kIdleSettle);
    const std::optional<double> bytes = residentBytes(process.processId());
    end(process);
    if (!bytes) {
      state.SkipWithError("the program's memory could not be read");
      return;
    }
    total += *bytes;
  }
  state.counters["idle_MiB"] = total / double(state.iterations()) / (1024.0 * 1024.0);
}

QString client() { return QStringLiteral(QUORVEL_BUNDLE_DIR "/Quorvel"); }
QString bareWindow() { return QCoreApplication::applicationDirPath() + QStringLiteral("/bare_quick_window"); }

void BM_ClientFirstFrame(benchmark::State& state) { runUntilFirstFrame(state, client()); }
void BM_BareQuickWindowFirstFrame(benchmark::State& state) { runUntilFirstFrame(state, bareWindow()); }
void BM_ClientIdleMemory(benchmark::State& state) { runIdle(state, client(), Drawing::kOffscreen); }
void BM_BareQuickWindowIdleMemory(benchmark::State& state) { runIdle(state, bareWindow(), Drawing::kOffscreen); }
void BM_ClientIdleMemorySoftwareGl(benchmark::State& state) { runIdle(state, client(), Drawing::kSoftwareGl); }
void BM_BareQuickWindowIdleMemorySoftwareGl(benchmark::State& state) {
  runIdle(state, bareWindow(), Drawing::kSoftwareGl);
}
void BM_ClientSignedInIdleMemorySoftwareGl(benchmark::State& state) {
  runIdle(state, client(), Drawing::kSoftwareGl, Member::kSignedIn);
}
void BM_ClientIdleMemorySoftwareGlForced(benchmark::State& state) {
  runIdle(state, client(), Drawing::kSoftwareGlForced);
}
void BM_ClientSignedInIdleMemorySoftwareGlForced(benchmark::State& state) {
  runIdle(state, client(), Drawing::kSoftwareGlForced, Member::kSignedIn);
}

}  // namespace

BENCHMARK(BM_BareQuickWindowFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ClientFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_BareQuickWindowIdleMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ClientIdleMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareQuickWindowIdleMemorySoftwareGl)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ClientIdleMemorySoftwareGl)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ClientSignedInIdleMemorySoftwareGl)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ClientIdleMemorySoftwareGlForced)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ClientSignedInIdleMemorySoftwareGlForced)->Unit(benchmark::kMillisecond)->Iterations(1);
QUORVEL_BENCH_RATIO(BM_ClientFirstFrame, BM_BareQuickWindowFirstFrame);
QUORVEL_BENCH_RATIO(BM_ClientIdleMemory, BM_BareQuickWindowIdleMemory);
QUORVEL_BENCH_RATIO(BM_ClientIdleMemorySoftwareGl, BM_BareQuickWindowIdleMemorySoftwareGl);
QUORVEL_BENCH_RATIO(BM_ClientSignedInIdleMemorySoftwareGl, BM_BareQuickWindowIdleMemorySoftwareGl);
QUORVEL_BENCH_RATIO(BM_ClientIdleMemorySoftwareGlForced, BM_BareQuickWindowIdleMemorySoftwareGl);
QUORVEL_BENCH_RATIO(BM_ClientSignedInIdleMemorySoftwareGlForced, BM_BareQuickWindowIdleMemorySoftwareGl);
