// The news cache: writing one page of 20 stories into the feed "all" (the
// stories and the feed index in one transaction, as every fetched page does)
// and reading the feed of 500 cached stories into models. The client (the
// encrypted main database on its worker, awaited from the UI thread, through
// the news repository) runs beside bare SQLite running the very statements
// the client ran for the same work (recorded once), on the same encrypted
// file opened the same way, every column of every row read
// (recorded_statements.h).
#include "core/async/fake_clock.h"
#include "data/database/app_database.h"
#include "data/database/main_database_opener.h"
#include "data/database/news_dao.h"
#include "data/database/news_local_repository.h"
#include "recorded_statements.h"
#include "bench_ratio.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using namespace quorvel;

constexpr int kPageSize = 20;
const QString kFeed = QStringLiteral("all");

template <typename T>
T await(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}

// A story as a page brings it: cover, two topics and metrics. `variant`
// changes the texts, so that a page written again is a write.
NewsStoryModel makeStory(int n, int variant) {
  const QDateTime at = QDateTime::fromSecsSinceEpoch(1760000000 - qint64(n) * 3600, Qt::UTC);
  return NewsStoryModel{
      .id = QStringLiteral("story-%1").arg(n, 5, 10, QLatin1Char('0')),
      .headline = QStringLiteral("Churches in region %1 welcome families fleeing the floods (%2)").arg(n % 40).arg(variant),
      .summary = QStringLiteral("Congregations are cooking meals and housing families who lost everything. ").repeated(4),
      .region = QStringLiteral("Kenya"),
      .regionIso = QStringLiteral("KE"),
      .postCreatedAt = at,
      .postId = QStringLiteral("0190-post-%1").arg(n),
      .channel = QStringLiteral("Global Prayer Network"),
      .topics = QList<NewsTopicRefModel>{{.name = QStringLiteral("refugees"), .title = QStringLiteral("Refugees")},
                                         {.name = QStringLiteral("prayer"), .title = QStringLiteral("Prayer movements")}},
      .coverImageUrl = QStringLiteral("https://news.example/covers/story-%1.jpg").arg(n),
      .coverObjectPosition = QStringLiteral("50% 30%"),
      .coverBrightness = 0.45,
      .metrics = QMap<QString, qint64>{{QStringLiteral("gospel_hearers"), 120 + n}},
  };
}

QList<NewsStoryModel> makePage(int first, int count, int variant) {
  QList<NewsStoryModel> stories;
  for (int n = first; n < first + count; ++n) stories.append(makeStory(n, variant));
  return stories;
}

std::shared_ptr<NewsLocalRepository> repositoryOf(AppDatabase& db) {
  // The database outlives the repository in every benchmark below.
  return std::make_shared<NewsLocalRepository>(std::shared_ptr<NewsDao>(std::shared_ptr<NewsDao>(), &db.newsDao()));
}

// A file holding `stories` cached stories in the feed, written once and
// copied by every benchmark of that size.
struct FilledFile {
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("app_drift_db.sqlite"));
  QByteArray key = MainDatabaseOpener::generateKey().toLatin1();
};

QByteArray copyFilled(const QString& path, int stories) {
  static std::map<int, std::unique_ptr<FilledFile>> files;
  std::unique_ptr<FilledFile>& file = files[stories];
  if (!file) {
    file = std::make_unique<FilledFile>();
    AppDatabase db(file->path, file->key);
    auto local = repositoryOf(db);
    for (int page = 1; page * kPageSize <= std::max(stories, kPageSize); ++page) {
      await(local->saveFeedPage(kFeed, page, kPageSize, true, makePage((page - 1) * kPageSize, kPageSize, 0)));
    }
    await(db.close());
  }
  QFile::copy(file->path, path);
  return file->key;
}

// The client's work of one benchmark on an open database.
void writePage(NewsLocalRepository& local, int variant) {
  await(local.saveFeedPage(kFeed, 1, kPageSize, true, makePage(0, kPageSize, variant)));
}

void readFeed(NewsLocalRepository& local, benchmark::State& state) {
  if (await(local.readFeed(kFeed)).size() != state.range(0)) state.SkipWithError("the feed did not hold every story");
}

void BM_NewsPageWriteToCache(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("app_drift_db.sqlite"));
  AppDatabase db(path, copyFilled(path, int(state.range(0))));
  auto local = repositoryOf(db);
  writePage(*local, 1);
  int variant = 0;
  for (auto _ : state) writePage(*local, variant++ % 2);
  state.SetItemsProcessed(state.iterations() * kPageSize);
  await(db.close());
}

void BM_NewsFeedReadToModels(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("app_drift_db.sqlite"));
  AppDatabase db(path, copyFilled(path, int(state.range(0))));
  auto local = repositoryOf(db);
  readFeed(*local, state);
  for (auto _ : state) readFeed(*local, state);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  await(db.close());
}

// Bare SQLite running the statements the client ran for `work` on the same
// file, each variant recorded once (after one unrecorded run, as the timed
// client runs find the file and its page cache warm).
template <typename Work>
void runRecordedBare(benchmark::State& state, Work work, int variants, qint64 items) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("app_drift_db.sqlite"));
  const QByteArray key = copyFilled(path, int(state.range(0)));
  std::vector<std::vector<std::string>> recorded;
  {
    AppDatabase db(path, key);
    auto local = repositoryOf(db);
    work(*local, variants);
    for (int variant = 0; variant < variants; ++variant) {
      bench::StatementRecording recording;
      recording.start(db.database());
      work(*local, variant);
      recorded.push_back(recording.stop(db.database()));
    }
    await(db.close());
  }
  bench::BareReplay bare(path, key, recorded);
  if (!bare.ready()) {
    state.SkipWithError(bare.error().c_str());
    return;
  }
  qint64 rows = 0;
  for (std::size_t variant = 0; variant < recorded.size(); ++variant) bare.run(rows);
  rows = 0;
  for (auto _ : state) {
    if (!bare.run(rows)) state.SkipWithError(bare.error().c_str());
  }
  benchmark::DoNotOptimize(bare.checksum());
  state.counters["statements"] = double(bare.statements());
  state.counters["rows"] = double(rows) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.SetItemsProcessed(state.iterations() * items);
}

void BM_NewsPageWriteBareSqlite(benchmark::State& state) {
  runRecordedBare(state, [](NewsLocalRepository& local, int variant) { writePage(local, variant % 2); }, 2, kPageSize);
}

void BM_NewsFeedReadBareSqlite(benchmark::State& state) {
  runRecordedBare(state, [&state](NewsLocalRepository& local, int) { readFeed(local, state); }, 1, state.range(0));
}

}  // namespace

BENCHMARK(BM_NewsPageWriteToCache)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewsPageWriteBareSqlite)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewsFeedReadToModels)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewsFeedReadBareSqlite)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
QUORVEL_BENCH_RATIO(BM_NewsPageWriteToCache, BM_NewsPageWriteBareSqlite);
QUORVEL_BENCH_RATIO(BM_NewsFeedReadToModels, BM_NewsFeedReadBareSqlite);
