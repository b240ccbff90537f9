#pragma once

#include "engine/engine_api.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>

namespace quorvel {

// The application's top-level window as the runner asked for it: title,
// origin, size and minimum in logical pixels (Qt scales them for the screen),
// hidden until the first frame, its frame following the desktop's dark or
// light preference.
class EngineWindow : public QObject {
  Q_OBJECT

 public:
  explicit EngineWindow(const QuorvelWindowOptions& options, QObject* parent = nullptr);

  // Applies the options to the application's window, which is still hidden.
  void attach(QQuickWindow* window);

  // Restores, shows, raises and focuses the window. False while the window
  // has not been allowed to show yet: it then appears with its first frame.
  bool raise();

  // False while there is no window.
  bool report(QuorvelWindowReport& report) const;

  QQuickWindow* window() const { return window_; }

 private:
  void updateTheme();

  QString title_;
  QRect geometry_;
  QSize minimumSize_;
  QPointer<QQuickWindow> window_;
  bool everShown_ = false;
};

}  // namespace quorvel
