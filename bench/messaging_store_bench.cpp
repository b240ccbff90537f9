// The conversation store: applying pages of incoming messages (as the sync
// and the thread pages do), beside bare SQLite inserting the same rows in the
// same transactions into a file encrypted the same way; and reading the
// newest page of a long thread into models through its watched query, beside
// bare SQLite running the statements of that read.
#include "core/async/fake_clock.h"
#include "core/db/cipher_scheme.h"
#include "core/db/statement_builder.h"
#include "core/reactive/subscription.h"
#include "data/database/messaging_dao.h"
#include "data/database/messaging_database.h"
#include "data/database/messaging_row_conversions.h"
#include "data/database/main_database_opener.h"

#include "bench_ratio.h"
#include "recorded_statements.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using namespace quorvel;

constexpr int kPage = 100;
const QString kThread = QStringLiteral("thread-1");

template <typename T>
T await(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}

MessagingMessageModel incoming(int i) {
  const QDateTime at = QDateTime::fromSecsSinceEpoch(1760000000 + i, Qt::UTC);
  return MessagingMessageModel{
      .id = QStringLiteral("msg-%1").arg(i, 8, 10, QLatin1Char('0')),
      .threadId = kThread,
      .senderId = QStringLiteral("user-%1").arg(i % 4),
      .typeString = QStringLiteral("text"),
      .textContent = QStringLiteral("Message %1 of the benchmark thread, about as long as most are.").arg(i),
      .createdAt = at,
      .updatedAt = at,
      .receipts = QList<MessagingReceiptModel>{MessagingReceiptModel{.userId = QStringLiteral("me"), .receivedAt = at}},
      .sendState = MessagingSendState::sent};
}

QList<QList<MessagingMessageModel>> pagesOf(int count) {
  QList<QList<MessagingMessageModel>> pages;
  for (int i = 0; i < count; i += kPage) {
    QList<MessagingMessageModel> page;
    for (int j = i; j < std::min(count, i + kPage); ++j) page.append(incoming(j));
    pages.append(page);
  }
  return pages;
}

struct Store {
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("messaging_drift_db.sqlite"));
  QByteArray key = MainDatabaseOpener::generateKey().toLatin1();
  std::unique_ptr<MessagingDatabase> db;
  Store() {
    db = std::make_unique<MessagingDatabase>(path, key);
    MessagingThreadModel thread{.id = kThread, .typeString = QStringLiteral("direct"),
                                .createdAt = QDateTime::fromSecsSinceEpoch(1, Qt::UTC),
                                .updatedAt = QDateTime::fromSecsSinceEpoch(1, Qt::UTC),
                                .lastActivityAt = QDateTime::fromSecsSinceEpoch(1, Qt::UTC)};
    await(db->messagingDao().upsertThreads({thread}, std::nullopt, QDateTime::currentDateTimeUtc()));
  }
  ~Store() { close(); }
  void close() {
    if (db && !db->database().isClosed()) await(db->close());
  }
};

void BM_ApplyIncomingPagesMessagingStore(benchmark::State& state) {
  const auto pages = pagesOf(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto store = std::make_unique<Store>();
    state.ResumeTiming();
    for (const auto& page : pages) await(store->db->messagingDao().upsertMessages(page, QDateTime::currentDateTimeUtc()));
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

using BareValue = std::variant<std::monostate, qint64, double, std::string>;

std::vector<BareValue> bareRow(const QVariantList& params) {
  std::vector<BareValue> values;
  for (const QVariant& value : params) {
    if (value.isNull()) {
      values.emplace_back(std::monostate());
    } else if (value.typeId() == QMetaType::LongLong) {
      values.emplace_back(value.toLongLong());
    } else {
      values.emplace_back(value.toString().toStdString());
    }
  }
  return values;
}

void bind(sqlite3_stmt* stmt, const std::vector<BareValue>& row) {
  for (size_t i = 0; i < row.size(); ++i) {
    const int index = int(i + 1);
    if (const auto* integer = std::get_if<qint64>(&row[i])) {
      sqlite3_bind_int64(stmt, index, *integer);
    } else if (const auto* text = std::get_if<std::string>(&row[i])) {
      sqlite3_bind_text(stmt, index, text->data(), int(text->size()), SQLITE_STATIC);
    } else {
      sqlite3_bind_null(stmt, index);
    }
  }
}

// A file with the same schema, keyed the same way (the library's default
// cipher through its key API), with the same connection settings.
sqlite3* openBareEncrypted(const QString& path, const QByteArray& key) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_key_v2(db, "main", key.constData(), int(key.size()));
  sqlite3_exec(db, "PRAGMA cache_size = -8192; PRAGMA locking_mode = EXCLUSIVE; PRAGMA foreign_keys = ON;", nullptr,
               nullptr, nullptr);
  for (const core::db::TableLayout* table : MessagingDatabase::tables()) {
    sqlite3_exec(db, table->createStatement().toUtf8().constData(), nullptr, nullptr, nullptr);
  }
  for (const QString& index : MessagingDatabase::indexStatements()) {
    sqlite3_exec(db, index.toUtf8().constData(), nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "INSERT INTO messaging_threads (id, created_at, updated_at, last_activity_at) VALUES ('thread-1', 1, 1, 1)",
               nullptr, nullptr, nullptr);
  return db;
}

void BM_ApplyIncomingPagesBareSqlite(benchmark::State& state) {
  // The statement and values the store writes, prepared before the timing.
  std::string sql;
  std::vector<std::vector<std::vector<BareValue>>> pages;
  for (const auto& page : pagesOf(int(state.range(0)))) {
    std::vector<std::vector<BareValue>> rows;
    for (const auto& message : page) {
      const MessagingMessagesTableCompanion companion = toMessagingMessagesCompanion(message);
      const auto built = core::db::StatementBuilder::insertOrUpdate(
          QStringLiteral("messaging_messages"), companion.columnValues(), {QStringLiteral("id")});
      sql = built.sql.toStdString();
      rows.push_back(bareRow(built.params));
    }
    pages.push_back(std::move(rows));
  }
  const QByteArray key = MainDatabaseOpener::generateKey().toLatin1();
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    sqlite3* db = openBareEncrypted(dir.filePath(QStringLiteral("bare.sqlite")), key);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    state.ResumeTiming();
    for (const auto& page : pages) {
      sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      for (const auto& row : page) {
        bind(stmt, row);
        if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(stmt);
      }
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.PauseTiming();
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

constexpr int kThreadLength = 5000;
constexpr int kNewestPage = 50;

// The newest page of a 5,000-message thread through the watched query, as a
// thread page opening makes it: a fresh watch, the query on the worker, the
// rows turned into models with their senders, the delivery on the UI thread
// (the first result comes at once; should one wait out the 50 ms quiet time,
// it is stepped on the fake clock, so that the wait itself is not measured),
// the watch ended.
void readNewestPageWatched(Store& store, core::FakeClock& clock, benchmark::State& state) {
  int delivered = -1;
  core::Subscription sub = store.db->messagingDao().watchThreadMessages(kThread, kNewestPage).listen(
      [&](const QList<MessagingMessageModel>& messages) { delivered = int(messages.size()); });
  while (delivered < 0) {
    if (clock.nextTimerDueIn()) {
      clock.advance(std::chrono::milliseconds(50));
    } else {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
  if (delivered != kNewestPage) state.SkipWithError("the page did not arrive");
}

void fillThread(Store& store) {
  for (const auto& page : pagesOf(kThreadLength)) {
    await(store.db->messagingDao().upsertMessages(page, QDateTime::currentDateTimeUtc()));
  }
}

void BM_ReadNewestPageWatchedQuery(benchmark::State& state) {
  Store store;
  fillThread(store);
  core::FakeClock clock(QDateTime::currentDateTimeUtc());
  core::ScopedClockOverride use(clock);
  for (auto _ : state) readNewestPageWatched(store, clock, state);
}

// Bare SQLite running the statements of one such read, recorded from the
// store (recorded_statements.h), on the same file opened the same way; it
// reads on the calling thread, where the store reads on its worker.
void BM_ReadNewestPageBareSqlite(benchmark::State& state) {
  Store store;
  fillThread(store);
  core::FakeClock clock(QDateTime::currentDateTimeUtc());
  core::ScopedClockOverride use(clock);
  readNewestPageWatched(store, clock, state);
  bench::StatementRecording recording;
  recording.start(store.db->database());
  readNewestPageWatched(store, clock, state);
  const std::vector<std::string> statements = recording.stop(store.db->database());
  store.close();
  bench::BareReplay bare(store.path, store.key, {statements});
  if (!bare.ready()) {
    state.SkipWithError(bare.error().c_str());
    return;
  }
  qint64 rows = 0;
  bare.run(rows);  // once untimed, as the store's read before
  rows = 0;
  for (auto _ : state) {
    if (!bare.run(rows)) state.SkipWithError(bare.error().c_str());
  }
  benchmark::DoNotOptimize(bare.checksum());
  state.counters["statements"] = double(bare.statements());
  state.counters["rows"] = double(rows) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

}  // namespace

BENCHMARK(BM_ApplyIncomingPagesMessagingStore)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyIncomingPagesBareSqlite)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadNewestPageWatchedQuery)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_ReadNewestPageBareSqlite)->Unit(benchmark::kMicrosecond)->UseRealTime();
QUORVEL_BENCH_RATIO(BM_ApplyIncomingPagesMessagingStore, BM_ApplyIncomingPagesBareSqlite);
QUORVEL_BENCH_RATIO(BM_ReadNewestPageWatchedQuery, BM_ReadNewestPageBareSqlite);
