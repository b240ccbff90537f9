// Resident memory of a list of ten video cards with one of them playing,
// beside the bare counterpart: the same list with plain pictures.
//
// Each figure comes from a fresh process (this program started again with
// --cards=videos or --cards=pictures), so that neither list profits from the
// other's freed memory. The child renders its list offscreen with the
// software renderer: ten cards of 400 x 300, each with its picture; for the
// videos, every card also holds its shared playback with a player opened on
// a clip of the local backend (as mounted cards do), and the first one plays
// and paints its pictures. It then prints its resident memory.
#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"
#include "devserver/video_routes.h"
#include "features/video/mpv_video_controller.h"
#include "features/video/video_playback.h"
#include "kit/theme/control_style.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QTest>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

using namespace quorvel;

constexpr int kCards = 10;

double residentMegabytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  if (fields.size() < 2) return 0;
  return double(fields.at(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The card pictures: a gradient of 800 x 600 per card, drawn at 400 x 300.
class CardPictures : public QQuickImageProvider {
 public:
  CardPictures() : QQuickImageProvider(QQuickImageProvider::Image) {}
  QImage requestImage(const QString& id, QSize* size, const QSize&) override {
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 800, 600);
    gradient.setColorAt(0, QColor::fromHsv((id.toInt() * 36) % 360, 160, 220));
    gradient.setColorAt(1, QColor::fromHsv((id.toInt() * 36 + 120) % 360, 200, 80));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    if (size) *size = image.size();
    return image;
  }
};

std::vector<std::shared_ptr<VideoPlayback>>& cardPlaybacks() {
  static std::vector<std::shared_ptr<VideoPlayback>> value;
  return value;
}

// Paints the pictures of one card's playback, as the video surface does.
class CardVideo : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(int card READ card WRITE setCard)

 public:
  int card() const { return card_; }
  void setCard(int card) {
    card_ = card;
    if (card < 0 || card >= int(cardPlaybacks().size())) return;
    connect(cardPlaybacks().at(card).get(), &VideoPlayback::frameChanged, this, [this] { update(); });
  }
  void paint(QPainter* painter) override {
    if (card_ < 0 || card_ >= int(cardPlaybacks().size())) return;
    const QImage frame = cardPlaybacks().at(card_)->frame();
    if (!frame.isNull()) painter->drawImage(boundingRect(), frame);
  }

 private:
  int card_ = -1;
};

const char* const kScene = R"(
import QtQuick
import Bench
ListView {
    property bool videos: false
    width: 400; height: 300 * 10
    model: 10
    delegate: Item {
        required property int index
        width: 400; height: 300
        Image { anchors.fill: parent; source: "image://cards/" + index; sourceSize.width: 400 }
        Loader {
            anchors.fill: parent
            active: videos
            sourceComponent: CardVideo { card: index }
        }
    }
}
)";

// The child: renders the list, lets it settle, prints "resident <MB>".
int runCards(int argc, char** argv, bool videos) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  quorvel::useAppControlsStyle();
  qmlRegisterType<CardVideo>("Bench", 1, 0, "CardVideo");

  devserver::DevServer server;
  std::unique_ptr<VideoPlaybacks> owner;
  if (videos) {
    if (!server.start()) return 2;
    auto store = std::make_shared<devserver::VideoStore>(devserver::FeedStore(8));
    devserver::installVideoRoutes(server, store, [](const devserver::HttpRequest&) { return true; });
    const QString base = server.baseUrl().toString();
    owner = std::make_unique<VideoPlaybacks>(
        [base](QString id) -> QCoro::Task<QString> { co_return base + QStringLiteral("/seed/videos/") + id + ".mp4"; },
        [](const QString& address) { return std::make_unique<MpvVideoController>(address); },
        VideoPlaybacks::WatchRecorder());
    for (int i = 0; i < kCards; ++i) {
      cardPlaybacks().push_back(owner->acquire(QStringLiteral("card-video-%1").arg(i)));
    }
    if (!QTest::qWaitFor([] {
          return std::all_of(cardPlaybacks().begin(), cardPlaybacks().end(), [](const auto& p) { return p->ready(); });
        }, 20000)) {
      std::fprintf(stderr, "the players did not open\n");
      return 3;
    }
    for (const std::shared_ptr<VideoPlayback>& playback : cardPlaybacks()) playback->setFrameSize(400, 300);
  }

  QQmlEngine engine;
  engine.addImageProvider(QStringLiteral("cards"), new CardPictures);
  QQmlComponent component(&engine);
  component.setData(kScene, QUrl::fromLocalFile(QStringLiteral("/bench/cards.qml")));
  std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("videos"), videos}}));
  auto* item = qobject_cast<QQuickItem*>(root.get());
  if (!item) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return 4;
  }
  QQuickWindow window;
  window.resize(400, 300 * kCards);
  item->setParentItem(window.contentItem());
  window.show();

  int frames = 0;
  if (videos) {
    QObject::connect(cardPlaybacks().front().get(), &VideoPlayback::frameChanged, [&frames] { ++frames; });
    cardPlaybacks().front()->play();
    cardPlaybacks().front()->startTimer();
  }
  // Rendered and, for the videos, a second of playing.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 1500 || (videos && frames < 10 && settle.elapsed() < 15000)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  if (videos && frames < 10) {
    std::fprintf(stderr, "the playing card drew %d pictures\n", frames);
    return 5;
  }
  std::printf("resident %.3f\n", residentMegabytes());
  std::fflush(stdout);
  // The figure is out: the process ends here, without the players' and the
  // window's teardown, which is not measured.
  std::_Exit(0);
}

std::map<std::string, double>& figures() {
  static std::map<std::string, double> value;
  return value;
}

double measureChild(const char* which) {
  QProcess child;
  child.setProgram(QCoreApplication::applicationFilePath());
  child.setArguments({QStringLiteral("--cards=") + QLatin1String(which)});
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start();
  if (!child.waitForFinished(60000) || child.exitCode() != 0) return -1;
  const QByteArray out = child.readAllStandardOutput().trimmed();
  const int at = out.lastIndexOf("resident ");
  return at < 0 ? -1 : out.mid(at + 9).toDouble();
}

void measure(benchmark::State& state, const char* which) {
  double total = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const double megabytes = measureChild(which);
    if (megabytes <= 0) {
      state.SkipWithError("the child process failed");
      return;
    }
    total += megabytes;
    ++runs;
  }
  const double mean = runs > 0 ? total / double(runs) : 0;
  state.counters["resident_MB"] = mean;
  figures()[which] = mean;
}

void BM_TenVideoCardsOnePlaying(benchmark::State& state) { measure(state, "videos"); }
void BM_TenPictureCards(benchmark::State& state) { measure(state, "pictures"); }

BENCHMARK(BM_TenVideoCardsOnePlaying)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TenPictureCards)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cards=videos") == 0) return runCards(argc, argv, true);
    if (std::strcmp(argv[i], "--cards=pictures") == 0) return runCards(argc, argv, false);
  }
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto videos = figures().find("videos");
  const auto pictures = figures().find("pictures");
  if (videos != figures().end() && pictures != figures().end() && pictures->second > 0) {
    std::printf("\nresident memory  ten video cards, one playing: %.1f MB  ten picture cards: %.1f MB  ratio %.2fx\n",
                videos->second, pictures->second, videos->second / pictures->second);
  }
  return 0;
}

#include "video_cards_memory.moc"
