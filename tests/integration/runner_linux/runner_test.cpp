// The Linux program end to end: build/bundle/Quorvel started in throwaway
// home and runtime folders, observed through the trace it writes when
// QUORVEL_RUNNER_TRACE names a file. The client runs on Qt's offscreen
// platform, and once on an X server of the test's own (Xvfb).
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "support/child_environment.h"

#include <algorithm>
#include <csignal>
#include <cmath>
#include <optional>

namespace {

const QString kBundle = QStringLiteral(QUORVEL_BUNDLE_DIR);
const QString kProgram = kBundle + QStringLiteral("/Quorvel");
const QString kWithKeyring = QStringLiteral(QUORVEL_SOURCE_DIR "/scripts/with-keyring");
constexpr int kStartDeadlineMs = 60000;

struct TraceLine {
  qint64 pid = 0;
  QString event;
  QString rest;
};

// Fields "name=value" of a trace line.
std::optional<QString> field(const QString& line, const QString& name) {
  const QRegularExpression pattern(QStringLiteral("(?:^| )%1=(\\S+)").arg(name));
  const auto match = pattern.match(line);
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1);
}

class RunnerFixture {
 public:
  RunnerFixture() {
    EXPECT_TRUE(root_.isValid());
    for (const char* folder : {"home", "config", "data", "cache", "runtime"}) {
      QDir().mkpath(root_.filePath(QString::fromLatin1(folder)));
    }
    QFile::setPermissions(root_.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env_ = quorvel::testing::childEnvironment();
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env_.insert(QStringLiteral("HOME"), root_.filePath(QStringLiteral("home")));
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), root_.filePath(QStringLiteral("config")));
    env_.insert(QStringLiteral("XDG_DATA_HOME"), root_.filePath(QStringLiteral("data")));
    env_.insert(QStringLiteral("XDG_CACHE_HOME"), root_.filePath(QStringLiteral("cache")));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), root_.filePath(QStringLiteral("runtime")));
    env_.insert(QStringLiteral("QUORVEL_RUNNER_TRACE"), tracePath());
    // The desktop's settings of whoever runs the tests stay out.
    env_.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env_.remove(QStringLiteral("GTK_THEME"));
    env_.remove(QStringLiteral("QT_SCALE_FACTOR"));
    env_.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
  }

  ~RunnerFixture() {
    const bool running = std::any_of(started_.begin(), started_.end(),
                                     [](QProcess* p) { return p->state() != QProcess::NotRunning; });
    if (running) {
      for (qint64 pid : clientPids()) ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
    for (QProcess* process : started_) {
      if (!process->waitForFinished(10000)) process->kill();
      process->waitForFinished(5000);
      delete process;
    }
  }

  QProcessEnvironment& env() { return env_; }
  QString tracePath() const { return root_.filePath(QStringLiteral("trace.log")); }
  QString path(const QString& name) const { return root_.filePath(name); }

  // The client as `make run` starts it: with a session keyring for its database key.
  QProcess* startClient(const QStringList& arguments = {}, const QString& program = kProgram) {
    auto* process = new QProcess;
    process->setProcessEnvironment(env_);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(kWithKeyring, QStringList{program} + arguments);
    started_.push_back(process);
    return process;
  }

  // A start straight from the program (no keyring): the second start's way.
  int runDirect(const QStringList& arguments = {}, const QString& program = kProgram) {
    QProcess process;
    process.setProcessEnvironment(env_);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(kStartDeadlineMs)) {
      process.kill();
      process.waitForFinished();
      ADD_FAILURE() << "the program did not end";
      return -1;
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "the program crashed";
    return process.exitCode();
  }

  QList<TraceLine> trace() const {
    QList<TraceLine> lines;
    QFile file(tracePath());
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& raw : file.readAll().split('\n')) {
      const QString text = QString::fromUtf8(raw);
      const QStringList parts = text.split(QLatin1Char(' '));
      if (parts.size() < 2) continue;
      lines.push_back({parts[0].toLongLong(), parts[1], parts.mid(2).join(QLatin1Char(' '))});
    }
    return lines;
  }

  // Polls the trace until a line of `event` (from `pid`, when given) appears.
  std::optional<TraceLine> waitFor(const QString& event, qint64 pid = 0, int timeoutMs = kStartDeadlineMs) {
    QDeadlineTimer deadline(timeoutMs);
    do {
      for (const TraceLine& line : trace()) {
        if (line.event == event && (pid == 0 || line.pid == pid)) return line;
      }
    } while (!deadline.hasExpired() && (QTest::qWait(20), true));
    return std::nullopt;
  }

 private:
  QList<qint64> clientPids() const {
    QList<qint64> pids;
    for (const TraceLine& line : trace()) {
      if (line.event == QLatin1String("first-start") && !pids.contains(line.pid)) pids << line.pid;
    }
    return pids;
  }

  QTemporaryDir root_;
  QProcessEnvironment env_;
  std::vector<QProcess*> started_;
};

// An X server of the test's own; Xvfb picks a free display number itself and
// names it once it accepts connections.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    const QString displayFile = folder_.filePath(QStringLiteral("display"));
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>\"$0\""),
                   displayFile});
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && server_.state() != QProcess::NotRunning) {
      QFile file(displayFile);
      if (file.open(QIODevice::ReadOnly)) {
        const QByteArray number = file.readAll();
        if (number.endsWith('\n')) {
          name_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
          return;
        }
      }
      QTest::qWait(20);
    }
  }

  ~VirtualDisplay() {
    server_.terminate();
    if (!server_.waitForFinished(5000)) {
      server_.kill();
      server_.waitForFinished();
    }
  }

  // ":N", or empty when the server did not start.
  const QString& name() const { return name_; }

 private:
  QTemporaryDir folder_;
  QProcess server_;
  QString name_;
};

bool hasLine(const QList<TraceLine>& lines, qint64 pid, const QString& event) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const TraceLine& l) { return l.pid == pid && l.event == event; });
}

}  // namespace

// The first start keeps its window hidden while the application holds its
// first frame, even when a second start asks for it; once the frame is drawn
// the window shows, and a later second start raises it. Every second start
// ends with 0 without starting an engine of its own.
TEST(LinuxRunner, SecondStartRaisesTheRunningWindowWhichStaysHiddenUntilItsFirstFrame) {
  RunnerFixture fixture;
  const QString release = fixture.path(QStringLiteral("release-first-frame"));
  fixture.env().insert(QStringLiteral("QUORVEL_HOLD_FIRST_FRAME_UNTIL"), release);
  QProcess* first = fixture.startClient();
  const auto started = fixture.waitFor(QStringLiteral("first-start"));
  ASSERT_TRUE(started) << "the first instance did not start";
  const qint64 firstPid = started->pid;

  // Ask until the first instance's window exists: it must then still be hidden.
  std::optional<TraceLine> heldRaise;
  QDeadlineTimer deadline(kStartDeadlineMs);
  while (!heldRaise && !deadline.hasExpired()) {
    ASSERT_EQ(fixture.runDirect(), 0);
    for (const TraceLine& line : fixture.trace()) {
      if (line.pid == firstPid && line.event == QLatin1String("raise") &&
          !line.rest.contains(QLatin1String("window=none"))) {
        heldRaise = line;
      }
    }
    ASSERT_EQ(first->state(), QProcess::Running) << "the first instance ended";
  }
  ASSERT_TRUE(heldRaise) << "the first instance never answered with a window";
  EXPECT_TRUE(heldRaise->rest.startsWith(QLatin1String("pending window=hidden"))) << heldRaise->rest.toStdString();
  EXPECT_FALSE(hasLine(fixture.trace(), firstPid, QStringLiteral("first-frame")));

  // Each second start handed over and started nothing itself.
  const QList<TraceLine> handOvers = fixture.trace();
  int secondStarts = 0;
  for (const TraceLine& line : handOvers) {
    if (line.pid == firstPid) continue;
    EXPECT_EQ(line.event, QStringLiteral("second-start")) << line.rest.toStdString();
    ++secondStarts;
  }
  EXPECT_GE(secondStarts, 1);

  // The first frame shows the window.
  QFile(release).open(QIODevice::WriteOnly);
  const auto frame = fixture.waitFor(QStringLiteral("first-frame"), firstPid);
  ASSERT_TRUE(frame) << "no first frame after the release";
  EXPECT_EQ(field(frame->rest, QStringLiteral("window")), QStringLiteral("visible"));

  // Now a second start raises it.
  ASSERT_EQ(fixture.runDirect(), 0);
  const QList<TraceLine> after = fixture.trace();
  const auto lastRaise = std::find_if(after.rbegin(), after.rend(), [&](const TraceLine& l) {
    return l.pid == firstPid && l.event == QLatin1String("raise");
  });
  ASSERT_NE(lastRaise, after.rend());
  EXPECT_TRUE(lastRaise->rest.startsWith(QLatin1String("raised window=visible minimized=0")))
      << lastRaise->rest.toStdString();
  const auto lastSecond = std::find_if(after.rbegin(), after.rend(), [&](const TraceLine& l) {
    return l.event == QLatin1String("second-start");
  });
  ASSERT_NE(lastSecond, after.rend());
  EXPECT_EQ(lastSecond->rest, QStringLiteral("raised"));
  EXPECT_EQ(first->state(), QProcess::Running);
}

// The window is 800 x 600 at (10, 10) with a minimum of 320 x 400 in logical
// pixels; the screen's scale turns them into physical pixels.
TEST(LinuxRunner, WindowGeometryFollowsTheScaleFactor) {
  struct ScaleCase {
    const char* factor;
    double ratio;
    int physicalWidth, physicalHeight, physicalMinWidth, physicalMinHeight;
  };
  const ScaleCase cases[] = {
      {"1", 1.0, 800, 600, 320, 400},
      {"1.25", 1.25, 1000, 750, 400, 500},
      {"1.5", 1.5, 1200, 900, 480, 600},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.factor);
    RunnerFixture fixture;
    fixture.env().insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.factor));
    fixture.env().insert(QStringLiteral("QUORVEL_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    QProcess* client = fixture.startClient();
    ASSERT_TRUE(client->waitForFinished(kStartDeadlineMs));
    EXPECT_EQ(client->exitCode(), 0);
    const auto frame = fixture.waitFor(QStringLiteral("first-frame"), 0, 0);
    ASSERT_TRUE(frame) << "no first frame";
    const QString& line = frame->rest;
    EXPECT_EQ(field(line, QStringLiteral("window")), QStringLiteral("visible"));
    EXPECT_EQ(field(line, QStringLiteral("x")), QStringLiteral("10"));
    EXPECT_EQ(field(line, QStringLiteral("y")), QStringLiteral("10"));
    const double ratio = field(line, QStringLiteral("dpr")).value_or(QString()).toDouble();
    EXPECT_DOUBLE_EQ(ratio, c.ratio);
    const auto physical = [&](const char* name) {
      return static_cast<int>(std::lround(field(line, QString::fromLatin1(name)).value_or(QString()).toInt() * ratio));
    };
    EXPECT_EQ(physical("width"), c.physicalWidth);
    EXPECT_EQ(physical("height"), c.physicalHeight);
    EXPECT_EQ(physical("min_width"), c.physicalMinWidth);
    EXPECT_EQ(physical("min_height"), c.physicalMinHeight);
  }
}

// The arguments after the program name reach the engine as UTF-8; one that
// is not valid UTF-8 becomes an empty string and nothing crashes.
TEST(LinuxRunner, ArgumentsAreHandedOverAsUtf8) {
  RunnerFixture fixture;
  fixture.env().insert(QStringLiteral("QUORVEL_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
  // A shell passes the raw bytes: a, "b c", é, a lone continuation byte, an
  // encoded surrogate, an overlong slash, and the four-byte U+1F600.
  const QString script = QStringLiteral(
      "exec \"$0\" a 'b c' \"$(printf '\\303\\251')\" \"$(printf '\\200')\" "
      "\"$(printf '\\355\\240\\200')\" \"$(printf '\\300\\257')\" \"$(printf '\\360\\237\\230\\200')\"");
  QProcess* client = fixture.startClient({QStringLiteral("-c"), script, kProgram}, QStringLiteral("/bin/sh"));
  ASSERT_TRUE(client->waitForFinished(kStartDeadlineMs));
  EXPECT_EQ(client->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(client->exitCode(), 0);
  const auto arguments = fixture.waitFor(QStringLiteral("arguments"), 0, 0);
  ASSERT_TRUE(arguments);
  EXPECT_EQ(arguments->rest, QStringLiteral("7 61 622063 c3a9 - - - f09f9880"));
  EXPECT_TRUE(fixture.waitFor(QStringLiteral("first-frame"), 0, 0)) << "the engine did not run to its first frame";
}

// Without a usable application library there is no view: exit code 1.
TEST(LinuxRunner, ExitsWithOneWhenTheEngineGivesNoView) {
  struct NoViewCase {
    const char* name;
    const char* library;  // what lies at data/app.so; null for nothing
  };
  const NoViewCase cases[] = {
      {"no application library", nullptr},
      {"a file that is no library", "text"},
      {"a library without the entry point", "libc"},
  };
  for (const NoViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunnerFixture fixture;
    const QString bundle = fixture.path(QStringLiteral("bundle"));
    QDir().mkpath(bundle + QStringLiteral("/data"));
    const QString program = bundle + QStringLiteral("/Quorvel");
    ASSERT_TRUE(QFile::copy(kProgram, program));
    const QString library = bundle + QStringLiteral("/data/app.so");
    if (c.library && QByteArray(c.library) == "text") {
      QFile file(library);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("not a library\n");
    } else if (c.library) {
      ASSERT_TRUE(QFile::copy(QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1"), library) ||
                  QFile::copy(QStringLiteral("/usr/lib/x86_64-linux-gnu/libz.so.1"), library));
    }
    EXPECT_EQ(fixture.runDirect({}, program), 1);
    EXPECT_TRUE(fixture.waitFor(QStringLiteral("no-view"), 0, 0));
    // The guard was given up: the next start is a first start again.
    EXPECT_EQ(fixture.runDirect({}, program), 1);
    int firstStarts = 0;
    for (const TraceLine& line : fixture.trace()) firstStarts += line.event == QLatin1String("first-start");
    EXPECT_EQ(firstStarts, 2);
  }
}

// The desktop's preference reaches the application; nothing known is light.
TEST(LinuxRunner, DesktopDarkPreferenceReachesTheApplication) {
  struct ThemeCase {
    const char* gtkTheme;  // null: unset
    const char* dark;
  };
  const ThemeCase cases[] = {{nullptr, "0"}, {"Adwaita:dark", "1"}, {"Adwaita", "0"}};
  for (const ThemeCase& c : cases) {
    SCOPED_TRACE(c.gtkTheme ? c.gtkTheme : "unset");
    RunnerFixture fixture;
    if (c.gtkTheme) fixture.env().insert(QStringLiteral("GTK_THEME"), QString::fromLatin1(c.gtkTheme));
    fixture.env().insert(QStringLiteral("QUORVEL_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    QProcess* client = fixture.startClient();
    ASSERT_TRUE(client->waitForFinished(kStartDeadlineMs));
    EXPECT_EQ(client->exitCode(), 0);
    const auto frame = fixture.waitFor(QStringLiteral("first-frame"), 0, 0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(field(frame->rest, QStringLiteral("dark")), QString::fromLatin1(c.dark));
  }
}

// On a real X server (no window manager): the window maps with the first
// frame at its place and size, and a second start raises it and ends with 0
// while the first keeps running.
TEST(LinuxRunner, OnAnXServerTheSecondStartRaisesTheShownWindow) {
  VirtualDisplay display;
  ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
  RunnerFixture fixture;
  fixture.env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  fixture.env().insert(QStringLiteral("DISPLAY"), display.name());
  fixture.env().remove(QStringLiteral("WAYLAND_DISPLAY"));
  fixture.env().remove(QStringLiteral("XAUTHORITY"));
  QProcess* first = fixture.startClient();
  const auto frame = fixture.waitFor(QStringLiteral("first-frame"));
  ASSERT_TRUE(frame) << "no first frame on the X server";
  const qint64 firstPid = frame->pid;
  EXPECT_TRUE(frame->rest.startsWith(
      QLatin1String("window=visible minimized=0 x=10 y=10 width=800 height=600 min_width=320 min_height=400")))
      << frame->rest.toStdString();

  ASSERT_EQ(fixture.runDirect(), 0);
  const QList<TraceLine> after = fixture.trace();
  const auto raise = std::find_if(after.begin(), after.end(), [&](const TraceLine& l) {
    return l.pid == firstPid && l.event == QLatin1String("raise");
  });
  ASSERT_NE(raise, after.end()) << "the running instance was not asked";
  EXPECT_TRUE(raise->rest.startsWith(QLatin1String("raised window=visible"))) << raise->rest.toStdString();
  const auto second = std::find_if(after.begin(), after.end(), [](const TraceLine& l) {
    return l.event == QLatin1String("second-start");
  });
  ASSERT_NE(second, after.end());
  EXPECT_NE(second->pid, firstPid);
  EXPECT_EQ(second->rest, QStringLiteral("raised"));
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(std::count_if(after.begin(), after.end(),
                          [](const TraceLine& l) { return l.event == QLatin1String("first-start"); }),
            1)
      << "the client started twice";
}
