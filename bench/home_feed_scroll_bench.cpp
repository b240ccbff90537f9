// The home feed in a real window (offscreen), its database holding 500 cached
// posts with media, owners and channels, the backend answering no page (so
// the cached rows stay what is shown):
// - scrolling: each iteration moves the feed's list by 60 px and waits for the
//   frame that shows it; the counter "fps" is frames per second. From the
//   end of the list it jumps back to the top and goes on.
// - the first card: from the view's engine and window being made, through the
//   pushed dashboard, to the first frame in which a post card stands.
// Beside each, the bare counterpart: a ListView of 500 plain delegates (a
// rectangle with two texts, of about a card's height) in a window of the same
// size, scrolled and timed the same way. The clock of the application's
// timers is the project's fake clock, advanced at once, so a debounce costs
// its work, not its wait.
#include "ui/dashboard/shell_fixture.h"

#include "data/services/post_local_repository.h"
#include "devserver/feed_routes.h"
#include "devserver/http_response.h"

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

constexpr int kPosts = 500;
constexpr int kPageSize = 50;
constexpr QSize kWindow(600, 900);
constexpr qreal kStep = 60;

// Waits for the next frame the window draws (at most one second).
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

// One scroll step: down by kStep, or back to the top from the end.
void step(QQuickItem* list) {
  const qreal y = list->property("contentY").toReal();
  const qreal end = list->property("contentHeight").toReal() + list->property("originY").toReal() - list->height();
  list->setProperty("contentY", y + kStep > end ? list->property("originY").toReal() : y + kStep);
}

// The client's shell over the local backend with the feed's cache filled:
// the UI tests' fixture, driven by hand. Folders of its own for the database.
class FeedWindow : public quorvel::testing::ShellFixture {
 public:
  FeedWindow() {
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
      qputenv(variable, home_.filePath(QString::fromLatin1(variable)).toLocal8Bit());
    }
    SetUp();
    // No page from the backend: the cache is what the feed shows.
    server.route("GET", QStringLiteral("/api/posts"),
                 [](const devserver::HttpRequest&) { return devserver::HttpResponse::empty(500); });
    signIn();
    const devserver::FeedStore seed(kPosts);
    QList<PostModel> posts;
    for (const QJsonObject& json : seed.posts()) posts.append(PostModel::fromJson(json));
    auto repository = container->read(postLocalRepositoryProvider);
    for (int offset = 0; offset < kPosts; offset += kPageSize) {
      const bool last = offset + kPageSize >= kPosts;
      wait(repository->cachePostsPage(posts.mid(offset, kPageSize),
                                      last ? std::nullopt : std::optional(QStringLiteral("next")),
                                      QStringLiteral("all")));
    }
  }
  ~FeedWindow() override { TearDown(); }
  void TestBody() override {}

  // Shows the dashboard's home and returns once a card is drawn; false when
  // none came.
  bool open() {
    showRouter(kWindow);
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("DashboardRoute"));
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 10000) {
      clock.advance(60ms);
      settle();
      list_ = find(QStringLiteral("feedList"));
      if (list_ && list_->property("count").toInt() > 0 && firstCard()) return nextFrame(list_->window());
    }
    return false;
  }
  QQuickItem* list() const { return list_; }
  int rows() const { return list_ ? list_->property("count").toInt() : 0; }
  // One scroll step and its frame; the clock follows (the cards' timers).
  bool scroll() {
    step(list_);
    clock.advance(16ms);
    return nextFrame(list_->window());
  }

 private:
  bool firstCard() const { return cardIn(list_); }
  static bool cardIn(const QQuickItem* item) {
    for (QQuickItem* child : item->childItems()) {
      if (child->objectName().startsWith(QLatin1String("postCard:")) && child->isVisible()) return true;
      if (cardIn(child)) return true;
    }
    return false;
  }

  QTemporaryDir home_;
  QQuickItem* list_ = nullptr;
};

// The bare counterpart: a window with a ListView of plain delegates.
class BareWindow {
 public:
  bool open() {
    engine_ = std::make_unique<QQmlEngine>();
    window_ = std::make_unique<QQuickWindow>();
    window_->resize(kWindow);
    QQmlComponent component(engine_.get());
    component.setData(QByteArrayLiteral("import QtQuick\n"
                                        "ListView {\n"
                                        "  model: 500\n"
                                        "  cacheBuffer: 600\n"
                                        "  delegate: Rectangle {\n"
                                        "    required property int index\n"
                                        "    width: ListView.view.width; height: 380; color: \"white\"; border.color: \"#E0E0E0\"\n"
                                        "    Text { x: 16; y: 16; text: \"Post \" + index; font.bold: true }\n"
                                        "    Text { x: 16; y: 48; width: parent.width - 32; wrapMode: Text.Wrap\n"
                                        "           text: \"A plain delegate of about a card's height.\" }\n"
                                        "  }\n"
                                        "}\n"),
                      QUrl(QStringLiteral("qrc:/bare_list.qml")));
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
  if (window.rows() != kPosts) {
    state.SkipWithError("the list does not hold every post");
    return;
  }
  int missed = 0;
  for (auto _ : state) {
    if (!window.scroll()) ++missed;
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["missed_frames"] = missed;
}

void BM_HomeFeedScroll(benchmark::State& state) {
  FeedWindow window;
  if (!window.open()) {
    state.SkipWithError("no card was shown");
    return;
  }
  scrollFrames(state, window);
}

void BM_BareListScroll(benchmark::State& state) {
  BareWindow window;
  if (!window.open()) {
    state.SkipWithError("the bare list did not show");
    return;
  }
  scrollFrames(state, window);
}

void BM_HomeFeedFirstCard(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<FeedWindow>();
    state.ResumeTiming();
    const bool shown = window->open();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
    if (!shown) {
      state.SkipWithError("no card was shown");
      return;
    }
  }
}

void BM_BareListFirstDelegate(benchmark::State& state) {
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

BENCHMARK(BM_HomeFeedScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);
BENCHMARK(BM_BareListScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);
BENCHMARK(BM_HomeFeedFirstCard)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BareListFirstDelegate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
QUORVEL_BENCH_RATIO(BM_HomeFeedScroll, BM_BareListScroll);
QUORVEL_BENCH_RATIO(BM_HomeFeedFirstCard, BM_BareListFirstDelegate);
