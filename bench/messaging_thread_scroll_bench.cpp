// A conversation of the messaging API in a real window (offscreen), its
// local mirror holding 2,000 cached messages of mixed kinds (text, replies
// with their quotes, single pictures, pairs of pictures, PDF files), the
// pictures in the image cache, the backend knowing the conversation but
// answering no page of messages (so the cached rows stay what is shown):
// - scrolling: each iteration moves the message list by 60 px and waits for
//   the frame that shows it; the counter "fps" is frames per second. From the
//   oldest end it jumps back to the newest and goes on.
// - the first bubble: from the view's engine and window being made, through
//   the pushed conversation page, to the first frame in which a bubble stands.
//   As in the running client, the main database is open by then.
// Beside each, the bare counterpart of the messenger's benchmark: a ListView
// of 2,000 plain delegates in a window of the same size, scrolled and timed
// the same way.
#include "ui/dashboard/shell_fixture.h"
#include "env/localization.h"

#include "core/async/system_clock.h"
#include "core/storage/image_disk_cache.h"
#include "data/api/user_notifier.h"
#include "data/database/messaging_dao.h"
#include "data/database/messaging_database_provider.h"
#include "data/services/auth_service.h"
#include "data/services/messaging_service.h"
#include "devserver/messaging_routes.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/messaging_thread_route_args.h"
#include "features/conversations/messaging_attachment_image_source.h"

#include "bench_ratio.h"
#include "thread_scroll_harness.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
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

class ConversationWindow : public quorvel::testing::ShellFixture {
  // The application's own clock over the fixture's fake one: the mirror's
  // watched lists are debounced on it, and what is timed here is the time a
  // member waits.
  core::SystemClock wallClock_;
  core::ScopedClockOverride wallTime_{wallClock_};

 public:
  // The conversations are served by the same local backend.
  QString extraEnv() const override {
    return QStringLiteral("MESSAGING_BASE_URL=") + server.baseUrl().toString() + QStringLiteral("\n");
  }
  ConversationWindow() {
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
      qputenv(variable, home_.filePath(QString::fromLatin1(variable)).toLocal8Bit());
    }
    SetUp();
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    store_ = std::make_shared<devserver::MessagingStore>();
    devserver::installMessagingRoutes(server, store_, [this](const devserver::HttpRequest& r) {
      return server.accountId(r).isEmpty() ? QString() : store_->member;
    });
    userAlive = container->listen(userProvider, [](const auto*, const auto&) {});
    wait(container->read(authServiceProvider)
             ->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QStringLiteral("123456")));
    container->notifier(userProvider)
        .setUser(UserModel{.id = store_->member, .firstName = QStringLiteral("Grace"),
                           .lastName = QStringLiteral("Hopper"), .fullName = QStringLiteral("Grace Hopper")});
    // The shell watches the stored user for its whole life (the route guard
    // reads it at start), so the main database is open before a member can
    // open a conversation: its opening is not part of what is timed.
    storedUserAlive_ = container->listen(userStreamProvider, [](const auto*, const auto&) {});
    wait(container->future(userStreamProvider));
    databaseAlive_ = container->listen(messagingDriftDatabaseProvider, [](const auto*, const auto&) {});
    wait(container->future(messagingDriftDatabaseProvider));
    serviceAlive_ = container->listen(messagingServiceProvider, [](const auto*, const auto&) {});
    seed();
  }
  ~ConversationWindow() override {
    serviceAlive_.close();
    databaseAlive_.close();
    storedUserAlive_.close();
    TearDown();
  }
  void TestBody() override {}

  bool open() {
    showRouter(kWindow);
    wait(router->push(MessagingThreadRoute({.threadId = threadId_})));
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 10000) {
      settle();
      list_ = find(QStringLiteral("messagingMessages"));
      if (list_ && list_->property("count").toInt() > 0 && bubbleIn(list_)) return nextFrame(list_->window());
    }
    return false;
  }
  int rows() const { return list_ ? list_->property("count").toInt() : 0; }
  // The conversation shows its newest page first and every cached message
  // once scrolled towards the oldest end of it; the scroll then starts again
  // from the newest.
  bool holdEverything() {
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 10000 && rows() != kMessages) {
      list_->setProperty("contentY", list_->property("originY"));
      settle();
    }
    QMetaObject::invokeMethod(list_, "positionViewAtBeginning");
    return rows() == kMessages && nextFrame(list_->window());
  }
  bool scroll() {
    step(list_);
    return nextFrame(list_->window());
  }

 private:
  void seed() {
    // The conversation on the server, without messages of its own.
    devserver::MessagingStore::Thread& server = store_->threads.first();
    threadId_ = server.id;
    const QString other = server.members.last();
    server.messages.clear();
    auto service = container->read(messagingServiceProvider);
    wait(service->applyThreadEnvelopeResponse(wait(service->remote().getThread(threadId_))));

    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(0x2a, 0x7a, 0x9c));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto picture = [&](int n, int k) {
      const QString id = QStringLiteral("0190b000-0000-7000-8000-%1").arg(n * 4 + k, 12, 10, QLatin1Char('0'));
      core::ImageDiskCache::defaultCache().put(MessagingAttachmentImageSource::cacheKey(id, true), png);
      return MessagingAttachmentModel{.id = id, .fileName = QStringLiteral("photo-%1.png").arg(n),
                                      .mimeType = QStringLiteral("image/png"), .size = png.size(), .width = 400,
                                      .height = 300, .hasThumbnail = true, .position = k};
    };
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-20);
    QList<MessagingMessageModel> messages;
    for (int i = 1; i <= kMessages; ++i) {
      const bool mine = i % 3 == 0;
      const QString sender = mine ? store_->member : other;
      using Msg = MessagingMessageModel;
      Msg m{.id = QStringLiteral("0190a000-0000-7000-8000-%1").arg(i, 12, 10, QLatin1Char('0')),
            .threadId = threadId_,
            .senderId = sender,
            .textContent = QStringLiteral("Message %1: shall we meet on Thursday after the study group?").arg(i),
            .createdAt = start.addSecs(i * 600),
            .updatedAt = start.addSecs(i * 600),
            .receipts = QList<MessagingReceiptModel>{},
            .attachments = QList<MessagingAttachmentModel>{}};
      switch (i % 10) {
        case 1: m = m.with(&Msg::attachments, std::optional(QList{picture(i, 0)})); break;
        case 4:
          m = m.with(&Msg::attachments, std::optional(QList{picture(i, 0), picture(i, 1)}))
                  .with(&Msg::textContent, std::optional<QString>());
          break;
        case 7:
          m = m.with(&Msg::attachments,
                     std::optional(QList{MessagingAttachmentModel{
                         .id = QStringLiteral("0190c000-0000-7000-8000-%1").arg(i, 12, 10, QLatin1Char('0')),
                         .fileName = QStringLiteral("minutes-%1.pdf").arg(i),
                         .mimeType = QStringLiteral("application/pdf"), .size = 48213}}));
          break;
        case 2:
        case 8:
          m = m.with(&Msg::replyToId, std::optional(messages.last().id()))
                  .with(&Msg::replySnapshot,
                        std::optional(MessagingReplySnapshot{.senderId = messages.last().senderId().value_or(QString()),
                                                             .excerpt = messages.last().textContent()}));
          break;
        default: break;
      }
      messages.append(m);
    }
    wait(service->local().dao().upsertMessages(messages, QDateTime::currentDateTimeUtc()));
  }
  static bool bubbleIn(const QQuickItem* item) {
    for (QQuickItem* child : item->childItems()) {
      if (child->objectName().startsWith(QLatin1String("messaging_bubble")) && child->isVisible()) return true;
      if (bubbleIn(child)) return true;
    }
    return false;
  }

  QTemporaryDir home_;
  std::shared_ptr<devserver::MessagingStore> store_;
  core::ProviderSubscription storedUserAlive_;
  core::ProviderSubscription databaseAlive_;
  core::ProviderSubscription serviceAlive_;
  QString threadId_;
  QQuickItem* list_ = nullptr;
};

void BM_MessagingThreadScroll(benchmark::State& state) {
  ConversationWindow window;
  if (!window.open()) {
    state.SkipWithError("no bubble was shown");
    return;
  }
  if (!window.holdEverything()) {
    state.SkipWithError("the older messages did not come in");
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

void BM_MessagingThreadFirstBubble(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<ConversationWindow>();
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

BENCHMARK(BM_MessagingThreadScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);
BENCHMARK(BM_BareMessageListScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);
BENCHMARK(BM_MessagingThreadFirstBubble)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BareMessageListFirstDelegate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
QUORVEL_BENCH_RATIO(BM_MessagingThreadScroll, BM_BareMessageListScroll);
QUORVEL_BENCH_RATIO(BM_MessagingThreadFirstBubble, BM_BareMessageListFirstDelegate);
