// The reference for the start-up benchmark's landing figures: a bare Qt Quick
// window, of the client's size, with a QML engine showing one Text. The
// first frame that shows the Text is reported as the client's is (see
// FirstContentProbe, the same code); the window stays open for a look at its
// idle memory until it is ended.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include "engine/first_content_probe.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreated, &app,
      [](QObject* object, const QUrl&) {
        auto* window = qobject_cast<QQuickWindow*>(object);
        if (!window) {
          QCoreApplication::exit(1);
          return;
        }
        quorvel::FirstContentProbe::attachIfAsked(window);
      },
      Qt::DirectConnection);
  engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                    "Window {\n"
                                    "  width: 800; height: 600; visible: true; color: \"white\"\n"
                                    "  Text { objectName: \"bareText\"; anchors.centerIn: parent; text: \"Quorvel\" }\n"
                                    "}\n"));
  return app.exec();
}
