#pragma once

// The bare windows of the start-up benchmark watch their window for its
// first content with the client's own probe; a load that makes no window
// ends the program with a failure.

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include "engine/first_content_probe.h"

inline void probeCreatedWindow(QQmlApplicationEngine& engine) {
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreated, QCoreApplication::instance(),
      [](QObject* object, const QUrl&) {
        auto* window = qobject_cast<QQuickWindow*>(object);
        if (!window) {
          QCoreApplication::exit(1);
          return;
        }
        quorvel::FirstContentProbe::attachIfAsked(window);
      },
      Qt::DirectConnection);
}
