// Writing one feed page: its posts with their owners, channels, images and
// feed-index rows in one transaction, rewritten again and again (as every
// refresh of a feed does), at 50, 500 and 5,000 posts so that growth shows.
// And deleting 10,000 cached posts with their cascading child rows. The main
// database (encrypted, on its worker thread, awaited from the UI thread,
// through the declared tables) is reported beside the same work done with
// bare prepared SQLite statements on an unencrypted file, in the same run.
#include "core/db/sqlite_connection.h"
#include "core/db/statement_builder.h"
#include "core/db/table_statements.h"
#include "data/database/app_database.h"
#include "data/database/main_database_opener.h"
#include "data/database/post_dao.h"

#include "bench_ratio.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using namespace quorvel;

// Sends the same generated page down two paths and times both. The app path hands the page's
// companions to TableStatements inside one DAO transaction; the bare path first turns them into
// SQL text and plain values, prepares one statement per table, and in the timed loop binds and
// steps them between BEGIN and COMMIT. Both write channels and owners, then posts, then images and
// feed rows, so parents exist before their children. The delete benchmarks refill the tables with
// the same writers while the clock is stopped.
constexpr int kChannels = 10;
// Serves as page size, as expected delete count and as items per iteration, so the three stay in
// step.
constexpr int kDeletedPosts = 10000;

struct Page {
  QList<ChannelsTableCompanion> channels;
  QList<ConnectionsTableCompanion> owners;
  QList<PostsTableCompanion> posts;
  QList<ImagesTableCompanion> images;
  QList<PostFeedIndexesTableCompanion> feed;
};

// Nothing here is random: the same size gives the same rows, which is what makes the two paths
// comparable.
Page makePage(int size) {
  Page page;
  // In UTC, as every date-time of the page is when it comes from the API.
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
  for (int c = 0; c < kChannels; ++c) {
    page.channels.append({.id = QStringLiteral("channel-%1").arg(c),
                          .name = QStringLiteral("Channel %1").arg(c),
                          .description = QStringLiteral("A channel of the benchmark page"),
                          .memberCount = 120 + c,
                          .canPost = true,
                          .canComment = true});
  }
  for (int i = 0; i < size; ++i) {
    // Five digits hold the largest page, whose last id is post-09999, and keep text order equal to
    // number order.
    const QString id = QStringLiteral("post-%1").arg(i, 5, 10, QLatin1Char('0'));
    const QString owner = QStringLiteral("user-%1").arg(i % 20);
    // An owner is appended for every post although there are 20 distinct ones: a page of 50 holds
    // 50 owner rows, and user-0 comes from posts 0, 20 and 40. The writers must therefore update
    // on a repeated key; a plain insert would fail on the second user-0.
    page.owners.append({.id = owner, .fullName = QStringLiteral("Member %1").arg(i % 20), .profilePictureId = std::nullopt});
    page.posts.append({.id = id,
                       .typeString = QStringLiteral("post"),
                       .body = QStringLiteral("Body of the post %1, a few sentences long as most posts are. ").arg(i).repeated(3),
                       .createdAt = now.addSecs(-i * 60),
                       .isEditable = false,
                       .isDeletable = false,
                       .isPinnable = false,
                       .commentCount = i,
                       .likeCount = i * 2,
                       .isLiked = i % 3 == 0,
                       .prayerCount = i,
                       .isPrayed = false,
                       .praiseCount = 1,
                       .isPraised = false,
                       .isOwner = false,
                       .isFeed = true,
                       .isViewed = i % 2 == 0,
                       .isFirstPost = false,
                       .isSecondPost = false,
                       .pinnedAt = std::nullopt,
                       .ownerId = owner,
                       .channelId = QStringLiteral("channel-%1").arg(i % kChannels)});
    // Of the possible parents, the image names just its post, so deleting the post is what takes
    // it away.
    page.images.append({.id = QStringLiteral("image-%1").arg(i),
                        .fileId = QStringLiteral("file-%1").arg(i),
                        .blurHash = QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdnj"),
                        .ratio = 1.5,
                        .createdAt = now,
                        .updatedAt = now,
                        .postId = id,
                        .channelId = std::nullopt,
                        .memberId = std::nullopt,
                        .memberSuggestionId = std::nullopt,
                        .profileId = std::nullopt,
                        .connectionId = std::nullopt,
                        .messageUserId = std::nullopt});
    page.feed.append({.feedKey = QStringLiteral("all"), .postId = id});
  }
  return page;
}

// Waits on a nested event loop, as the UI thread would between frames.
template <typename T>
T await(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}

// The lambda holds the page by reference, which is valid because await does not return until the
// transaction has ended.
void writePage(AppDatabase& db, const Page& page) {
  auto task = db.postDao().transaction([&page](core::db::WriteContext& context) {
    using core::db::TableStatements;
    TableStatements::insertOrUpdateAll(context, page.channels);
    TableStatements::insertOrUpdateAll(context, page.owners);
    TableStatements::insertOrUpdateAll(context, page.posts);
    TableStatements::insertOrUpdateAll(context, page.images);
    TableStatements::insertOrUpdateAll(context, page.feed);
  });
  await(std::move(task));
}

// The first iteration inserts the page; later ones find the same keys and rewrite the rows, which
// is the case a feed refresh meets.
void BM_PageWriteEncryptedMainDatabase(benchmark::State& state) {
  QTemporaryDir dir;
  AppDatabase db(dir.filePath(QStringLiteral("app_drift_db.sqlite")), MainDatabaseOpener::generateKey().toLatin1());
  const Page page = makePage(int(state.range(0)));
  await(db.database().read([](core::db::SqliteConnection& c) { return c.userVersion(); }));  // open and create
  for (auto _ : state) writePage(db, page);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  await(db.close());
}

// Every cached post deleted in one statement; their images and feed rows go
// by cascade. The cache is written again, untimed, before each delete.
void BM_DeleteCachedPostsEncryptedMainDatabase(benchmark::State& state) {
  QTemporaryDir dir;
  AppDatabase db(dir.filePath(QStringLiteral("app_drift_db.sqlite")), MainDatabaseOpener::generateKey().toLatin1());
  const Page page = makePage(kDeletedPosts);
  for (auto _ : state) {
    state.PauseTiming();
    // The first of these writes also opens the database, so no separate opening read is needed
    // before the loop.
    writePage(db, page);
    state.ResumeTiming();
    // The empty condition matches every post. The awaited result is the number of deleted rows,
    // checked so that a delete which did less work does not pass as a fast one.
    auto task = db.postDao().deleteWhere<PostsTableData>({});
    if (await(std::move(task)) != kDeletedPosts) state.SkipWithError("not every post was deleted");
  }
  state.SetItemsProcessed(state.iterations() * kDeletedPosts);
  await(db.close());
}

// A bound value prepared before the timing starts.
using BareValue = std::variant<std::monostate, qint64, double, std::string>;

// One SQL text with the values of all its rows, in placeholder order. It owns the strings that
// bareWrite binds without copying, so it must outlive their use.
struct BareStatement {
  std::string sql;
  std::vector<std::vector<BareValue>> rows;
};

template <typename Companion>
BareStatement bareStatement(const QList<Companion>& companions) {
  BareStatement statement;
  for (const Companion& companion : companions) {
    const auto built = core::db::StatementBuilder::insertOrUpdate(
        QString::fromUtf8(Companion::tableSpec().name), companion.columnValues(),
        Companion::tableSpec().primaryKeyNames());
    // Overwritten on each pass, so the last text stands for all rows: every companion in the list
    // must set the same columns. An empty list leaves the text empty.
    statement.sql = built.sql.toStdString();
    std::vector<BareValue> values;
    for (const QVariant& value : built.params) {
      // Null is tested before the type, because a null value of a text type would otherwise be
      // stored as an empty string.
      if (value.isNull()) {
        values.emplace_back(std::monostate());
      } else if (value.typeId() == QMetaType::Double) {
        values.emplace_back(value.toDouble());
      } else if (value.typeId() == QMetaType::LongLong) {
        values.emplace_back(value.toLongLong());
      } else {
        // Whatever is neither a double nor a 64-bit integer is bound as text.
        values.emplace_back(value.toString().toStdString());
      }
    }
    statement.rows.push_back(std::move(values));
  }
  return statement;
}

// A plain SQLite file with the same schema, open with foreign keys on.
sqlite3* openBare(const QString& path) {
  {
    // The inner block ends this connection before the raw one opens the file it has created; the
    // open below has no create flag and relies on that file.
    auto schema = core::db::SqliteConnection::open(path);
    AppDatabaseSchema::createAllEntities(*schema);
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  // SQLite keeps this setting per connection, and normally off. Without it the delete would leave
  // images and feed rows behind and be measured doing less work.
  sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  return db;
}

// The two vectors run in parallel: prepared[s] must have been compiled from statements[s].
void bareWrite(benchmark::State& state, sqlite3* db, const std::vector<BareStatement>& statements,
               const std::vector<sqlite3_stmt*>& prepared) {
  // One transaction around all rows; without it each row would commit on its own. IMMEDIATE takes
  // the write lock at the start.
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (size_t s = 0; s < statements.size(); ++s) {
      sqlite3_stmt* stmt = prepared[s];
      for (const std::vector<BareValue>& row : statements[s].rows) {
        for (size_t i = 0; i < row.size(); ++i) {
          // SQLite numbers parameters from 1, so value 0 goes to parameter 1.
          const int index = static_cast<int>(i + 1);
          if (const auto* integer = std::get_if<qint64>(&row[i])) {
            sqlite3_bind_int64(stmt, index, *integer);
          } else if (const auto* real = std::get_if<double>(&row[i])) {
            sqlite3_bind_double(stmt, index, *real);
          } else if (const auto* text = std::get_if<std::string>(&row[i])) {
            // SQLITE_STATIC makes SQLite read the caller's bytes in place, so the row must stay
            // unchanged until the step is done.
            sqlite3_bind_text(stmt, index, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
          } else {
            // Nulls are bound explicitly because a reset keeps old bindings, and the previous
            // row's value would be written again.
            sqlite3_bind_null(stmt, index);
          }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        // A statement that has been stepped must be reset before it takes new bindings.
        sqlite3_reset(stmt);
      }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

std::vector<BareStatement> bareStatements(const Page& page) {
  return {bareStatement(page.channels), bareStatement(page.owners), bareStatement(page.posts),
          bareStatement(page.images), bareStatement(page.feed)};
}

// The caller owns the handles and finalizes them before closing the database.
std::vector<sqlite3_stmt*> prepareAll(sqlite3* db, const std::vector<BareStatement>& statements) {
  std::vector<sqlite3_stmt*> prepared;
  for (const BareStatement& statement : statements) {
    sqlite3_stmt* stmt = nullptr;
    // The persistent flag tells SQLite that the statement will be kept and reused many times.
    sqlite3_prepare_v3(db, statement.sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    prepared.push_back(stmt);
  }
  return prepared;
}

void BM_DeleteCachedPostsBarePlainSqlite(benchmark::State& state) {
  QTemporaryDir dir;
  sqlite3* db = openBare(dir.filePath(QStringLiteral("bare.sqlite")));
  const std::vector<BareStatement> statements = bareStatements(makePage(kDeletedPosts));
  const std::vector<sqlite3_stmt*> prepared = prepareAll(db, statements);
  for (auto _ : state) {
    state.PauseTiming();
    bareWrite(state, db, statements, prepared);
    state.ResumeTiming();
    // Run outside BEGIN and COMMIT, the delete is its own transaction, so its commit is timed with
    // it.
    sqlite3_exec(db, "DELETE FROM posts", nullptr, nullptr, nullptr);
    // The count leaves out rows removed by cascade: 10,000 posts are expected, not 30,000 with
    // their images and feed rows.
    if (sqlite3_changes(db) != kDeletedPosts) state.SkipWithError("not every post was deleted");
  }
  state.SetItemsProcessed(state.iterations() * kDeletedPosts);
  for (sqlite3_stmt* stmt : prepared) sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
}

void BM_PageWriteBarePlainSqlite(benchmark::State& state) {
  QTemporaryDir dir;
  sqlite3* db = openBare(dir.filePath(QStringLiteral("bare.sqlite")));
  const std::vector<BareStatement> statements = bareStatements(makePage(int(state.range(0))));
  // Converting the values and compiling the SQL happen once, before the loop, which leaves
  // binding, stepping and committing to be timed.
  const std::vector<sqlite3_stmt*> prepared = prepareAll(db, statements);
  for (auto _ : state) bareWrite(state, db, statements, prepared);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  for (sqlite3_stmt* stmt : prepared) sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
}

}  // namespace

// The sizes grow tenfold, so a cost in proportion to the page shows as about ten times the time.
BENCHMARK(BM_PageWriteEncryptedMainDatabase)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageWriteBarePlainSqlite)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Three fixed iterations bound the untimed refills, each of which writes 10,000 posts again.
BENCHMARK(BM_DeleteCachedPostsEncryptedMainDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DeleteCachedPostsBarePlainSqlite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The names are matched as text with those of the registered functions, and results are paired by
// argument: 500 posts against 500 posts.
QUORVEL_BENCH_RATIO(BM_PageWriteEncryptedMainDatabase, BM_PageWriteBarePlainSqlite);
QUORVEL_BENCH_RATIO(BM_DeleteCachedPostsEncryptedMainDatabase, BM_DeleteCachedPostsBarePlainSqlite);
