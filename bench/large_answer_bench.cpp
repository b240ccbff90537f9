// A JSON answer of tens of megabytes over loopback: how long the UI thread's
// event loop stands still while the client receives and decodes it, beside
// the bare way (the network access manager's reply parsed on the UI thread),
// in the same run. The figure is the longest gap between two turns of a
// 1 ms timer on the UI thread.
#include "core/http/http_client.h"
#include "core/http/network_manager.h"
#include "devserver/dev_server.h"
#include "support/task_result.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace quorvel;

QByteArray largeAnswer() {
  QJsonArray posts;
  for (int i = 0; i < 50000; ++i) {
    posts.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("post-%1").arg(i)},
                             {QStringLiteral("body"), QStringLiteral("A long body of a post, repeated. ").repeated(6)},
                             {QStringLiteral("like_count"), i}});
  }
  return QJsonDocument(QJsonObject{{QStringLiteral("data"), posts}}).toJson(QJsonDocument::Compact);
}

// The longest time the UI thread's event loop went without a turn while
// `work` ran to its end.
template <class Work>
double longestStallMs(Work&& work) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  qint64 longest = 0;
  QTimer ticker;
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  ticker.start();
  work();
  longest = std::max(longest, clock.elapsed() - last);
  return static_cast<double>(longest);
}

void BM_LargeAnswerLongestUiStall(benchmark::State& state) {
  devserver::DevServer server;
  if (!server.start()) {
    state.SkipWithError("the local backend did not start");
    return;
  }
  const QByteArray body = largeAnswer();
  server.route("GET", QStringLiteral("/api/large"), [&body](const devserver::HttpRequest&) {
    return devserver::HttpResponse::bytes(body, "application/json");
  });
  core::HttpClient client(server.baseUrl().toString());
  QUrl url = server.baseUrl();
  url.setPath(QStringLiteral("/api/large"));

  double client_ms = 0;
  double bare_ms = 0;
  for (auto _ : state) {
    client_ms += longestStallMs([&] {
      const core::HttpReply reply = testing::resultOf(client.get(QStringLiteral("/api/large")));
      if (reply.object().value(QLatin1String("data")).toArray().size() != 50000) state.SkipWithError("lost posts");
    });
    bare_ms += longestStallMs([&] {
      QNetworkReply* reply = core::sharedNetworkManager()->get(QNetworkRequest(url));
      QEventLoop loop;
      QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
      loop.exec();
      const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
      if (document.object().value(QLatin1String("data")).toArray().size() != 50000) state.SkipWithError("lost posts");
      reply->deleteLater();
    });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["answer_MB"] = static_cast<double>(body.size()) / 1e6;
  state.counters["client_stall_ms"] = client_ms / n;
  state.counters["bare_stall_ms"] = bare_ms / n;
  state.counters["stall_ratio"] = bare_ms > 0 ? client_ms / bare_ms : 0;
}
BENCHMARK(BM_LargeAnswerLongestUiStall)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
