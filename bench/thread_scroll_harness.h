/*
 * Moves a message list one step per benchmark iteration and waits for the window to show it.
 * scrollFrames accepts a window type offering rows() and scroll(); BareWindow is one, whose
 * scroll() calls step() and then blocks in nextFrame() until a frame is swapped or a second
 * passes. open() has to succeed before scroll(), since it creates the list that step()
 * dereferences.
 */
#pragma once

// What the benchmarks of a conversation's scrolling share: the next drawn
// frame of a window, one scroll step of a reversed message list, the bare
// list they are measured against (2,000 plain delegates, an avatar circle
// with two texts, of about a bubble's height, in a window of the same size),
// and the scrolling loop with its frames-per-second counter.
#include <QCoreApplication>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

namespace quorvel::bench {

// Must match the literal model size in BareWindow's QML, or scrollFrames refuses to run.
inline constexpr int kMessages = 2000;
inline constexpr QSize kWindow(600, 900);
inline constexpr qreal kStep = 60;

inline bool nextFrame(QQuickWindow* window) {
  QEventLoop loop;
  bool drawn = false;
  // With the loop as context, a swap signalled from a render thread is queued to this thread, so
  // drawn is written only here.
  const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
    drawn = true;
    loop.quit();
  });
  // Ends the wait when no frame comes, for instance for an unexposed window; drawn then stays
  // false.
  QTimer::singleShot(1000, &loop, &QEventLoop::quit);
  window->update();
  loop.exec();
  QObject::disconnect(connection);
  return drawn;
}

inline void step(QQuickItem* list) {
  const qreal y = list->property("contentY").toReal();
  const qreal origin = list->property("originY").toReal();
  const qreal end = list->property("contentHeight").toReal() + origin - list->height();
  // Past the oldest message the list wraps to its newest end. With originY -128000, contentHeight
  // 128000 and height 900, end is -900: -900 moves to -960, while -127980 would reach -128040 and
  // so jumps back to -900.
  list->setProperty("contentY", y - kStep < origin ? end : y - kStep);
}

class BareWindow {
 public:
  bool open() {
    engine_ = std::make_unique<QQmlEngine>();
    window_ = std::make_unique<QQuickWindow>();
    window_->resize(kWindow);
    QQmlComponent component(engine_.get());
    component.setData(QByteArrayLiteral("import QtQuick\n"
                                        "ListView {\n"
                                        "  model: 2000\n"
                                        "  verticalLayoutDirection: ListView.BottomToTop\n"
                                        "  cacheBuffer: 400\n"
                                        "  delegate: Item {\n"
                                        "    required property int index\n"
                                        "    width: ListView.view.width; height: 64\n"
                                        "    Rectangle { x: 16; y: 6; width: 36; height: 36; radius: 18; color: \"#C5E7FF\" }\n"
                                        "    Text { x: 64; y: 6; text: \"Member \" + index; font.bold: true }\n"
                                        "    Text { x: 64; y: 28; width: parent.width - 80; wrapMode: Text.Wrap\n"
                                        "           text: \"Message \" + index + \": shall we meet on Thursday?\" }\n"
                                        "  }\n"
                                        "}\n"),
                      QUrl(QStringLiteral("qrc:/bare_messages.qml")));
    list_.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!list_) return false;
    list_->setParentItem(window_->contentItem());
    list_->setSize(kWindow);
    window_->show();
    // Gives the view up to 100 event passes to fill; a list still empty is caught later by the
    // rows() check.
    for (int i = 0; i < 100 && list_->property("count").toInt() == 0; ++i) QCoreApplication::processEvents();
    return nextFrame(window_.get());
  }
  bool scroll() {
    step(list_.get());
    return nextFrame(window_.get());
  }
  int rows() const { return list_ ? list_->property("count").toInt() : 0; }

 private:
  // Members are destroyed in reverse order, so the list goes before its window and the engine
  // last.
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<QQuickWindow> window_;
  std::unique_ptr<QQuickItem> list_;
};

template <class Window>
void scrollFrames(benchmark::State& state, Window& window) {
  if (window.rows() != kMessages) {
    state.SkipWithError("the list does not hold every message");
    return;
  }
  int missed = 0;
  for (auto _ : state) {
    if (!window.scroll()) ++missed;
  }
  // Missed frames count as iterations too, but each costs about a second of waiting. The rate
  // divides by CPU time unless the benchmark is registered with UseRealTime.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["missed_frames"] = missed;
}

}  // namespace quorvel::bench
