// The reference for the start-up benchmark: a bare Qt Quick window with a QML
// engine showing one Text. When its first frame has been drawn it appends a
// "first-frame" line to the file named by QUORVEL_RUNNER_TRACE, as the client
// does, and quits (or stays open, for a look at its idle memory, with
// QUORVEL_BENCH_STAY set).
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace {
void reportFirstFrame() {
  const QByteArray path = qgetenv("QUORVEL_RUNNER_TRACE");
  if (path.isEmpty()) return;
  const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string line = std::to_string(::getpid()) + " first-frame\n";
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}
}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreated, &app,
      [&app](QObject* object, const QUrl&) {
        auto* window = qobject_cast<QQuickWindow*>(object);
        if (!window) {
          QCoreApplication::exit(1);
          return;
        }
        const bool stay = qEnvironmentVariableIsSet("QUORVEL_BENCH_STAY");
        auto reported = std::make_shared<bool>(false);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [stay, reported] {
              if (*reported) return;
              *reported = true;
              reportFirstFrame();
              if (!stay) QCoreApplication::quit();
            },
            Qt::QueuedConnection);
      },
      Qt::DirectConnection);
  engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                    "Window {\n"
                                    "  width: 800; height: 600; visible: true; color: \"white\"\n"
                                    "  Text { anchors.centerIn: parent; text: \"Quorvel\" }\n"
                                    "}\n"));
  return app.exec();
}
