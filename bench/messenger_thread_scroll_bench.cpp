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
#include "thread_scroll_harness.h"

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

using bench::BareWindow;
using bench::kMessages;
using bench::kWindow;
using bench::nextFrame;
using bench::scrollFrames;
using bench::step;
const QString kThreadId = QStringLiteral("0190a0b0-0000-7000-8000-0000000000aa");
const QString kMe = QStringLiteral("u1");
const QString kOther = QStringLiteral("0190a0b0-0000-7000-8000-0000000000bb");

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
