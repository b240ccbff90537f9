// A thread of the older messenger in a real window (offscreen), its local
// store holding 2,000 cached messages of two members, the backend answering
// no page (so the cached rows stay what is shown):
// - scrolling: each iteration moves the message list by 60 px and waits for
//   the frame that shows it; the counter "fps" is frames per second. From the
//   oldest end it jumps back to the newest and goes on.
// - the first bubble: from the view's engine and window being made, through
//   the pushed thread page, to the first frame in which a bubble stands.
// Beside each, the bare counterpart: a ListView of 2,000 plain delegates (an
// avatar circle with two texts, of about a bubble's height) in a window of
// the same size, scrolled and timed the same way.
#include "ui/dashboard/shell_fixture.h"

#include "data/database/messenger_dao.h"
#include "data/database/drift_database_provider.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/thread_route_args.h"

#include "bench_ratio.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(QuorvelPlugin)
QUORVEL_BENCH_DRAWS_WINDOWS();

namespace {

using namespace quorvel;
using namespace std::chrono_literals;

constexpr int kMessages = 2000;
constexpr QSize kWindow(600, 900);
constexpr qreal kStep = 60;
const QString kThreadId = QStringLiteral("0190a0b0-0000-7000-8000-0000000000aa");
const QString kMe = QStringLiteral("u1");
const QString kOther = QStringLiteral("0190a0b0-0000-7000-8000-0000000000bb");

bool nextFrame(QQuickWindow* window) {
  QEventLoop loop;
  bool drawn = false;
  const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
    drawn = true;
    loop.quit();
  });
  QTimer::singleShot(1000, &loop, &QEventLoop::quit);
  window->update();
  loop.exec();
  QObject::disconnect(connection);
  return drawn;
}

void step(QQuickItem* list) {
  const qreal y = list->property("contentY").toReal();
  const qreal origin = list->property("originY").toReal();
  const qreal end = list->property("contentHeight").toReal() + origin - list->height();
  list->setProperty("contentY", y - kStep < origin ? end : y - kStep);
}

class ThreadWindow : public quorvel::testing::ShellFixture {
 public:
  ThreadWindow() {
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
      qputenv(variable, home_.filePath(QString::fromLatin1(variable)).toLocal8Bit());
    }
    SetUp();
    signIn();
    const MessageUserModel me{.id = kMe, .firstName = QStringLiteral("Ada"), .lastName = QStringLiteral("Lovelace"),
                              .fullName = QStringLiteral("Ada Lovelace")};
    const MessageUserModel other{.id = kOther, .firstName = QStringLiteral("Alan"), .lastName = QStringLiteral("Turing"),
                                 .fullName = QStringLiteral("Alan Turing")};
    auto dao = container->read(messengerDaoProvider);
    wait(dao->saveMessengerThread(ThreadModel{.id = kThreadId, .memberIds = QStringList{kMe, kOther}},
                                  QList<MessageUserModel>{me, other}));
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
    QList<FetchedMessengerMessage> messages;
    for (int i = kMessages; i >= 1; --i) {
      const bool mine = i % 3 == 0;
      messages.append(FetchedMessengerMessage{
          MessageModel{.id = i,
                       .date = start.addSecs(i * 600),
                       .senderId = mine ? kMe : kOther,
                       .textContent = QStringLiteral("Message %1: shall we meet on Thursday after the study group?").arg(i),
                       .messageThreadId = kThreadId},
          QStringLiteral("{\"read\":{\"%1\":%3,\"%2\":%3},\"received\":{},\"sent\":{}}")
              .arg(kMe, kOther)
              .arg(start.toMSecsSinceEpoch())});
    }
    wait(dao->saveFetchedMessengerMessages(messages, true, kThreadId));
  }
  ~ThreadWindow() override { TearDown(); }
  void TestBody() override {}

  bool open() {
    showRouter(kWindow);
    wait(router->push(ThreadRoute({.threadId = kThreadId})));
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 10000) {
      settle();
      list_ = find(QStringLiteral("messengerMessages"));
      if (list_ && list_->property("count").toInt() > 0 && bubbleIn(list_)) return nextFrame(list_->window());
    }
    return false;
  }
  int rows() const { return list_ ? list_->property("count").toInt() : 0; }
  bool scroll() {
    step(list_);
    return nextFrame(list_->window());
  }

 private:
  static bool bubbleIn(const QQuickItem* item) {
    for (QQuickItem* child : item->childItems()) {
      if (child->objectName().startsWith(QLatin1String("messengerBubble:")) && child->isVisible()) return true;
      if (bubbleIn(child)) return true;
    }
    return false;
  }

  QTemporaryDir home_;
  QQuickItem* list_ = nullptr;
};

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
    for (int i = 0; i < 100 && list_->property("count").toInt() == 0; ++i) QCoreApplication::processEvents();
    return nextFrame(window_.get());
  }
  bool scroll() {
    step(list_.get());
    return nextFrame(window_.get());
  }
  int rows() const { return list_ ? list_->property("count").toInt() : 0; }

 private:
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
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["missed_frames"] = missed;
}

void BM_MessengerThreadScroll(benchmark::State& state) {
  ThreadWindow window;
  if (!window.open()) {
    state.SkipWithError("no bubble was shown");
    return;
  }
  scrollFrames(state, window);
}

void BM_BareMessageListScroll(benchmark::State& state) {
  BareWindow window;
  if (!window.open()) {
    state.SkipWithError("the bare list did not show");
    return;
  }
  scrollFrames(state, window);
}

void BM_MessengerThreadFirstBubble(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<ThreadWindow>();
    state.ResumeTiming();
    const bool shown = window->open();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
    if (!shown) {
      state.SkipWithError("no bubble was shown");
      return;
    }
  }
}

void BM_BareMessageListFirstDelegate(benchmark::State& state) {
  for (auto _ : state) {
    auto window = std::make_unique<BareWindow>();
    const bool shown = window->open();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
    if (!shown) {
      state.SkipWithError("the bare list did not show");
      return;
    }
  }
}

}  // namespace

BENCHMARK(BM_MessengerThreadScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);
BENCHMARK(BM_BareMessageListScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);
BENCHMARK(BM_MessengerThreadFirstBubble)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BareMessageListFirstDelegate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
QUORVEL_BENCH_RATIO(BM_MessengerThreadScroll, BM_BareMessageListScroll);
QUORVEL_BENCH_RATIO(BM_MessengerThreadFirstBubble, BM_BareMessageListFirstDelegate);
