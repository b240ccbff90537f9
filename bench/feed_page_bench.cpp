// One feed page written through the post cache (50 posts with owners,
// channels and media, in one transaction) and the 500-post feed read back
// through the watched query into models, as the home tab sees it. Beside it,
// bare SQLite runs the statements one such page ran (the write and the reads,
// recorded: recorded_statements.h) on the same encrypted file opened the same
// way; the counters give its time, the ratio of the two and the statements
// our side runs per page (the read's share does not grow with the feed: the
// media, owners and channels of all posts come in one query per kind). The
// 50 ms quiet period runs on a fake clock advanced at once.
#include "core/async/fake_clock.h"
#include "core/db/sqlite_connection.h"
#include "data/database/app_database.h"
#include "data/database/channel_dao.h"
#include "data/database/main_database_opener.h"
#include "data/database/post_dao.h"
#include "data/database/user_profile_dao.h"
#include "data/services/post_local_repository.h"
#include "devserver/feed_routes.h"
#include "recorded_statements.h"
#include "watched_feed.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>

namespace {

using namespace quorvel;
using namespace std::chrono_literals;

constexpr int kPosts = 500;
constexpr int kPageSize = 50;

template <typename T>
T await(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}

// A non-owning handle to a DAO of the database, for the repository.
template <class Dao>
std::shared_ptr<Dao> borrowed(Dao& dao) {
  return std::shared_ptr<Dao>(&dao, [](Dao*) {});
}

void BM_PageWriteAndFeedToModels(benchmark::State& state) {
  QTemporaryDir dir;
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  const QString path = dir.filePath(QStringLiteral("app_drift_db.sqlite"));
  const QString key = MainDatabaseOpener::generateKey();
  AppDatabase db(path, key.toLatin1());
  PostLocalRepository repository(borrowed(db.postDao()), borrowed(db.channelDao()), borrowed(db.userProfileDao()),
                                 [] { return QStringLiteral("1.0.0"); });

  const devserver::FeedStore seed(kPosts);
  QList<PostModel> posts;
  for (const QJsonObject& json : seed.posts()) posts.append(PostModel::fromJson(json));
  for (int offset = 0; offset < kPosts; offset += kPageSize) {
    await(repository.cachePostsPage(posts.mid(offset, kPageSize), offset == 0 ? QString() : QStringLiteral("next"),
                                    QStringLiteral("all")));
  }

  WatchedFeed feed(db, clock);
  feed.waitForList(0);
  if (feed.lastSize() != kPosts) state.SkipWithError("the feed did not hold every post");

  // Statements stepped on the database worker, counted while a page is timed.
  auto statements = std::make_shared<std::atomic<qint64>>(0);
  auto trace = [statements](bool on) {
    return [statements, on](core::db::WriteContext& context) {
      sqlite3_trace_v2(
          context.connection().handle(), on ? SQLITE_TRACE_STMT : 0,
          on ? +[](unsigned, void* c, void*, void*) {
            static_cast<std::atomic<qint64>*>(c)->fetch_add(1);
            return 0;
          }
             : nullptr,
          statements.get());
    };
  };
  await(db.postDao().transaction(trace(true)));
  statements->store(0);

  const QList<PostModel> page = posts.mid(100, kPageSize);
  QElapsedTimer ours;
  ours.start();
  for (auto _ : state) {
    const int before = feed.emitted();
    await(repository.cachePostsPage(page, QStringLiteral("next"), QStringLiteral("all")));
    feed.waitForList(before);
  }
  const double oursMs = double(ours.nsecsElapsed()) / 1e6 / double(std::max<benchmark::IterationCount>(1, state.iterations()));
  const qint64 counted = statements->load();
  await(db.postDao().transaction(trace(false)));

  // One more page, its statements recorded for the bare side.
  bench::StatementRecording recording;
  recording.start(db.database());
  {
    const int before = feed.emitted();
    await(repository.cachePostsPage(page, QStringLiteral("next"), QStringLiteral("all")));
    feed.waitForList(before);
  }
  const std::vector<std::string> recorded = recording.stop(db.database());
  feed.stop();
  await(db.close());

  double bareMs = -1;
  {
    bench::BareReplay bare(path, key.toLatin1(), {recorded});
    qint64 rows = 0;
    constexpr int kBareRuns = 10;
    QElapsedTimer timer;
    timer.start();
    for (int run = 0; run < kBareRuns && bare.ready(); ++run) bare.run(rows);
    if (bare.ready()) bareMs = double(timer.nsecsElapsed()) / 1e6 / kBareRuns;
    benchmark::DoNotOptimize(bare.checksum());
    if (!bare.ready()) state.SkipWithError(bare.error().c_str());
  }

  state.counters["statements_per_page"] =
      double(counted) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["bare_reads_ms"] = bareMs;
  state.counters["ratio_to_bare"] = bareMs > 0 ? oursMs / bareMs : 0;
  state.SetItemsProcessed(state.iterations() * kPosts);
}

}  // namespace

BENCHMARK(BM_PageWriteAndFeedToModels)->Unit(benchmark::kMillisecond)->UseRealTime();
