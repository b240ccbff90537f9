// The member's channel lists: caching a fetched list (each channel with its
// avatar and cover image, in one transaction) and reading a list back as
// models with their images, as the app menu does on every change.
#include "data/database/app_database.h"
#include "data/database/channel_dao.h"
#include "data/database/channel_local_repository.h"
#include "data/database/channel_row_conversions.h"
#include "data/database/main_database_opener.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace quorvel;

// Times saving a generated channel list to a database in a temporary folder, and reading one back
// as models with their images. Both benchmarks take their input from makeChannels, reach the
// database through a repository and block in await on the coroutine tasks, so the timed loop
// covers the work to its end. The read benchmark needs the channels saved and their index written
// before its loop starts. Both close the database before the temporary folder goes.
QList<ChannelModel> makeChannels(int count) {
  QList<ChannelModel> channels;
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1760000000);
  auto image = [&now](const QString& id) {
    return ImageModel{.id = id,
                      .fileId = QStringLiteral("file-") + id,
                      .blurHash = QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdnj"),
                      .ratio = 1.5,
                      .createdAt = now,
                      .updatedAt = now};
  };
  for (int i = 0; i < count; ++i) {
    // The id is padded to four digits, so that text order follows list order: i = 7 gives
    // channel-0007. The names count down instead: with 50 channels, i = 0 is named Channel 50.
    const QString id = QStringLiteral("channel-%1").arg(i, 4, 10, QLatin1Char('0'));
    channels.append(ChannelModel{.id = id,
                                 .name = QStringLiteral("Channel %1").arg(count - i),
                                 .description = QStringLiteral("A channel of the benchmark list"),
                                 .memberCount = 100 + i,
                                 .canPost = true,
                                 .canComment = true,
                                 .locationAddress = QStringLiteral("Main Street %1").arg(i),
                                 .locationCountry = QStringLiteral("NZ"),
                                 .locationId = i,
                                 .avatarImageId = QStringLiteral("avatar-") + id,
                                 .coverImageId = QStringLiteral("cover-") + id,
                                 .avatarImage = image(QStringLiteral("avatar-") + id),
                                 .coverImage = image(QStringLiteral("cover-") + id)});
  }
  return channels;
}

template <typename T>
T await(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}

void BM_SaveChannelList(benchmark::State& state) {
  QTemporaryDir dir;
  auto db = std::make_shared<AppDatabase>(dir.filePath(QStringLiteral("app_drift_db.sqlite")),
                                          MainDatabaseOpener::generateKey().toLatin1());
  // The pointer aliases the DAO inside the database and shares ownership of the database itself,
  // so the repository keeps it alive.
  ChannelLocalRepository repository(std::shared_ptr<ChannelDao>(db, &db->channelDao()));
  const QList<ChannelModel> channels = makeChannels(int(state.range(0)));
  await(db->database().read([](core::db::SqliteConnection& c) { return c.userVersion(); }));  // open and create
  for (auto _ : state) {
    // The ids repeat between iterations, so the first save meets an empty table and later ones
    // meet rows already there.
    auto task = repository.saveChannels(channels);
    await(std::move(task));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  await(db->close());
}

void BM_ReadChannelListWithImages(benchmark::State& state) {
  QTemporaryDir dir;
  auto db = std::make_shared<AppDatabase>(dir.filePath(QStringLiteral("app_drift_db.sqlite")),
                                          MainDatabaseOpener::generateKey().toLatin1());
  ChannelLocalRepository repository(std::shared_ptr<ChannelDao>(db, &db->channelDao()));
  const QList<ChannelModel> channels = makeChannels(int(state.range(0)));
  await(repository.saveChannels(channels));
  await(repository.replaceChannelIndex(ChannelIndexKey::myChannels, channels));
  for (auto _ : state) {
    auto rows = db->channelDao().channelsOfFeed(QStringLiteral("myChannels"));
    QList<ChannelModel> models;
    for (const ChannelsTableData& row : await(std::move(rows))) models.append(channelModelFromRow(row));
    auto resolved = repository.withImages(std::move(models));
    // Awaited inside the loop so that the image lookup is timed too; DoNotOptimize keeps the
    // result from being dropped as unused.
    benchmark::DoNotOptimize(await(std::move(resolved)));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  await(db->close());
}

}  // namespace

// Wall-clock time is reported, since the CPU time of the calling thread would miss work done on
// the database's worker thread.
BENCHMARK(BM_SaveChannelList)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadChannelListWithImages)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
