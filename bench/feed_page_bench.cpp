// One feed page written through the post cache (50 posts with owners,
// channels and media, in one transaction) and the 500-post feed read back
// through the watched query into models, as the home tab sees it. Beside it,
// bare SQLite runs the same reads with prepared statements on the same
// encrypted file; the counters give its time, the ratio of the two and the
// statements our side runs per page (the read's share does not grow with
// the feed: the media, owners and channels of all posts come in one query
// per kind). The 50 ms quiet period runs on a fake clock advanced at once.
#include "core/async/fake_clock.h"
#include "core/db/sqlite_connection.h"
#include "data/database/app_database.h"
#include "data/database/channel_dao.h"
#include "data/database/main_database_opener.h"
#include "data/database/post_dao.h"
#include "data/database/user_profile_dao.h"
#include "data/services/post_local_repository.h"
#include "devserver/feed_routes.h"
#include "bare_feed_reads.h"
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

// Mean milliseconds of the bare reads, every column of every row stepped.
double bareReadMilliseconds(sqlite3* db, int runs) {
  std::vector<sqlite3_stmt*> prepared;
  for (const char* sql : kBareFeedReads) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) return -1;
    prepared.push_back(stmt);
  }
  qint64 bytes = 0;
  QElapsedTimer timer;
  timer.start();
  for (int run = 0; run < runs; ++run) {
    for (sqlite3_stmt* stmt : prepared) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) bytes += sqlite3_column_bytes(stmt, c);
      }
      sqlite3_reset(stmt);
    }
  }
  const double ms = double(timer.nsecsElapsed()) / 1e6 / runs;
  benchmark::DoNotOptimize(bytes);
  for (sqlite3_stmt* stmt : prepared) sqlite3_finalize(stmt);
  return ms;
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
  feed.stop();
  await(db.close());

  // The bare reads on the same file, opened with the same cipher and key.
  sqlite3* bare = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
  const QByteArray keying = "PRAGMA cipher='sqlcipher'; PRAGMA legacy=4; PRAGMA key='" + key.toLatin1() + "';";
  sqlite3_exec(bare, keying.constData(), nullptr, nullptr, nullptr);
  const double bareMs = bareReadMilliseconds(bare, 20);
  sqlite3_close_v2(bare);
  if (bareMs < 0) state.SkipWithError("the bare reads did not prepare");

  state.counters["statements_per_page"] =
      double(counted) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["bare_reads_ms"] = bareMs;
  state.counters["ratio_to_bare"] = bareMs > 0 ? oursMs / bareMs : 0;
  state.SetItemsProcessed(state.iterations() * kPosts);
}

}  // namespace

BENCHMARK(BM_PageWriteAndFeedToModels)->Unit(benchmark::kMillisecond)->UseRealTime();
