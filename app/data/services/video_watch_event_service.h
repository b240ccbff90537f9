#pragma once

#include "core/http/async_queue.h"
#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "data/models/video_watch_event_model.h"

#include <QCoroTask>
#include <QJsonObject>

#include <functional>
#include <memory>

namespace quorvel {

class SupportDao;

// The API form of an event: video_id, duration_watched, video_duration,
// stopped_reason, started_at and stopped_at (UTC, "yyyy-MM-dd HH:mm:ss"),
// device_type and app_version, in that order. The id stays local.
QJsonObject videoWatchEventToApiJson(const VideoWatchEventModel& event);

// The queued watch events in the main database.
class VideoWatchEventLocalRepository {
 public:
  using VersionReader = std::function<QString()>;
  VideoWatchEventLocalRepository(std::shared_ptr<SupportDao> dao, VersionReader readVersion);

  // Stores one finished watch from this device and returns it with its id.
  QCoro::Task<VideoWatchEventModel> recordVideoWatchEvent(QString videoId, qint64 durationWatched,
                                                          qint64 videoDuration, VideoWatchStoppedReason reason,
                                                          QDateTime startedAt, QDateTime stoppedAt);
  QCoro::Task<QList<VideoWatchEventModel>> allEvents();
  QCoro::Task<void> deleteEvents(QList<qint64> ids);
  core::Stream<int> watchCount() const;

 private:
  std::shared_ptr<SupportDao> dao_;
  VersionReader readVersion_;
  QString version_;
};

// Sends watch events to the core API.
class VideoWatchEventRemoteRepository {
 public:
  explicit VideoWatchEventRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}
  // POST /api/video-watch-events {data: [event, ...]}; the answer's body is not read.
  QCoro::Task<void> postVideoWatchEvents(QList<VideoWatchEventModel> events);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

// The video watch-event queue: events are stored as they happen and sent in
// one request later; a sent event is deleted by its id, so an event stored
// while a send is under way waits for the next flush.
class VideoWatchEventService {
 public:
  // Flushes take turns on `flushes` (one queue for the application, so that
  // a rebuilt service still waits for its predecessor's send).
  VideoWatchEventService(std::shared_ptr<VideoWatchEventLocalRepository> local,
                         std::shared_ptr<VideoWatchEventRemoteRepository> remote,
                         std::shared_ptr<core::AsyncQueue> flushes = std::make_shared<core::AsyncQueue>());

  QCoro::Task<VideoWatchEventModel> recordVideoWatchEvent(QString videoId, qint64 durationWatched,
                                                          qint64 videoDuration, VideoWatchStoppedReason reason,
                                                          QDateTime startedAt, QDateTime stoppedAt);
  // Sends every queued event, if any, and deletes them; fails with the
  // request's error, leaving every row in place. One flush at a time: a
  // flush started while another sends waits, then reads what is left.
  QCoro::Task<void> flushVideoWatchEvents();
  // The number of queued events, passed on once it has stayed the same for 5 s.
  core::Stream<int> watchPendingVideoEventsCount() const;

 private:
  std::shared_ptr<VideoWatchEventLocalRepository> local_;
  std::shared_ptr<VideoWatchEventRemoteRepository> remote_;
  std::shared_ptr<core::AsyncQueue> flushes_;
};

extern const core::Provider<std::shared_ptr<VideoWatchEventLocalRepository>> videoWatchEventLocalRepositoryProvider;
extern const core::Provider<std::shared_ptr<VideoWatchEventRemoteRepository>> videoWatchEventRemoteRepositoryProvider;
extern const core::Provider<std::shared_ptr<VideoWatchEventService>> videoWatchEventServiceProvider;

}  // namespace quorvel
