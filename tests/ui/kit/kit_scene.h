#pragma once

#include "support/window_click.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A window of the given size showing one kit view, made from a small QML text
// with `import Quorvel` and context properties set by the test.
class KitScene {
 public:
  explicit KitScene(QSize size = {800, 600}) {
    engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
    window_.resize(size);
  }

  QQmlContext* context() { return engine_.rootContext(); }
  QQmlEngine& engine() { return engine_; }

  // Loads the QML text, puts its root item into the window and shows it.
  QQuickItem* load(const QByteArray& qml) {
    QQmlComponent component(&engine_);
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Quorvel\n" + qml, QUrl("qrc:/kit_scene.qml"));
    root_.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!root_) {
      ADD_FAILURE() << component.errorString().toStdString();
      return nullptr;
    }
    root_->setParentItem(window_.contentItem());
    root_->setSize(window_.size());
    window_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    settle();
    return root_.get();
  }

  // Lets bindings, layouts and polishing catch up by drawing a frame, as the
  // window would before a person sees it.
  void settle() {
    QCoreApplication::processEvents();
    if (window_.isExposed()) (void)window_.grabWindow();
    QCoreApplication::processEvents();
  }

  QQuickWindow& window() { return window_; }

  // The first object of that name under the root, through both the visual
  // tree (repeater and loader items) and the object tree.
  template <class T = QQuickItem>
  T* find(const char* objectName) {
    return qobject_cast<T*>(search(root_.get(), QString::fromLatin1(objectName)));
  }
  template <class T = QQuickItem>
  static T* findIn(QObject* under, const char* objectName) {
    return qobject_cast<T*>(search(under, QString::fromLatin1(objectName)));
  }

  // The centre of an item in window coordinates.
  QPoint centreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
  }

  void click(QQuickItem* item) {
    quorvel::testing::clickCentreOf(&window_, item);
    settle();
  }

  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&window_, key, modifiers);
    settle();
  }

  // Whether the item and all its ancestors are visible.
  static bool shown(QQuickItem* item) { return item && item->isVisible(); }

 private:
  static QObject* search(QObject* object, const QString& name) {
    if (!object) return nullptr;
    if (object->objectName() == name) return object;
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
      for (QQuickItem* child : item->childItems()) {
        if (QObject* found = search(child, name)) return found;
      }
    }
    for (QObject* child : object->children()) {
      if (QObject* found = search(child, name)) return found;
    }
    return nullptr;
  }

  QQmlEngine engine_;
  QQuickWindow window_;
  std::unique_ptr<QQuickItem> root_;
};
