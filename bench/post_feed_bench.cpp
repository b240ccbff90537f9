// The feed of cached posts with media, owners and channels, at 50, 500 and
// 5,000 posts:
// - the read: the feed query and the assembly of its models (media, owners
//   and pictures looked up, models built), beside a bare SQL read of the same
//   rows with prepared SQLite statements on an unencrypted file;
// - the write of a like to one post, beside the same UPDATE in bare SQLite;
// - for reference, the watched feed from that write to the list of models
//   delivered on the UI thread. The 50 ms quiet period runs on a fake clock
//   that is advanced at once, so the figure is the work, not the wait.
#include "core/async/fake_clock.h"
#include "core/db/sqlite_connection.h"
#include "core/db/table_statements.h"
#include "data/database/app_database.h"
#include "data/database/main_database_opener.h"
#include "data/database/post_assembly.h"
#include "data/database/post_dao.h"
#include "bare_feed_reads.h"
#include "watched_feed.h"
#include "bench_ratio.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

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

void BM_FeedReadToModels(benchmark::State& state) {
  QTemporaryDir dir;
  AppDatabase db(dir.filePath(QStringLiteral("app_drift_db.sqlite")), MainDatabaseOpener::generateKey().toLatin1());
  fill(db, int(state.range(0)));
  for (auto _ : state) {
    auto task = db.database().read([](core::db::SqliteConnection& connection) {
      return PostAssembly::posts(connection, PostDao::selectFeedPosts(connection, QStringLiteral("all")));
    });
    if (await(std::move(task)).size() != state.range(0)) state.SkipWithError("the feed did not hold every post");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  await(db.close());
}

void BM_LikeWriteEncryptedMainDatabase(benchmark::State& state) {
  QTemporaryDir dir;
  AppDatabase db(dir.filePath(QStringLiteral("app_drift_db.sqlite")), MainDatabaseOpener::generateKey().toLatin1());
  fill(db, int(state.range(0)));
  int likes = 0;
  for (auto _ : state) {
    ++likes;
    auto task = db.postDao().updatePostLikeState(QStringLiteral("post-0001"), likes, likes % 2 == 0);
    await(std::move(task));
  }
  await(db.close());
}

QString bareFile(QTemporaryDir& dir, int posts) {
  const QString path = dir.filePath(QStringLiteral("bare.sqlite"));
  auto connection = core::db::SqliteConnection::open(path);
  AppDatabaseSchema::createAllEntities(*connection);
  connection->executeScript(QStringLiteral("BEGIN"));
  core::db::WriteContext context(*connection);
  writeCache(context, makeCache(posts));
  connection->executeScript(QStringLiteral("COMMIT"));
  return path;
}

void BM_LikeWriteBarePlainSqlite(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = bareFile(dir, int(state.range(0)));
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v3(db, "UPDATE posts SET like_count = ?, is_liked = ? WHERE id = ?", -1, SQLITE_PREPARE_PERSISTENT,
                     &stmt, nullptr);
  int likes = 0;
  for (auto _ : state) {
    ++likes;
    sqlite3_bind_int64(stmt, 1, likes);
    sqlite3_bind_int(stmt, 2, likes % 2 == 0 ? 1 : 0);
    sqlite3_bind_text(stmt, 3, "post-0001", -1, SQLITE_STATIC);
    if (sqlite3_step(stmt) != SQLITE_DONE || sqlite3_changes(db) != 1) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
}

void BM_WatchedFeedWriteToModels(benchmark::State& state) {
  QTemporaryDir dir;
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  AppDatabase db(dir.filePath(QStringLiteral("app_drift_db.sqlite")), MainDatabaseOpener::generateKey().toLatin1());
  fill(db, int(state.range(0)));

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

// The same rows, read with prepared statements and every column stepped:
// the feed's posts, then their media, owners and pictures.
void BM_FeedBareSqlRead(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = bareFile(dir, int(state.range(0)));
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  const auto& queries = kBareFeedReads;
  std::vector<sqlite3_stmt*> prepared;
  for (const char* sql : queries) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      return;
    }
    prepared.push_back(stmt);
  }
  qint64 bytes = 0;
  for (auto _ : state) {
    for (sqlite3_stmt* stmt : prepared) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) bytes += sqlite3_column_bytes(stmt, c);
      }
      sqlite3_reset(stmt);
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  for (sqlite3_stmt* stmt : prepared) sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
}

}  // namespace

BENCHMARK(BM_FeedReadToModels)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FeedBareSqlRead)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LikeWriteEncryptedMainDatabase)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LikeWriteBarePlainSqlite)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WatchedFeedWriteToModels)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
QUORVEL_BENCH_RATIO(BM_FeedReadToModels, BM_FeedBareSqlRead);
QUORVEL_BENCH_RATIO(BM_LikeWriteEncryptedMainDatabase, BM_LikeWriteBarePlainSqlite);
