// The local backend as a program:
// `quorvel_devserver [--port N] [--port-file PATH] [--accounts-file PATH]`.
// Listens on 127.0.0.1 (port 0 picks a free one; without --port, 8765 when it
// is free, otherwise a free one), writes the chosen port to the port file,
// prints the base URL on one line and runs until SIGTERM or SIGINT.
#include "devserver/auth_routes.h"
#include "devserver/dev_server.h"
#include "devserver/shell_routes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint16 kDefaultPort = 8765;

// A connected socket pair: the signal handler writes to the first end and the event loop watches
// the second. It sits at file scope because a signal handler receives no context of its own.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write() are allowed. It
// therefore just sends one byte and leaves the quitting to the notifier in the event loop.
void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

// Turns SIGTERM and SIGINT into a clean quit of the event loop.
bool installQuitSignals(QCoreApplication* app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return false;
  // The notifier belongs to the app and is in place before the handlers are installed, so a signal
  // arriving right after that already has a reader.
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, app);
  QObject::connect(notifier, &QSocketNotifier::activated, app, [notifier] {
    // Switched off before the read, so a second signal during shutdown does not start this again.
    notifier->setEnabled(false);
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(signalPipe[1], &byte, 1);
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // System calls interrupted by the signal resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

bool writePortFile(const QString& path, quint16 port) {
  // QSaveFile writes to a temporary file and puts it in place on commit(), so a process waiting
  // for the port file does not see it half written. A failed write also makes commit() return
  // false, which is why the write itself is not checked.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QByteArray::number(port) + '\n');
  return file.commit();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quorvel_devserver"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Quorvel local backend"));
  parser.addHelpOption();
  const QCommandLineOption portOption(
      QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
      QStringLiteral("N"));
  const QCommandLineOption portFileOption(
      QStringLiteral("port-file"), QStringLiteral("File to write the chosen port to."),
      QStringLiteral("PATH"));
  const QCommandLineOption buildOption(
      QStringLiteral("build-number"), QStringLiteral("Build number GET /api/version reports."),
      QStringLiteral("N"));
  const QCommandLineOption accountsOption(
      QStringLiteral("accounts-file"),
      QStringLiteral("File that keeps the member accounts and their tokens between runs."),
      QStringLiteral("PATH"));
  parser.addOptions({portOption, portFileOption, buildOption, accountsOption});
  parser.process(app);

  quorvel::devserver::DevServer server;
  quorvel::devserver::installRunRoutes(server);
  if (parser.isSet(buildOption)) {
    bool ok = false;
    const int build = parser.value(buildOption).toInt(&ok);
    if (!ok) {
      std::fprintf(stderr, "Invalid build number: %s\n", qPrintable(parser.value(buildOption)));
      // Exit code 2 means an option value that cannot be read; 1 means that a step failed while
      // starting.
      return 2;
    }
    server.setBuildNumber(build);
  }

  if (parser.isSet(accountsOption) && !server.keepAccountsIn(parser.value(accountsOption))) {
    std::fprintf(stderr, "Cannot read the accounts file %s\n", qPrintable(parser.value(accountsOption)));
    return 1;
  }

  bool started = false;
  if (parser.isSet(portOption)) {
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // Without the upper bound the cast below would wrap: 65536 would become 0 and mean "any free
    // port".
    if (!ok || port > 65535) {
      std::fprintf(stderr, "Invalid port: %s\n", qPrintable(parser.value(portOption)));
      return 2;
    }
    started = server.start(static_cast<quint16>(port));
  } else {
    started = server.start(kDefaultPort) || server.start(0);
  }
  if (!started) {
    std::fprintf(stderr, "Cannot listen on 127.0.0.1: %s\n", qPrintable(server.errorString()));
    return 1;
  }

  // Must follow the start, since with port 0 the number is known only then. It comes before the
  // URL is printed, so whoever reads that line finds the file already written.
  if (parser.isSet(portFileOption) && !writePortFile(parser.value(portFileOption), server.port())) {
    std::fprintf(stderr, "Cannot write the port file %s\n",
                 qPrintable(parser.value(portFileOption)));
    return 1;
  }
  if (!installQuitSignals(&app)) {
    std::fprintf(stderr, "Cannot install the signal handlers\n");
    return 1;
  }

  std::printf("%s\n", qPrintable(server.baseUrl().toString()));
  // Output to a pipe is block-buffered, so without the flush a parent process waiting for the URL
  // would not get it while the event loop runs.
  std::fflush(stdout);
  const int code = QCoreApplication::exec();
  server.stop();
  return code;
}
