// The reference for the start-up benchmark: a bare Qt Quick window with a QML
// engine showing one Text, which quits as soon as it has drawn its first frame
// (or stays open, for a look at its idle memory, with QUORVEL_BENCH_STAY set).
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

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
        if (qEnvironmentVariableIsSet("QUORVEL_BENCH_STAY")) return;
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] { QCoreApplication::quit(); },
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
