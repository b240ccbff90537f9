// The reference for the start-up benchmark's landing figures: a bare Qt Quick
// window, of the client's size, with a QML engine showing one Text. The
// first frame that shows the Text is reported as the client's is (see
// FirstContentProbe, the same code); the window stays open for a look at its
// idle memory until it is ended.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include "bare_window_probe.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  probeCreatedWindow(engine);
  engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                    "Window {\n"
                                    "  width: 800; height: 600; visible: true; color: \"white\"\n"
                                    "  Text { objectName: \"bareText\"; anchors.centerIn: parent; text: \"Quorvel\" }\n"
                                    "}\n"));
  return app.exec();
}
