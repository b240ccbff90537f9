// Start-up, as a member meets it, each figure beside a bare Qt Quick window
// doing the same visible work, every program a process of its own started
// the same way:
// - first content signed out: from the start of the process until the first
//   frame that shows the landing page's texts, beside a bare window that
//   shows one Text;
// - first card signed in: the returning member of a local backend started
//   for the run, with 500 posts (with their pictures, owners and channels)
//   in the client's encrypted cache, until the first frame that shows a post
//   card of the home feed, beside a bare window that reads the same rows from
//   the same file with raw SQLite and shows them as cards with their pictures
//   in a ListView;
// - idle memory (the "idle_MiB" counter, resident memory in MiB) of each of
//   these some seconds after that first content, when nothing is left to do.
// Both sides draw on a virtual X display (Xvfb) of their own with the same
// renderer named to both: Qt Quick's software renderer, or OpenGL (Mesa's
// llvmpipe, as a desktop without a graphics driver has it). Each program
// names the renderer it drew with; a start that drew with another one fails
// the figure, and the label of every figure says which it was.
//
// The content is found from the frames themselves: while a frame is
// synchronised, the program looks for the content's item in its scene
// (visible, not transparent, inside the window, its text set), and reports
// once that frame is on screen (FirstContentProbe, one file built into the
// client and into both bare windows). A blank first frame does not count.
// The time is read here, when the report arrives through a pipe; the exit is
// not timed. Each program is started once before it is measured, so that
// both find their shader and font caches filled, as from a member's second
// start on; the cache of posts is filled anew before every start, so that
// both sides read the same rows.
//
// With QUORVEL_BENCH_BRIEF set (scripts/bench --brief), each figure is one
// start and the idle memory is read after one second instead of three. A
// full run (scripts/bench) repeats each figure with the repetitions of the
// pairs interleaved and reports medians.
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
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "bench_ratio.h"
#include "support/task_result.h"

#include "core/providers/provider_container.h"
#include "data/api/token_notifier.h"
#include "data/database/drift_database_provider.h"
#include "data/database/main_database_opener.h"
#include "data/models/post_model.h"
#include "data/services/post_local_repository.h"
#include "devserver/feed_routes.h"
#include "devserver/account_routes.h"
#include "env/device_providers.h"

namespace {

using namespace quorvel;

constexpr int kFrameTimeoutMs = 60000;
constexpr int kCachedPosts = 500;
constexpr int kPageSize = 50;

// A program's report of its first content: when it came, and what it named
// ("<item> renderer=<name>").
struct Shown {
  double seconds = 0;
  QByteArray report;
};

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

  // Starts the program and waits for its report of the first frame that
  // shows its content; the seconds it took and the rest of the report (the
  // item and "renderer=..."), or none when it ended or timed out first.
  std::optional<Shown> startUntilContent(QProcess& process, const QString& program) {
    drain();
    process.setProcessEnvironment(env_);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    if (!process.waitForStarted(kFrameTimeoutMs)) return std::nullopt;
    QByteArray lines;
    const auto found = [&]() -> std::optional<Shown> {
      const qsizetype at = lines.indexOf(" first-content ");
      const qsizetype end = at < 0 ? -1 : lines.indexOf('\n', at);
      if (end < 0) return std::nullopt;
      const qsizetype from = at + qsizetype(sizeof(" first-content ") - 1);
      return Shown{double(timer.nsecsElapsed()) / 1e9, lines.mid(from, end - from)};
    };
    while (timer.elapsed() < kFrameTimeoutMs) {
      pollfd descriptor{fd_, POLLIN, 0};
      if (::poll(&descriptor, 1, 20) > 0) {
        char buffer[512];
        const ssize_t size = ::read(fd_, buffer, sizeof(buffer));
        if (size > 0) lines.append(buffer, size);
        if (const auto shown = found()) return shown;
      }
      if (process.state() == QProcess::NotRunning || process.waitForFinished(0)) {
        // Ended: its report may still be in the pipe.
        char buffer[512];
        ssize_t size;
        while ((size = ::read(fd_, buffer, sizeof(buffer))) > 0) lines.append(buffer, size);
        return found();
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

// A virtual X server (Xvfb) of 1280 x 900 at 24 bits, started for one figure
// and ended after; no display when Xvfb is not installed or does not start.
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

// The client's secure storage and cache of posts, opened as the client opens
// them (the run's own throwaway keyring; the database file in the data
// folder the client is given), between the client's starts.
class ClientStore {
 public:
  explicit ClientStore(QString dataHome) : dataHome_(std::move(dataHome)) {}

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

  // The home feed's cache holds `posts` (the backend's seed of that many),
  // written as the client writes a feed's pages; the database is closed
  // again after. False when it could not be written.
  bool fillFeed(const QList<PostModel>& posts) {
    // The client's own data folder: its application names and data home.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    qputenv("XDG_DATA_HOME", dataHome_.toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    bool filled = true;
    try {
      core::ProviderContainer container;
      const auto databaseAlive = container.listen(driftDatabaseProvider, [](const auto*, const auto&) {});
      quorvel::testing::resultOf(container.future(driftDatabaseProvider));
      auto repository = container.read(postLocalRepositoryProvider);
      for (int offset = 0; offset < posts.size(); offset += kPageSize) {
        const bool last = offset + kPageSize >= posts.size();
        quorvel::testing::resultOf(repository->cachePostsPage(
            posts.mid(offset, kPageSize), last ? std::nullopt : std::optional(QStringLiteral("next")),
            QStringLiteral("all")));
      }
      databasePath_ = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') +
                      QLatin1String(MainDatabaseOpener::kFileName);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "The cache of posts could not be written: %s\n", e.what());
      filled = false;
    } catch (...) {
      filled = false;
    }
    qputenv("XDG_DATA_HOME", dataHome);
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(application);
    return filled && QFile::exists(databasePath_);
  }
  // The file written by fillFeed.
  const QString& databasePath() const { return databasePath_; }
  // The database's key, as the client keeps it; empty when there is none.
  QString databaseKey() {
    try {
      return quorvel::testing::resultOf(storage_->read(QString::fromLatin1(MainDatabaseOpener::kKeyName)))
          .value_or(QString());
    } catch (...) {
      return {};
    }
  }

 private:
  QString dataHome_;
  QString databasePath_;
  core::ProviderContainer container_;
  std::shared_ptr<core::SecureStorage> storage_ = container_.read(secureStorageProvider);
};

enum class Renderer { kSoftware, kOpenGl };
enum class Measure { kFirstContent, kIdleMemory };

// The word a program reports for the renderer.
QByteArray rendererWord(Renderer renderer) { return renderer == Renderer::kSoftware ? "software" : "opengl"; }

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

// One side of a pair: the program, what it shows first, and what must hold
// before each of its starts and after.
struct Side {
  QString program;
  // The object name (or its start, ending in ':') of the content item.
  const char* content = "";
  std::function<bool()> beforeStart = [] { return true; };
  std::function<void()> afterEnd = [] {};
};

// The member's home on a local backend of its own: the backend, a bundle of
// the client pointing at it, the keyring holding the member's token, and the
// cache of posts that every start of either side finds.
class SignedInHome {
 public:
  explicit SignedInHome(Launch& launch)
      : backend_(launch.folder()),
        store_(launch.environment().value(QStringLiteral("XDG_DATA_HOME"))) {
    if (backend_.port() == 0) {
      error_ = "the local backend did not start";
      return;
    }
    token_ = backend_.signIn();
    if (token_.isEmpty()) {
      error_ = "the local backend refused the returning member";
      return;
    }
    bundle_ = bundleFor(launch.folder(), backend_);
    if (bundle_.isEmpty()) {
      error_ = "no bundle pointing at the local backend could be made";
      return;
    }
    const devserver::FeedStore seed(kCachedPosts);
    for (const QJsonObject& json : seed.posts()) posts_.append(PostModel::fromJson(json));
    if (!store_.fillFeed(posts_) || store_.databaseKey().isEmpty()) {
      error_ = "the cache of posts could not be written";
    }
  }

  // Empty when the home is ready.
  const char* error() const { return error_; }

  // The client, signed in: every start finds the token and the full cache.
  Side client() {
    Side side;
    side.program = bundle_;
    side.content = "postCard:";
    side.beforeStart = [this] { return store_.fillFeed(posts_) && store_.holdToken(token_); };
    side.afterEnd = [this] { store_.forgetToken(); };
    return side;
  }
  // The bare card window over the same file, key and backend.
  Side bareCards(Launch& launch) {
    launch.set("QUORVEL_BARE_DATABASE", store_.databasePath());
    launch.set("QUORVEL_BARE_DATABASE_KEY", store_.databaseKey());
    launch.set("QUORVEL_BARE_API", backend_.baseUrl());
    launch.set("QUORVEL_BARE_TOKEN", token_);
    Side side;
    side.program = QCoreApplication::applicationDirPath() + QStringLiteral("/bare_card_window");
    side.content = "postCard:";
    side.beforeStart = [this] { return store_.fillFeed(posts_); };
    return side;
  }

 private:
  LocalBackend backend_;
  ClientStore store_;
  QString token_;
  QString bundle_;
  QList<PostModel> posts_;
  const char* error_ = nullptr;
};

// Starts the side on the display until it reports its content, drawn with
// the named renderer, and, for memory, leaves it idle before reading its
// resident set; the program is ended after. The figure, or none with the
// reason in `error`.
std::optional<double> once(Launch& launch, const Side& side, Renderer renderer, Measure measure,
                           QByteArray& report, QString& error) {
  if (!side.beforeStart()) {
    error = QStringLiteral("the start could not be prepared");
    return std::nullopt;
  }
  QProcess process;
  const std::optional<Shown> shown = launch.startUntilContent(process, side.program);
  std::optional<double> figure;
  if (!shown) {
    error = QStringLiteral("the program showed no content");
  } else if (!shown->report.endsWith(" renderer=" + rendererWord(renderer))) {
    error = QStringLiteral("the program drew with another renderer: ") + QString::fromUtf8(shown->report);
  } else if (measure == Measure::kFirstContent) {
    figure = shown->seconds;
  } else {
    std::this_thread::sleep_for(idleSettle());
    figure = residentBytes(process.processId());
    if (!figure) error = QStringLiteral("the program's memory could not be read");
  }
  if (shown) report = shown->report;
  stop(process);
  side.afterEnd();
  return figure;
}

// A figure of one side: a start that fills the caches (left idle as long as
// a measured one, so that whatever is drawn after the first content is
// cached too), then the timed starts. Time is the manual time; memory is
// the "idle_MiB" counter (the time is that of the whole run).
void run(benchmark::State& state, Launch& launch, const Side& side, Renderer renderer, Measure measure) {
  launch.set("QUORVEL_TRACE_CONTENT", side.content);
  VirtualDisplay display;
  if (!drawOn(launch, display, renderer)) {
    state.SkipWithError("no virtual X display (Xvfb)");
    return;
  }
  QByteArray report;
  QString error;
  if (!once(launch, side, renderer, measure, report, error)) {
    state.SkipWithError(error.toUtf8().constData());
    return;
  }
  double total = 0;
  for (auto _ : state) {
    const std::optional<double> figure = once(launch, side, renderer, measure, report, error);
    if (!figure) {
      state.SkipWithError(error.toUtf8().constData());
      return;
    }
    total += *figure;
    if (measure == Measure::kFirstContent) state.SetIterationTime(*figure);
  }
  if (measure == Measure::kIdleMemory) {
    state.counters["idle_MiB"] = total / double(state.iterations()) / (1024.0 * 1024.0);
  }
  // What was drawn, as the program itself named it.
  state.SetLabel(("Xvfb, " + report).toStdString());
}

QString client() { return QStringLiteral(QUORVEL_BUNDLE_DIR "/Quorvel"); }
QString bareWindow() { return QCoreApplication::applicationDirPath() + QStringLiteral("/bare_quick_window"); }

// Signed out: the landing page (its "I already have an account" button with
// its text), or the bare window's one Text.
void signedOut(benchmark::State& state, bool bare, Renderer renderer, Measure measure) {
  Launch launch;
  if (!launch.ready()) {
    state.SkipWithError("no pipe for the programs' reports");
    return;
  }
  Side side;
  side.program = bare ? bareWindow() : client();
  side.content = bare ? "bareText" : "returningUserButton";
  run(state, launch, side, renderer, measure);
}

void signedIn(benchmark::State& state, bool bare, Renderer renderer, Measure measure) {
  Launch launch;
  if (!launch.ready()) {
    state.SkipWithError("no pipe for the programs' reports");
    return;
  }
  SignedInHome home(launch);
  if (home.error()) {
    state.SkipWithError(home.error());
    return;
  }
  run(state, launch, bare ? home.bareCards(launch) : home.client(), renderer, measure);
}

struct Figure {
  const char* name;
  void (*body)(benchmark::State&, bool, Renderer, Measure);
  bool bare;
  Renderer renderer;
  Measure measure;
};

constexpr Figure kFigures[] = {
    {"BM_BareWindowFirstContentSoftware", signedOut, true, Renderer::kSoftware, Measure::kFirstContent},
    {"BM_ClientFirstContentSoftware", signedOut, false, Renderer::kSoftware, Measure::kFirstContent},
    {"BM_BareWindowFirstContentOpenGl", signedOut, true, Renderer::kOpenGl, Measure::kFirstContent},
    {"BM_ClientFirstContentOpenGl", signedOut, false, Renderer::kOpenGl, Measure::kFirstContent},
    {"BM_BareCardsFirstCardSoftware", signedIn, true, Renderer::kSoftware, Measure::kFirstContent},
    {"BM_ClientSignedInFirstCardSoftware", signedIn, false, Renderer::kSoftware, Measure::kFirstContent},
    {"BM_BareCardsFirstCardOpenGl", signedIn, true, Renderer::kOpenGl, Measure::kFirstContent},
    {"BM_ClientSignedInFirstCardOpenGl", signedIn, false, Renderer::kOpenGl, Measure::kFirstContent},
    {"BM_BareWindowIdleMemorySoftware", signedOut, true, Renderer::kSoftware, Measure::kIdleMemory},
    {"BM_ClientIdleMemorySoftware", signedOut, false, Renderer::kSoftware, Measure::kIdleMemory},
    {"BM_BareWindowIdleMemoryOpenGl", signedOut, true, Renderer::kOpenGl, Measure::kIdleMemory},
    {"BM_ClientIdleMemoryOpenGl", signedOut, false, Renderer::kOpenGl, Measure::kIdleMemory},
    {"BM_BareCardsIdleMemorySoftware", signedIn, true, Renderer::kSoftware, Measure::kIdleMemory},
    {"BM_ClientSignedInIdleMemorySoftware", signedIn, false, Renderer::kSoftware, Measure::kIdleMemory},
    {"BM_BareCardsIdleMemoryOpenGl", signedIn, true, Renderer::kOpenGl, Measure::kIdleMemory},
    {"BM_ClientSignedInIdleMemoryOpenGl", signedIn, false, Renderer::kOpenGl, Measure::kIdleMemory},
};

void registerStartupBenchmarks() {
  for (const Figure& figure : kFigures) {
    auto* benchmark = benchmark::RegisterBenchmark(figure.name, [figure](benchmark::State& state) {
      figure.body(state, figure.bare, figure.renderer, figure.measure);
    });
    benchmark->Unit(benchmark::kMillisecond);
    if (figure.measure == Measure::kFirstContent) {
      benchmark->UseManualTime()->Iterations(timedStarts());
    } else {
      benchmark->Iterations(1);
    }
  }
}
[[maybe_unused]] const int kStartupBenchmarks = (registerStartupBenchmarks(), 0);

}  // namespace

QUORVEL_BENCH_RATIO(BM_ClientFirstContentSoftware, BM_BareWindowFirstContentSoftware);
QUORVEL_BENCH_RATIO(BM_ClientFirstContentOpenGl, BM_BareWindowFirstContentOpenGl);
QUORVEL_BENCH_RATIO(BM_ClientIdleMemorySoftware, BM_BareWindowIdleMemorySoftware);
QUORVEL_BENCH_RATIO(BM_ClientIdleMemoryOpenGl, BM_BareWindowIdleMemoryOpenGl);
QUORVEL_BENCH_RATIO(BM_ClientSignedInFirstCardSoftware, BM_BareCardsFirstCardSoftware);
QUORVEL_BENCH_RATIO(BM_ClientSignedInFirstCardOpenGl, BM_BareCardsFirstCardOpenGl);
QUORVEL_BENCH_RATIO(BM_ClientSignedInIdleMemorySoftware, BM_BareCardsIdleMemorySoftware);
QUORVEL_BENCH_RATIO(BM_ClientSignedInIdleMemoryOpenGl, BM_BareCardsIdleMemoryOpenGl);
