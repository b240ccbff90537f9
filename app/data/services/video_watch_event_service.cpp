/*
 * Queues finished video watches in the local database and later sends them to the API in one
 * request. Recording builds an event, inserts it and returns it with its row id. A flush takes its
 * turn on a shared queue, reads the stored rows, posts them and only then deletes them by id. That
 * order is what keeps events through a failed request, so the delete must stay after the awaited
 * post.
 */
#include "data/services/video_watch_event_service.h"

#include "core/value/enum_names.h"
#include "data/api/api_client.h"
#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"
#include "data/database/video_watch_event_row_conversions.h"
#include "env/device_providers.h"

#include <QJsonArray>

#include <chrono>

namespace quorvel {

namespace {
// Used as the debounce time of the pending count, so a burst of recordings or a flush does not
// pass on every step in between.
constexpr std::chrono::seconds countQuietPeriod{5};

// The format carries neither zone nor fraction, so the conversion to UTC must come first. A local
// 14:30:05.900 at UTC+2 is written with the time 12:30:05; the milliseconds are cut off, not
// rounded.
QString wireTime(const QDateTime& time) { return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
}  // namespace

const core::Provider<std::shared_ptr<VideoWatchEventLocalRepository>> videoWatchEventLocalRepositoryProvider(
    QStringLiteral("videoWatchEventLocalRepositoryProvider"), [](const core::Ref& ref) {
      // The callback outlives this builder, so it captures a copy of the ref instead of the
      // reference parameter.
      core::Ref reader = ref;
      return std::make_shared<VideoWatchEventLocalRepository>(ref.watch(supportDaoProvider), [reader] {
        // The callback may run after the provider has been disposed, because a running call can
        // still hold the repository; reading through the ref is then avoided.
        if (!reader.mounted()) return QString();
        return QString(reader.read(packageInfoProvider).version());
      });
    });

const core::Provider<std::shared_ptr<VideoWatchEventRemoteRepository>> videoWatchEventRemoteRepositoryProvider(
    QStringLiteral("videoWatchEventRemoteRepositoryProvider"), [](const core::Ref& ref) {
      return std::make_shared<VideoWatchEventRemoteRepository>(ref.watch(apiClientProvider));
    });

namespace {
// One queue serves every rebuilt service. If each service had its own, an old and a new one could
// both read the same rows before either deleted them, and the events would be posted twice.
const core::Provider<std::shared_ptr<core::AsyncQueue>> videoWatchEventFlushQueueProvider(
    QStringLiteral("videoWatchEventFlushQueueProvider"),
    [](const core::Ref&) { return std::make_shared<core::AsyncQueue>(); }, {.keepAlive = true});
}  // namespace

const core::Provider<std::shared_ptr<VideoWatchEventService>> videoWatchEventServiceProvider(
    QStringLiteral("videoWatchEventServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<VideoWatchEventService>(ref.watch(videoWatchEventLocalRepositoryProvider),
                                                      ref.watch(videoWatchEventRemoteRepositoryProvider),
                                                      ref.watch(videoWatchEventFlushQueueProvider));
    });

// The app version sent is the one carried by the event, not the version running at the time of the
// flush, which can differ if the application was updated in between.
QJsonObject videoWatchEventToApiJson(const VideoWatchEventModel& event) {
  QJsonObject json;
  json.insert(QStringLiteral("video_id"), event.videoId());
  json.insert(QStringLiteral("duration_watched"), event.durationWatched());
  json.insert(QStringLiteral("video_duration"), event.videoDuration());
  json.insert(QStringLiteral("stopped_reason"), event.stoppedReasonString());
  json.insert(QStringLiteral("started_at"), wireTime(event.startedAt()));
  json.insert(QStringLiteral("stopped_at"), wireTime(event.stoppedAt()));
  json.insert(QStringLiteral("device_type"), event.deviceType());
  json.insert(QStringLiteral("app_version"), event.appVersion());
  return json;
}

VideoWatchEventLocalRepository::VideoWatchEventLocalRepository(std::shared_ptr<SupportDao> dao,
                                                               VersionReader readVersion)
    : dao_(std::move(dao)), readVersion_(std::move(readVersion)) {}

// The version is looked up at the first recording, not at construction. An empty answer does not
// count as kept, so the next recording asks again.
QCoro::Task<VideoWatchEventModel> VideoWatchEventLocalRepository::recordVideoWatchEvent(
    QString videoId, qint64 durationWatched, qint64 videoDuration, VideoWatchStoppedReason reason,
    QDateTime startedAt, QDateTime stoppedAt) {
  // The version is read once and kept for the life of the repository.
  if (version_.isEmpty()) version_ = readVersion_();
  // Both times are turned into UTC before they are stored, so a later change of the device's time
  // zone does not shift them. The reason is kept as its enum name, which is also the text the API
  // receives.
  VideoWatchEventModel event{.videoId = videoId,
                             .durationWatched = durationWatched,
                             .videoDuration = videoDuration,
                             .stoppedReasonString = core::enumValueName(reason),
                             .startedAt = startedAt.toUTC(),
                             .stoppedAt = stoppedAt.toUTC(),
                             .deviceType = QStringLiteral("windows"),
                             .appVersion = version_};
  std::shared_ptr<SupportDao> dao = dao_;
  auto insert = dao->insertWatchEventRow(toVideoWatchEventsCompanion(event));
  const qint64 id = co_await std::move(insert);
  // The id exists only once the insert has finished, so the event is completed here, after the row
  // was written without it.
  event.id = core::Field<std::optional<qint64>>(std::optional<qint64>(id));
  co_return event;
}

QCoro::Task<QList<VideoWatchEventModel>> VideoWatchEventLocalRepository::allEvents() {
  // The DAO is held by the frame, so the read does not depend on the repository staying alive.
  std::shared_ptr<SupportDao> dao = dao_;
  auto read = dao->allWatchEvents();
  const QList<VideoWatchEventsTableData> rows = co_await std::move(read);
  QList<VideoWatchEventModel> events;
  events.reserve(rows.size());
  for (const VideoWatchEventsTableData& row : rows) events.append(videoWatchEventModelFromRow(row));
  co_return events;
}

QCoro::Task<void> VideoWatchEventLocalRepository::deleteEvents(QList<qint64> ids) {
  std::shared_ptr<SupportDao> dao = dao_;
  auto remove = dao->deleteWatchEvents(std::move(ids));
  co_await std::move(remove);
}

core::Stream<int> VideoWatchEventLocalRepository::watchCount() const { return dao_->countVideoWatchEvents(); }

// Serializes the whole list before the request starts. The reply is dropped, but an error of the
// request passes through the await to the flush, which then never reaches its delete.
QCoro::Task<void> VideoWatchEventRemoteRepository::postVideoWatchEvents(QList<VideoWatchEventModel> events) {
  std::shared_ptr<core::HttpClient> client = client_;
  QJsonArray data;
  for (const VideoWatchEventModel& event : events) data.append(videoWatchEventToApiJson(event));
  QJsonObject body;
  body.insert(QStringLiteral("data"), data);
  auto send = client->post(QStringLiteral("/api/video-watch-events"), QJsonValue(body));
  co_await std::move(send);
}

VideoWatchEventService::VideoWatchEventService(std::shared_ptr<VideoWatchEventLocalRepository> local,
                                               std::shared_ptr<VideoWatchEventRemoteRepository> remote,
                                               std::shared_ptr<core::AsyncQueue> flushes)
    : local_(std::move(local)), remote_(std::move(remote)), flushes_(std::move(flushes)) {}

QCoro::Task<VideoWatchEventModel> VideoWatchEventService::recordVideoWatchEvent(
    QString videoId, qint64 durationWatched, qint64 videoDuration, VideoWatchStoppedReason reason,
    QDateTime startedAt, QDateTime stoppedAt) {
  // Holds the repository until the insert is done; recording does not take a turn on the flush
  // queue, so it need not wait for a send in progress.
  std::shared_ptr<VideoWatchEventLocalRepository> local = local_;
  auto record = local->recordVideoWatchEvent(std::move(videoId), durationWatched, videoDuration, reason,
                                             std::move(startedAt), std::move(stoppedAt));
  co_return co_await std::move(record);
}

QCoro::Task<void> VideoWatchEventService::flushVideoWatchEvents() {
  // Held here: the service may be rebuilt while the request is under way.
  std::shared_ptr<VideoWatchEventLocalRepository> local = local_;
  std::shared_ptr<VideoWatchEventRemoteRepository> remote = remote_;
  std::shared_ptr<core::AsyncQueue> flushes = flushes_;
  // The rows must be read after the turn is granted. Read earlier, a waiting flush would hold
  // events that the one before it has since sent and deleted. The turn lives in this frame, so it
  // lasts until the flush ends, whether by return or by error.
  core::AsyncQueue::Turn turn = co_await flushes->acquire();
  auto read = local->allEvents();
  const QList<VideoWatchEventModel> events = co_await std::move(read);
  // With nothing queued, no request with an empty list is sent.
  if (events.isEmpty()) co_return;
  // The list is passed as a copy, not moved, because its ids are needed for the delete below.
  auto send = remote->postVideoWatchEvents(events);
  co_await std::move(send);
  // Only ids from the list that was posted are collected. If rows 1, 2 and 3 were read and row 4
  // is recorded during the request, 1 to 3 are deleted and 4 stays.
  QList<qint64> sent;
  for (const VideoWatchEventModel& event : events) {
    // The id is optional in the model, so it is checked before it is dereferenced.
    if (event.id()) sent.append(*event.id());
  }
  auto remove = local->deleteEvents(sent);
  co_await std::move(remove);
}

// Counts of 1, 2 and 3 arriving one second apart reach the listener only as 3, five seconds after
// the last change.
core::Stream<int> VideoWatchEventService::watchPendingVideoEventsCount() const {
  return local_->watchCount().debounce(countQuietPeriod);
}

}  // namespace quorvel
