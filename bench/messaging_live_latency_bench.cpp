// How long a message takes from the backend's trigger to its row in the open
// thread's watched messages (the list the thread page shows): the realtime
// event over the websocket, the 300 ms activity window of the sync driver,
// the sync's HTTP page and database writes, and the 50 ms quiet time of the
// watched query. Beside it, a bare QWebSocket round trip on the same
// loopback. Each iteration is one message; after the run the median and the
// 99th percentile of both are printed, with the coalescing windows taken off
// the client's figures.
#include "core/storage/memory_secure_storage.h"
#include "core/net/connectivity.h"
#include "data/api/messaging_realtime.h"
#include "data/api/route_navigator.h"
#include "data/database/messaging_database_provider.h"
#include "data/database/messaging_local_repository.h"
#include "data/services/auth_service.h"
#include "data/services/messaging_live.h"
#include "data/services/messaging_service.h"
#include "data/services/messaging_view_state.h"
#include "devserver/auth_routes.h"
#include "devserver/dev_server.h"
#include "devserver/messaging_routes.h"
#include "devserver/pusher_server.h"
#include "env/app_config.h"
#include "env/device_providers.h"
#include "support/task_result.h"

#include "bench_ratio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QEventLoop>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace quorvel;

// The windows the client waits on purpose: the sync driver's activity
// debounce and the watched query's quiet time.
constexpr double kCoalescingMs = 300.0 + 50.0;

// Called while the benchmarks are registered, so the variable must be set before the process
// starts. Only its presence counts: even an empty value selects the brief run of 20.
int messagesToSend() { return qEnvironmentVariableIsSet("QUORVEL_BENCH_BRIEF") ? 20 : 200; }

struct Figures {
  double median = 0;
  double p99 = 0;
};

// Takes the samples by value, so sorting leaves the caller's list in measured order. No samples
// give two zeros.
Figures figuresOf(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return {};
  // Picks the nearest rank without interpolating. With 200 samples the median is index 100 (0.5 *
  // 199 + 0.5) and the p99 index 197 (197.51 cut down); with 20 samples the p99 is index 19, the
  // largest. The empty case has to return before this, because size() - 1 would wrap around.
  const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size() - 1) + 0.5))]; };
  return {at(0.5), at(0.99)};
}

// Both sample lists outlive the benchmark that fills them, because the summary needs the two
// together. Each benchmark clears its own list before measuring.
std::vector<double>& clientTimes() {
  static std::vector<double> value;
  return value;
}
std::vector<double>& bareTimes() {
  static std::vector<double> value;
  return value;
}

// The local backend with its conversations and realtime server, a member
// signed in with the application's providers over an encrypted messaging
// database, the realtime client, user channel and sync driver as the shell
// runs them, and one thread open.
class LiveRig {
 public:
  // Builds the rig from the server up to the realtime connection. It can return false halfway, and
  // stop() then takes down whatever exists.
  bool start() {
    if (!dataHome.isValid()) return false;
    // Set before any provider is read, so that a data folder looked up through this variable is
    // the rig's temporary one.
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    devserver::installAuthRoutes(server);
    store = std::make_shared<devserver::MessagingStore>();
    // Any bearer header counts as the signed-in member, since the token's text is not compared;
    // other requests get an empty member. The lambda holds its own share of the store.
    const auto memberOf = [s = store](const devserver::HttpRequest& request) {
      return request.header("Authorization").startsWith("Bearer ") ? s->member : QString();
    };
    devserver::installMessagingRoutes(server, store, memberOf);
    pusher = devserver::installMessagingRealtime(server, store, memberOf);
    if (!server.start()) return false;
    const QString base = server.baseUrl().toString();
    // Every backend address leads to the one local server, so this has to wait until the server
    // has started and its base URL can be read.
    appEnv().loadFromString(QStringLiteral("BASE_URL=") + base + QStringLiteral("\nMESSAGING_BASE_URL=") + base +
                            QStringLiteral("\nMESSENGER_BASE_URL=") + base + QStringLiteral("\nSUPPORTER_BASE_URL=") +
                            base + QStringLiteral("\nMESSAGE_HUB=") + base + QStringLiteral("/hub\n"));
    auto storage = std::make_shared<core::MemorySecureStorage>();
    auto navigator = std::make_shared<RouteStackNavigator>();
    auto connectivity = std::make_shared<core::ManualConnectivity>(core::ConnectivityResult::wifi);
    container = std::make_unique<core::ProviderContainer>(
        std::vector<std::shared_ptr<core::ProviderObserver>>{},
        std::vector<core::Override>{
            secureStorageProvider.overrideWith(
                [storage](const core::Ref&) -> std::shared_ptr<core::SecureStorage> { return storage; }),
            routeNavigatorProvider.overrideWith(
                [navigator](const core::Ref&) -> std::shared_ptr<RouteNavigator> { return navigator; }),
            packageInfoProvider.overrideWithValue(
                PackageInfo{.version = QStringLiteral("1.1.9"), .buildNumber = QStringLiteral("1109")}),
            connectivityProvider.overrideWithValue(std::static_pointer_cast<core::Connectivity>(connectivity)),
        });
    testing::resultOf(container->read(authServiceProvider)
                          ->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QStringLiteral("123456")));
    container->flush();
    // The database future is waited for before the service is first read, so opening the database
    // is no part of a measured message.
    testing::resultOf(container->future(messagingDriftDatabaseProvider));
    // The callback does nothing on purpose: the held subscription keeps a listener on the service
    // provider until stop() drops it.
    keepService = container->listen(messagingServiceProvider, [](auto, auto&) {}, false);
    std::shared_ptr<MessagingService> service = container->read(messagingServiceProvider);
    service->signedInUserId = store->member;

    // This must be the thread that oneMessage() posts to, the store's first, or the watched rows
    // would never contain the message.
    threadId = store->threads.at(0).id;
    testing::resultOf(service->applyThreadEnvelopeResponse(testing::resultOf(service->remote().getThread(threadId))));
    container->notifier(messagingOpenThreadProvider).openThread(threadId);
    rows = container->listen(messagingMessagesProvider(threadId), [this](const auto*, const auto& value) {
      if (!value.hasValue() || value.hasError()) return;
      for (const auto& m : *value.valueOrNull()) {
        // Later emissions of the list still contain the same row, so `arrived` lets only the first
        // one count. `wake` is empty while no event loop is waiting; oneMessage() then sees the
        // flag instead.
        if (m.textContent() == awaited && !arrived) {
          arrived = true;
          if (wake) wake();
        }
      }
    });

    ReverbConfig config;
    config.appKey = pusher->app().key;
    config.host = QStringLiteral("127.0.0.1");
    config.port = server.port();
    config.useTLS = false;
    config.authEndpoint = base + QStringLiteral("/api/v1/broadcasting/auth");
    realtime = std::make_shared<ReverbClient>(
        config, []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("member-token"); }, nullptr);
    MessagingSyncDriver::Hooks hooks;
    // A weak pointer keeps the driver's hook from prolonging the service's life. During a sync the
    // coroutine holds the locked pointer, so the service lasts until that sync ends; if it is
    // already gone, the result is a default one.
    std::weak_ptr<MessagingService> weak = service;
    const QString me = store->member;
    const QString open = threadId;
    hooks.syncOnce = [weak, me, open]() -> QCoro::Task<MessagingSyncResult> {
      auto s = weak.lock();
      if (!s) co_return MessagingSyncResult{};
      auto syncing = s->syncOnce(open, me);
      co_return co_await std::move(syncing);
    };
    // The driver comes first because the two callbacks below use it, and both are in place before
    // connect() so that the first connection change reaches the driver.
    driver = std::make_unique<MessagingSyncDriver>(hooks, true, false, AppLifecycle::resumed);
    connected = realtime->connectedChanges().listen([this](bool up) { driver->setRealtimeConnected(up); });
    channel = std::make_unique<MessagingUserChannel>(
        realtime.get(), store->member, [this] { driver->syncSoon(); },
        [](QString) -> QCoro::Task<void> { co_return; }, false);
    testing::resultOf(realtime->connect());
    const QString userChannel = QStringLiteral("private-messaging.user.") + store->member;
    // Being connected is not enough: an event triggered before the server lists the subscription
    // would have no subscriber to go to, and the first message would time out.
    if (!QTest::qWaitFor([&] { return realtime->connected() && !pusher->subscribers(userChannel).isEmpty(); }, 10000)) {
      return false;
    }
    // The first sync of the driver has run.
    return QTest::qWaitFor([&] { return !service->isSyncing(); }, 10000);
  }

  // Milliseconds from the trigger of one message of the other member to its
  // row in the open thread; negative when it never showed.
  double oneMessage(int n) {
    devserver::MessagingStore::Thread& thread = store->threads[0];
    // Ends up as the last member who is not the signed-in one, so the message comes from someone
    // else.
    QString other;
    for (const QString& m : thread.members) {
      if (m != store->member) other = m;
    }
    // The number makes each text unique within the run, so rows of earlier messages cannot match.
    // Text and flag are set before the post, ready for a row that comes early.
    awaited = QStringLiteral("bench message %1").arg(n);
    arrived = false;
    // The message is stored before the clock starts; only the activity call that announces it, and
    // what follows, is timed.
    store->post(thread, other, QJsonObject{{"text_content", awaited}});
    QElapsedTimer clock;
    clock.start();
    store->activity(thread, QStringLiteral("message"), QString());
    double ms = -1.0;
    if (!arrived) {
      // The row's arrival ends the wait at once, without polling.
      QEventLoop loop;
      // The time is taken inside the row's callback, before the loop unwinds. On a timeout this
      // never runs and the result stays negative.
      wake = [&] {
        ms = double(clock.nsecsElapsed()) / 1e6;
        loop.quit();
      };
      // With the loop as its context, the timer dies with it and cannot end the wait of a later
      // message.
      QTimer::singleShot(10000, &loop, &QEventLoop::quit);
      loop.exec();
      // `wake` refers to locals of this call, so it must be emptied before they go; a row arriving
      // after a timeout would otherwise call into a dead loop.
      wake = {};
    } else {
      ms = double(clock.nsecsElapsed()) / 1e6;
    }
    return arrived ? ms : -1.0;
  }

  // The order matters. The row listener, the connection listener and the channel go before the
  // driver their callbacks use, and the channel before the client it points to. The database is
  // closed while the container still exists. The environment is global, so it is cleared for
  // whatever runs next.
  void stop() {
    rows = {};
    connected.cancel();
    channel.reset();
    driver.reset();
    if (realtime) realtime->dispose();
    realtime.reset();
    keepService = {};
    if (container) {
      const auto value = container->read(messagingDriftDatabaseProvider);
      if (value.hasValue() && !value.hasError()) testing::resultOf((*value.valueOrNull())->close());
    }
    container.reset();
    QCoreApplication::processEvents();
    appEnv().clear();
  }

 private:
  // Members are destroyed in reverse order, so the folder declared first is removed last, after
  // the server and the container.
  QTemporaryDir dataHome;
  devserver::DevServer server;
  std::shared_ptr<devserver::MessagingStore> store;
  // Not owned: stop() never deletes it.
  devserver::PusherServer* pusher = nullptr;
  std::unique_ptr<core::ProviderContainer> container;
  core::ProviderSubscription keepService;
  core::ProviderSubscription rows;
  std::shared_ptr<ReverbClient> realtime;
  std::unique_ptr<MessagingSyncDriver> driver;
  std::unique_ptr<MessagingUserChannel> channel;
  core::Subscription connected;
  QString threadId;
  QString awaited;
  bool arrived = false;
  std::function<void()> wake;
};

// Reports the times measured by oneMessage() instead of the loop's own, so storing the message
// stays out of the figure. A failed start still needs stop(), since the rig has no destructor that
// does its work.
void BM_TriggerToOpenThreadRow(benchmark::State& state) {
  LiveRig rig;
  if (!rig.start()) {
    state.SkipWithError("the live rig did not start");
    rig.stop();
    return;
  }
  clientTimes().clear();
  int n = 0;
  for (auto _ : state) {
    const double ms = rig.oneMessage(n++);
    if (ms < 0) {
      state.SkipWithError("a message never showed");
      break;
    }
    clientTimes().push_back(ms);
    state.SetIterationTime(ms / 1e3);
  }
  rig.stop();
  const Figures f = figuresOf(clientTimes());
  state.counters["median_ms"] = f.median;
  state.counters["p99_ms"] = f.p99;
}
// Registered ahead of the bare benchmark, which prints the summary and needs these samples by
// then.
BENCHMARK(BM_TriggerToOpenThreadRow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(messagesToSend());

// What remains of the client's time once its deliberate waits are taken off,
// beside the bare round trip.
void printSummary() {
  // If only one of the two benchmarks ran, as under a filter, there is nothing to compare and no
  // median to divide by.
  if (clientTimes().empty() || bareTimes().empty()) return;
  const Figures client = figuresOf(clientTimes());
  const Figures bare = figuresOf(bareTimes());
  // A client median of 362 ms leaves 12 ms; beside a bare median of 0.1 ms that prints as a ratio
  // of 120.0x.
  const double medianLeft = client.median - kCoalescingMs;
  const double p99Left = client.p99 - kCoalescingMs;
  std::printf("trigger to row over %zu messages: median %.2f ms, p99 %.2f ms\n", clientTimes().size(), client.median,
              client.p99);
  std::printf("bare websocket round trip over %zu messages: median %.3f ms, p99 %.3f ms\n", bareTimes().size(),
              bare.median, bare.p99);
  std::printf("less the %.0f ms of coalescing windows: median %.2f ms, p99 %.2f ms; ratio to bare %.1fx (median), "
              "%.1fx (p99)\n",
              kCoalescingMs, medianLeft, p99Left, medianLeft / bare.median, p99Left / bare.p99);
}

// The bare counterpart: one text frame to an echoing QWebSocketServer on the
// same loopback and back, timed the same way.
void BM_BareWebSocketRoundTrip(benchmark::State& state) {
  QWebSocketServer server(QStringLiteral("bench"), QWebSocketServer::NonSecureMode);
  if (!server.listen(QHostAddress::LocalHost)) {
    state.SkipWithError("no loopback listener");
    return;
  }
  // Keeps the accepted sockets alive for the echo. Declared after the server, the list is
  // destroyed before it.
  std::vector<std::unique_ptr<QWebSocket>> peers;
  QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
    peers.emplace_back(server.nextPendingConnection());
    QWebSocket* peer = peers.back().get();
    QObject::connect(peer, &QWebSocket::textMessageReceived, peer, [peer](const QString& text) { peer->sendTextMessage(text); });
  });
  QWebSocket client;
  bool open = false;
  QObject::connect(&client, &QWebSocket::connected, [&] { open = true; });
  client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(server.serverPort())));
  if (!QTest::qWaitFor([&] { return open; }, 5000)) {
    state.SkipWithError("no connection");
    return;
  }
  QString echoed;
  QEventLoop loop;
  double ms = 0;
  QElapsedTimer clock;
  // The clock is read as the echo arrives, so leaving the loop is not counted.
  QObject::connect(&client, &QWebSocket::textMessageReceived, [&](const QString& text) {
    echoed = text;
    ms = double(clock.nsecsElapsed()) / 1e6;
    loop.quit();
  });
  bareTimes().clear();
  int n = 0;
  for (auto _ : state) {
    const QString text = QStringLiteral("bench message %1").arg(n++);
    clock.start();
    client.sendTextMessage(text);
    // A fresh guard each round dies with the round, so an unused timeout cannot cut a later one
    // short. When it fires, `echoed` still holds the previous text, which differs by its number,
    // and the check below fails.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(5000);
    loop.exec();
    if (echoed != text) {
      state.SkipWithError("no echo");
      break;
    }
    bareTimes().push_back(ms);
    state.SetIterationTime(ms / 1e3);
  }
  client.close();
  const Figures f = figuresOf(bareTimes());
  state.counters["median_ms"] = f.median;
  state.counters["p99_ms"] = f.p99;
  printSummary();
}
BENCHMARK(BM_BareWebSocketRoundTrip)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(messagesToSend());

QUORVEL_BENCH_RATIO(BM_TriggerToOpenThreadRow, BM_BareWebSocketRoundTrip);

}  // namespace
