// The reference for the start-up benchmark: a bare Qt Quick window that quits
// as soon as it has drawn its first frame.
#include <QGuiApplication>
#include <QQuickWindow>
#include <QQuickItem>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QQuickWindow window;
  window.resize(800, 600);
  window.setColor(Qt::white);
  QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [] { QCoreApplication::quit(); },
                   Qt::QueuedConnection);
  window.show();
  return app.exec();
}
