// The feed of cached posts with media, owners and channels, at 50, 500 and
// 5,000 posts:
// - the read: the feed query and the assembly of its models (media, owners
//   and pictures looked up, models built) in one read on the worker;
// - the watched read: a fresh watch of the feed, as a page opening it makes,
//   until its first list of models has been delivered on the UI thread;
// - both beside bare SQLite running the very statements the client ran for
//   them (recorded once), on the same encrypted file opened the same way,
//   every column of every row read (recorded_statements.h); the bare side
//   reads on the calling thread, the client on its database worker;
// - the write of a like to one post, beside the same statements in bare
//   SQLite, recorded the same way;
// - for reference, the watched feed from that write to the list of models
//   delivered on the UI thread.
// The 50 ms quiet period runs on a fake clock that is advanced at once, so
// the figures are the work, not the wait.
#include "core/async/fake_clock.h"
#include "core/db/sqlite_connection.h"
#include "core/db/table_statements.h"
#include "data/database/app_database.h"
#include "data/database/main_database_opener.h"
#include "data/database/post_assembly.h"
#include "data/database/post_dao.h"
#include "recorded_statements.h"
#include "watched_feed.h"
#include "bench_ratio.h"

#include <QCoreApplication>
#include <QFile>
#include <QCoroTask>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <memory>

namespace {

using namespace quorvel;
using namespace std::chrono_literals;

constexpr int kOwners = 60;
constexpr int kChannels = 20;

struct Cache {
  QList<ImagesTableCompanion> channelImages;
  QList<ChannelsTableCompanion> channels;
  QList<ConnectionsTableCompanion> owners;
  QList<PostsTableCompanion> posts;
  QList<ImagesTableCompanion> images;
  QList<VideosTableCompanion> videos;
  QList<FilesTableCompanion> files;
  QList<AttachmentsTableCompanion> attachments;
  QList<PostFeedIndexesTableCompanion> feed;
};

ImagesTableCompanion image(const QString& id, const QDateTime& at) {
  return {.id = id, .fileId = id + QStringLiteral("-file"), .blurHash = QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdnj"),
          .ratio = 1.5, .createdAt = at, .updatedAt = at};
}

Cache makeCache(int posts) {
  Cache cache;
  // In UTC, as every date-time of the page is when it comes from the API.
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
  for (int c = 0; c < kChannels; ++c) {
    const QString avatar = QStringLiteral("channel-avatar-%1").arg(c);
    const QString cover = QStringLiteral("channel-cover-%1").arg(c);
    cache.channelImages.append(image(avatar, now));
    cache.channelImages.append(image(cover, now));
    cache.channels.append({.id = QStringLiteral("channel-%1").arg(c), .name = QStringLiteral("Channel %1").arg(c),
                           .description = QStringLiteral("A channel"), .memberCount = 100 + c,
                           .avatarImageId = avatar, .coverImageId = cover});
  }
  for (int o = 0; o < kOwners; ++o) {
    const QString picture = QStringLiteral("owner-picture-%1").arg(o);
    cache.images.append(image(picture, now));
    cache.owners.append({.id = QStringLiteral("user-%1").arg(o), .fullName = QStringLiteral("Member %1").arg(o),
                         .profilePictureId = picture});
  }
  for (int i = 0; i < posts; ++i) {
    const QString id = QStringLiteral("post-%1").arg(i, 4, 10, QLatin1Char('0'));
    cache.posts.append({.id = id,
                        .typeString = QStringLiteral("post"),
                        .body = QStringLiteral("Body of the post %1, a few sentences long as most posts are. ").arg(i),
                        .createdAt = now.addSecs(-i * 60),
                        .commentCount = i % 7,
                        .likeCount = i % 11,
                        .pinnedAt = i % 100 == 0 ? std::optional<QDateTime>(now) : std::nullopt,
                        .ownerId = QStringLiteral("user-%1").arg(i % kOwners),
                        .channelId = QStringLiteral("channel-%1").arg(i % kChannels)});
    int order = 0;
    for (int k = 0; k < 2; ++k) {
      const QString imageId = QStringLiteral("%1-image-%2").arg(id).arg(k);
      ImagesTableCompanion row = image(imageId, now);
      row.postId = id;
      cache.images.append(row);
      cache.attachments.append({.id = imageId + QStringLiteral("-a"), .attachmentType = QStringLiteral("image"),
                                .attachmentId = imageId, .order = qint64(order++), .postId = id});
    }
    if (i % 5 == 0) {
      const QString videoId = id + QStringLiteral("-video");
      cache.videos.append({.id = videoId, .blurHash = QStringLiteral("V"), .ratio = 0.56, .postId = id});
      cache.attachments.append({.id = videoId + QStringLiteral("-a"), .attachmentType = QStringLiteral("video"),
                                .attachmentId = videoId, .order = qint64(order++), .postId = id});
    }
    if (i % 9 == 0) {
      const QString fileId = id + QStringLiteral("-file");
      cache.files.append({.id = fileId, .name = QStringLiteral("notes.pdf"), .size = 4096,
                          .mimeType = QStringLiteral("application/pdf"), .postId = id});
      cache.attachments.append({.id = fileId + QStringLiteral("-a"), .attachmentType = QStringLiteral("file"),
                                .attachmentId = fileId, .order = qint64(order++), .postId = id});
    }
    cache.feed.append({.feedKey = QStringLiteral("all"), .postId = id});
  }
  return cache;
}

void writeCache(core::db::WriteContext& context, const Cache& cache) {
  using core::db::TableStatements;
  TableStatements::insertOrUpdateAll(context, cache.channelImages);
  TableStatements::insertOrUpdateAll(context, cache.channels);
  TableStatements::insertOrUpdateAll(context, cache.owners);
  TableStatements::insertOrUpdateAll(context, cache.posts);
  TableStatements::insertOrUpdateAll(context, cache.images);
  TableStatements::insertOrUpdateAll(context, cache.videos);
  TableStatements::insertOrUpdateAll(context, cache.files);
  TableStatements::insertOrUpdateAll(context, cache.attachments);
  TableStatements::insertOrUpdateAll(context, cache.feed);
}

template <typename T>
T await(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}

void fill(AppDatabase& db, int posts) {
  const Cache cache = makeCache(posts);
  await(db.postDao().transaction([&cache](core::db::WriteContext& context) { writeCache(context, cache); }));
}

// The cache of each size is written once, into a file that every benchmark
// of that size copies: thousands of posts are not written again for each.
struct FilledFile {
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("app_drift_db.sqlite"));
  QByteArray key = MainDatabaseOpener::generateKey().toLatin1();
};

// Copies the filled file of that size to path; its key.
QByteArray copyFilled(const QString& path, int posts) {
  static std::map<int, std::unique_ptr<FilledFile>> files;
  std::unique_ptr<FilledFile>& file = files[posts];
  if (!file) {
    file = std::make_unique<FilledFile>();
    AppDatabase db(file->path, file->key);
    fill(db, posts);
    await(db.close());
  }
  QFile::copy(file->path, path);
  return file->key;
}

// Opens the copy (the key is derived then) and reads the feed once, so that
// the timing finds the file open and its pages in the cache, as the writes
// of the cache leave them.
void warmUp(AppDatabase& db, int posts) {
  auto task = db.database().read([](core::db::SqliteConnection& connection) {
    return PostDao::selectFeedPostModels(connection, QStringLiteral("all"));
  });
  if (await(std::move(task)).size() != posts) qFatal("the copied feed does not hold every post");
}

void BM_FeedReadToModels(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("app_drift_db.sqlite"));
  AppDatabase db(path, copyFilled(path, int(state.range(0))));
  warmUp(db, int(state.range(0)));
  for (auto _ : state) {
    auto task = db.database().read([](core::db::SqliteConnection& connection) {
      return PostDao::selectFeedPostModels(connection, QStringLiteral("all"));
    });
    if (await(std::move(task)).size() != state.range(0)) state.SkipWithError("the feed did not hold every post");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  await(db.close());
}

void BM_LikeWriteEncryptedMainDatabase(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("app_drift_db.sqlite"));
  AppDatabase db(path, copyFilled(path, int(state.range(0))));
  warmUp(db, int(state.range(0)));
  int likes = 0;
  for (auto _ : state) {
    ++likes;
    auto task = db.postDao().updatePostLikeState(QStringLiteral("post-0001"), likes, likes % 2 == 0);
    await(std::move(task));
  }
  await(db.close());
}

void BM_WatchedFeedWriteToModels(benchmark::State& state) {
  QTemporaryDir dir;
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  const QString path = dir.filePath(QStringLiteral("app_drift_db.sqlite"));
  AppDatabase db(path, copyFilled(path, int(state.range(0))));

  WatchedFeed feed(db, clock);
  feed.waitForList(0);
  if (feed.lastSize() != state.range(0)) state.SkipWithError("the feed did not hold every post");

  int likes = 0;
  for (auto _ : state) {
    const int before = feed.emitted();
    ++likes;
    auto task = db.postDao().updatePostLikeState(QStringLiteral("post-0001"), likes, likes % 2 == 0);
    await(std::move(task));
    feed.waitForList(before);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  feed.stop();
  await(db.close());
}

// A fresh watch of the "all" feed until its first list, as a page opening
// the feed makes it; the watch ends before the next.
void freshWatchedRead(AppDatabase& db, core::FakeClock& clock, benchmark::State& state) {
  WatchedFeed feed(db, clock);
  feed.waitForList(0);
  if (feed.lastSize() != state.range(0)) state.SkipWithError("the feed did not hold every post");
  feed.stop();
}

void BM_WatchedFeedFreshRead(benchmark::State& state) {
  QTemporaryDir dir;
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  const QString path = dir.filePath(QStringLiteral("app_drift_db.sqlite"));
  AppDatabase db(path, copyFilled(path, int(state.range(0))));
  warmUp(db, int(state.range(0)));
  for (auto _ : state) freshWatchedRead(db, clock, state);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  await(db.close());
}

// Bare SQLite running the statements one piece of the client's work ran on
// the same file: `work(db, clock, variant)` is run once for each variant
// before the timing (once more unrecorded first, as the timed runs of the
// client find the file and its page cache warm), and recorded.
template <typename Work>
void runRecordedBare(benchmark::State& state, Work work, int variants = 1) {
  QTemporaryDir dir;
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  const QString path = dir.filePath(QStringLiteral("app_drift_db.sqlite"));
  const QByteArray key = copyFilled(path, int(state.range(0)));
  std::vector<std::vector<std::string>> recorded;
  {
    AppDatabase db(path, key);
    work(db, clock, variants - 1);
    for (int variant = 0; variant < variants; ++variant) {
      bench::StatementRecording recording;
      recording.start(db.database());
      work(db, clock, variant);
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
  // Once untimed: the key derived, the pages in the cache.
  for (std::size_t variant = 0; variant < recorded.size(); ++variant) bare.run(rows);
  rows = 0;
  for (auto _ : state) {
    if (!bare.run(rows)) state.SkipWithError(bare.error().c_str());
  }
  benchmark::DoNotOptimize(bare.checksum());
  state.counters["statements"] = double(bare.statements());
  state.counters["rows"] = double(rows) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FeedReadBareSqlite(benchmark::State& state) {
  runRecordedBare(state, [&state](AppDatabase& db, core::FakeClock&, int) {
    auto task = db.database().read([](core::db::SqliteConnection& connection) {
      return PostDao::selectFeedPostModels(connection, QStringLiteral("all"));
    });
    if (await(std::move(task)).size() != state.range(0)) state.SkipWithError("the feed did not hold every post");
  });
}

void BM_LikeWriteBareSqlite(benchmark::State& state) {
  // Two likes in turn, as the client's runs change the count each time.
  runRecordedBare(
      state,
      [](AppDatabase& db, core::FakeClock&, int variant) {
        auto task = db.postDao().updatePostLikeState(QStringLiteral("post-0001"), 7 + variant, variant == 0);
        await(std::move(task));
      },
      2);
}

void BM_WatchedFeedFreshReadBareSqlite(benchmark::State& state) {
  runRecordedBare(state,
                  [&state](AppDatabase& db, core::FakeClock& clock, int) { freshWatchedRead(db, clock, state); });
}

}  // namespace

BENCHMARK(BM_FeedReadToModels)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FeedReadBareSqlite)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WatchedFeedFreshRead)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_WatchedFeedFreshReadBareSqlite)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LikeWriteEncryptedMainDatabase)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LikeWriteBareSqlite)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WatchedFeedWriteToModels)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
QUORVEL_BENCH_RATIO(BM_FeedReadToModels, BM_FeedReadBareSqlite);
QUORVEL_BENCH_RATIO(BM_WatchedFeedFreshRead, BM_WatchedFeedFreshReadBareSqlite);
QUORVEL_BENCH_RATIO(BM_LikeWriteEncryptedMainDatabase, BM_LikeWriteBareSqlite);
