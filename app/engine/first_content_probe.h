#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <atomic>

namespace quorvel {

// Tells a watcher (the start-up benchmark, through QUORVEL_RUNNER_TRACE)
// when the window first shows its content rather than a blank background:
// the first rendered frame whose scene holds the item named by
// QUORVEL_TRACE_CONTENT (an object name, or its start when it ends in ':')
// visible, not transparent, inside the window and, when it has a text,
// with one. The check runs while a frame is synchronised, so it sees what
// that frame draws; the line goes out once the frame is on screen:
//   "<pid> first-content <name> renderer=<software|opengl|...>"
// Does nothing without both variables. The bare windows of the benchmark
// build this same file, so both sides do the same work.
class FirstContentProbe : public QObject {
 public:
  // Watches `window` until the content shows; null when not asked for.
  static FirstContentProbe* attachIfAsked(QQuickWindow* window);

  // Whether `item` or one of its descendants is the content as described
  // above, in a window of `windowSize`. Exposed for checks.
  static QQuickItem* findContent(QQuickItem* item, const QByteArray& name, const QSizeF& windowSize);

 private:
  FirstContentProbe(QQuickWindow* window, QByteArray name, QByteArray tracePath);
  void onSynchronized();
  void onSwapped();

  QQuickWindow* window_;
  QByteArray name_;
  QByteArray tracePath_;
  // Set on the render thread during synchronisation (the GUI thread is
  // blocked then), read on the same thread at the swap.
  std::atomic<bool> synced_{false};
  std::atomic<bool> reported_{false};
  QByteArray found_;
};

}  // namespace quorvel
