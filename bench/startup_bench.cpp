// Start-up: the time from the start of the process until the screen shows
// its first content, beside a bare Qt Quick window (a QML engine showing one
// Text) started the same way, in the same run. Both draw on a virtual X
// display (Xvfb) with the renderer named to both alike: Qt Quick's software
// renderer, or OpenGL (Mesa's llvmpipe, as a desktop without a graphics
// driver has it). The content is found from the screen itself: the area
// where the windows open is read back from the display every few
// milliseconds, and the time stops at the first read that shows more than
// flat colour (text: the landing page's, or the bare window's one Text). A
// blank first frame does not count. The programs are ended after; the exit
// is not timed. Each program is started once before it is timed, so that
// both find their shader and font caches filled, as from a member's second
// start on.
//
// Idle memory: the resident memory of each program some seconds after its
// first frame, when nothing is left to do (reported in MiB, the ratio
// beside), on the same display and renderers. The client is measured on its
// landing page and signed in: the returning member of a local backend
// started for the run, on the dashboard with its home feed. The signed-in
// figure has no bare pair yet (a bare window that reads cached posts and
// shows their cards with pictures is not built): it is printed on its own.
//
// With QUORVEL_BENCH_BRIEF set (scripts/bench --brief), each figure is one
// start and the idle memory is read after one second instead of three.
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
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

#include "bench_ratio.h"
#include "support/task_result.h"

#include "core/providers/provider_container.h"
#include "data/api/token_notifier.h"
#include "devserver/account_routes.h"
#include "env/device_providers.h"

namespace {

using namespace quorvel;

constexpr int kFrameTimeoutMs = 60000;

bool brief() { return qEnvironmentVariableIsSet("QUORVEL_BENCH_BRIEF"); }
std::chrono::milliseconds idleSettle() { return std::chrono::milliseconds(brief() ? 1000 : 3000); }
int timedStarts() { return brief() ? 1 : 3; }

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
  const QProcessEnvironment& environment() const { return env_; }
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
    // -br: a black root window, the same flat colour around both windows.
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x900x24"), QStringLiteral("-br"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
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

// Reads back the area of a display where both programs open their windows
// (the client at 10,10 and the bare window at 0,0, both 800 by 600).
class ScreenContent {
 public:
  explicit ScreenContent(const QString& display) {
    connection_ = xcb_connect(display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection_)) {
      xcb_disconnect(connection_);
      connection_ = nullptr;
      return;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }
  ~ScreenContent() {
    if (connection_) xcb_disconnect(connection_);
  }
  ScreenContent(const ScreenContent&) = delete;
  ScreenContent& operator=(const ScreenContent&) = delete;

  bool ready() const { return connection_ != nullptr; }

  // Whether the area shows more than flat colour: besides its two most
  // common colours (the root window and a window's background), at least
  // kInkPixels pixels in at least kInkColours colours, as drawn text has
  // with its smoothed edges. A blank window, or none, shows no content.
  bool showsContent() {
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, 0, kWidth, kHeight, ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
    if (!reply) return false;
    const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
    const int count = xcb_get_image_data_length(reply) / 4;
    const bool content = hasInk(pixels, count);
    std::free(reply);
    return content;
  }

 private:
  static constexpr uint16_t kWidth = 820;
  static constexpr uint16_t kHeight = 620;
  static constexpr int kInkPixels = 100;
  static constexpr int kInkColours = 16;
  static constexpr int kSlots = 4096;

  bool hasInk(const uint32_t* pixels, int count) {
    // The colours and how often each comes, in a small open-addressed
    // table; more colours than it holds is content in any case.
    colours_.assign(kSlots, 0);
    counts_.assign(kSlots, 0);
    int distinct = 0;
    for (int i = 0; i < count; ++i) {
      const uint32_t colour = (pixels[i] & 0xffffffu) | 0x1000000u;  // never 0, the empty slot
      uint32_t slot = (colour * 2654435761u) % kSlots;
      while (colours_[slot] != 0 && colours_[slot] != colour) slot = (slot + 1) % kSlots;
      if (colours_[slot] == 0) {
        if (++distinct > kSlots / 2) return true;
        colours_[slot] = colour;
      }
      ++counts_[slot];
    }
    if (distinct < kInkColours + 2) return false;
    int first = 0;
    int second = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
      if (counts_[slot] > first) {
        second = first;
        first = counts_[slot];
      } else if (counts_[slot] > second) {
        second = counts_[slot];
      }
    }
    return count - first - second >= kInkPixels;
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  std::vector<uint32_t> colours_;
  std::vector<int> counts_;
};

enum class Renderer { kSoftware, kOpenGl };
enum class Member { kSignedOut, kSignedIn };

// The virtual display and the renderer named to a program, as both sides
// get them.
bool drawOn(Launch& launch, const VirtualDisplay& display, Renderer renderer) {
  if (display.name().isEmpty()) return false;
  launch.set("QT_QPA_PLATFORM", "xcb");
  launch.set("DISPLAY", display.name());
  launch.set("LIBGL_ALWAYS_SOFTWARE", "1");
  launch.unset("WAYLAND_DISPLAY");
  launch.unset("QT_QUICK_BACKEND");
  launch.unset("QSG_RHI_BACKEND");
  if (renderer == Renderer::kSoftware) {
    launch.set("QT_QUICK_BACKEND", "software");
  } else {
    launch.set("QSG_RHI_BACKEND", "opengl");
  }
  return true;
}

// Started on the display until the screen shows its content; the seconds
// it took, or none when it ended or timed out first. The program is ended.
std::optional<double> startUntilContent(Launch& launch, ScreenContent& screen, const QString& program) {
  QProcess process;
  launch.set("QUORVEL_BENCH_STAY", "1");
  // The trace pipe is not read: the screen decides.
  process.setProcessEnvironment(launch.environment());
  QElapsedTimer timer;
  std::optional<double> seconds;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  timer.start();
  process.start(program, {});
  if (process.waitForStarted(kFrameTimeoutMs)) {
    while (timer.elapsed() < kFrameTimeoutMs && process.state() != QProcess::NotRunning) {
      if (screen.showsContent()) {
        seconds = double(timer.nsecsElapsed()) / 1e9;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  stop(process);
  // Gone from the screen before the next start is watched.
  for (int i = 0; i < 500 && screen.showsContent(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return seconds;
}

void runUntilContent(benchmark::State& state, const QString& program, Renderer renderer) {
  Launch launch;
  VirtualDisplay display;
  if (!drawOn(launch, display, renderer)) {
    state.SkipWithError("no virtual X display (Xvfb)");
    return;
  }
  ScreenContent screen(display.name());
  if (!screen.ready()) {
    state.SkipWithError("the virtual display cannot be read");
    return;
  }
  // The start that fills the caches.
  if (!startUntilContent(launch, screen, program)) {
    state.SkipWithError("the program showed no content");
    return;
  }
  for (auto _ : state) {
    const std::optional<double> seconds = startUntilContent(launch, screen, program);
    if (!seconds) {
      state.SkipWithError("the program showed no content");
      return;
    }
    state.SetIterationTime(*seconds);
  }
}

// Started, shown, left idle for a few seconds, then measured and ended. The
// figure is the "idle_MiB" counter (the time is that of the whole run).
void runIdle(benchmark::State& state, QString program, Renderer renderer, Member member = Member::kSignedOut) {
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
  VirtualDisplay display;
  if (!drawOn(launch, display, renderer)) {
    state.SkipWithError("no virtual X display (Xvfb)");
    return;
  }
  // The start that fills the caches: left idle as long as the measured one,
  // so that whatever it draws after its first frame is cached too.
  {
    QProcess first;
    const bool drawn = start(first);
    if (drawn) std::this_thread::sleep_for(idleSettle());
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
    std::this_thread::sleep_for(idleSettle());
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

void BM_ClientFirstContentSoftware(benchmark::State& state) { runUntilContent(state, client(), Renderer::kSoftware); }
void BM_BareWindowFirstContentSoftware(benchmark::State& state) {
  runUntilContent(state, bareWindow(), Renderer::kSoftware);
}
void BM_ClientFirstContentOpenGl(benchmark::State& state) { runUntilContent(state, client(), Renderer::kOpenGl); }
void BM_BareWindowFirstContentOpenGl(benchmark::State& state) {
  runUntilContent(state, bareWindow(), Renderer::kOpenGl);
}
void BM_ClientIdleMemorySoftware(benchmark::State& state) { runIdle(state, client(), Renderer::kSoftware); }
void BM_BareWindowIdleMemorySoftware(benchmark::State& state) { runIdle(state, bareWindow(), Renderer::kSoftware); }
void BM_ClientIdleMemoryOpenGl(benchmark::State& state) { runIdle(state, client(), Renderer::kOpenGl); }
void BM_BareWindowIdleMemoryOpenGl(benchmark::State& state) { runIdle(state, bareWindow(), Renderer::kOpenGl); }
void BM_ClientSignedInIdleMemorySoftware(benchmark::State& state) {
  runIdle(state, client(), Renderer::kSoftware, Member::kSignedIn);
}
void BM_ClientSignedInIdleMemoryOpenGl(benchmark::State& state) {
  runIdle(state, client(), Renderer::kOpenGl, Member::kSignedIn);
}

void registerStartupBenchmarks() {
  const int starts = timedStarts();
  for (auto [name, function] : {std::pair{"BM_BareWindowFirstContentSoftware", &BM_BareWindowFirstContentSoftware},
                                std::pair{"BM_ClientFirstContentSoftware", &BM_ClientFirstContentSoftware},
                                std::pair{"BM_BareWindowFirstContentOpenGl", &BM_BareWindowFirstContentOpenGl},
                                std::pair{"BM_ClientFirstContentOpenGl", &BM_ClientFirstContentOpenGl}}) {
    benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(starts);
  }
  for (auto [name, function] :
       {std::pair{"BM_BareWindowIdleMemorySoftware", &BM_BareWindowIdleMemorySoftware},
        std::pair{"BM_ClientIdleMemorySoftware", &BM_ClientIdleMemorySoftware},
        std::pair{"BM_BareWindowIdleMemoryOpenGl", &BM_BareWindowIdleMemoryOpenGl},
        std::pair{"BM_ClientIdleMemoryOpenGl", &BM_ClientIdleMemoryOpenGl},
        std::pair{"BM_ClientSignedInIdleMemorySoftware", &BM_ClientSignedInIdleMemorySoftware},
        std::pair{"BM_ClientSignedInIdleMemoryOpenGl", &BM_ClientSignedInIdleMemoryOpenGl}}) {
    benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Iterations(1);
  }
}
[[maybe_unused]] const int kStartupBenchmarks = (registerStartupBenchmarks(), 0);

}  // namespace

QUORVEL_BENCH_RATIO(BM_ClientFirstContentSoftware, BM_BareWindowFirstContentSoftware);
QUORVEL_BENCH_RATIO(BM_ClientFirstContentOpenGl, BM_BareWindowFirstContentOpenGl);
QUORVEL_BENCH_RATIO(BM_ClientIdleMemorySoftware, BM_BareWindowIdleMemorySoftware);
QUORVEL_BENCH_RATIO(BM_ClientIdleMemoryOpenGl, BM_BareWindowIdleMemoryOpenGl);
