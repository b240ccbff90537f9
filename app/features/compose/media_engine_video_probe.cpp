/*
 * Answers questions about a video by running a private engine instance for each file, away from
 * the calling thread. Each public method copies `start_` into a lambda for onWorker; the lambda
 * runs that function first, and for a length or a still then opens an EngineSession through
 * measure or drawStill. A file that gives no usable result ends as none or false, while an engine
 * that cannot be created or initialised throws MediaEngineError, which onWorker rethrows in the
 * awaiting coroutine. A session lives no longer than the one measurement or drawing it serves.
 */
#include "features/compose/media_engine_video_probe.h"

#include "kit/media_engine_api.h"
#include "kit/media_playback.h"

#include <QCoroFuture>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// An engine instance of its own for one file, without window or sound, that
// reads local files only.
class EngineSession {
 public:
  explicit EngineSession(std::initializer_list<std::pair<const char*, QByteArray>> options)
      : api_(mediaEngineApi()), handle_(api_.create()) {
    if (!handle_) throw MediaEngineError("Media engine could not be created");
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"config", "no"},
                                      {"load-scripts", "no"},
                                      {"ytdl", "no"},
                                      {"osc", "no"},
                                      {"input-default-bindings", "no"},
                                      {"terminal", "no"},
                                      {"msg-level", "all=no"},
                                      {"load-auto-profiles", "no"},
                                      {"hwdec", "no"},
                                      {"ao", "null"},
                                      {"aid", "no"},
                                      {"sid", "no"},
                                      {"sub-auto", "no"},
                                      {"audio-file-auto", "no"},
                                      {"demuxer-lavf-o", "protocol_whitelist=[file]"}}) {
      api_.setOptionString(handle_, name, value);
    }
    // Applied after the defaults, so a caller's value wins over a default of the same name, and
    // before initialize, because the engine reads some options only while it starts.
    for (const auto& [name, value] : options) api_.setOptionString(handle_, name, value.constData());
    const int status = api_.initialize(handle_);
    if (status < 0) {
      // A constructor that throws gets no destructor call, so the handle must be released here.
      api_.terminateDestroy(handle_);
      throw MediaEngineError(std::string("Media engine could not start: ") + api_.errorString(status));
    }
  }
  ~EngineSession() { api_.terminateDestroy(handle_); }
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  // Opens the file; false when the engine refuses the command.
  bool load(const QString& path) {
    const QByteArray file = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const char* command[] = {"loadfile", file.constData(), nullptr};
    // Success only means the command was accepted. Opening goes on in the background, and its
    // outcome arrives as an event for waitFor.
    return api_.command(handle_, command) >= 0;
  }

  // The next event of one of these kinds, or none when the file takes longer
  // than the timeout.
  std::optional<mpv_event_id> waitFor(std::initializer_list<mpv_event_id> kinds, QDeadlineTimer deadline) {
    // One deadline covers the whole wait: events of other kinds are dropped and use up time
    // without extending it.
    while (!deadline.hasExpired()) {
      // The engine takes seconds, the deadline gives milliseconds: 1500 left becomes 1.5. The
      // minimum of 1 ms keeps a nearly spent deadline from turning into a wait of zero.
      const double seconds = std::max<qint64>(deadline.remainingTime(), 1) / 1000.0;
      const mpv_event* event = api_.waitEvent(handle_, seconds);
      if (!event || event->event_id == MPV_EVENT_NONE) continue;
      for (const mpv_event_id kind : kinds) {
        if (event->event_id == kind) return kind;
      }
      if (event->event_id == MPV_EVENT_SHUTDOWN) return std::nullopt;
    }
    return std::nullopt;
  }

  std::optional<double> doubleProperty(const char* name) {
    double value = 0;
    if (api_.getProperty(handle_, name, MPV_FORMAT_DOUBLE, &value) < 0 || !std::isfinite(value)) return std::nullopt;
    return value;
  }

 private:
  const MediaEngineApi& api_;
  mpv_handle* handle_;
};

QDeadlineTimer fileDeadline() { return QDeadlineTimer(MediaEngineVideoProbe::kTimeoutSeconds * 1000); }

// The file is opened paused and without a picture, just far enough to know its length. Waiting for
// the end event too lets an unreadable file fail at once instead of after the full timeout. The
// result is rounded to whole microseconds: 2.5 s gives 2500000.
std::optional<qint64> measure(const QString& path) {
  if (!QFileInfo(path).isFile()) return std::nullopt;
  EngineSession session({{"vo", "null"}, {"pause", "yes"}});
  if (!session.load(path)) return std::nullopt;
  const auto loaded = session.waitFor({MPV_EVENT_FILE_LOADED, MPV_EVENT_END_FILE}, fileDeadline());
  if (loaded != MPV_EVENT_FILE_LOADED) return std::nullopt;
  const std::optional<double> seconds = session.doubleProperty("duration");
  if (!seconds || *seconds < 0) return std::nullopt;
  return std::llround(*seconds * 1000000.0);
}

bool drawStill(const QString& source, const QString& destination, int width, int height, int quality) {
  if (!QFileInfo(source).isFile()) return false;
  // The engine names the picture itself: it is drawn in a folder of its own
  // beside the destination and moved there.
  const QString folder = QFileInfo(destination).absolutePath();
  if (!QDir().mkpath(folder)) return false;
  // Beside the destination, so the final rename stays within one folder tree. It is declared
  // before the session and so destroyed after it: the engine has stopped by the time the folder is
  // removed, on every return below.
  QTemporaryDir out(folder + QStringLiteral("/still_XXXXXX"));
  if (!out.isValid()) return false;
  // The size is a box to fit into: 1920x1080 in a box of 320x320 becomes 320x180.
  const QByteArray scale = "lavfi=[scale=w=" + QByteArray::number(width) + ":h=" + QByteArray::number(height) +
                           ":force_original_aspect_ratio=decrease]";
  EngineSession session({{"vo", "image"},
                         {"frames", "1"},
                         {"vo-image-format", "jpg"},
                         {"vo-image-jpeg-quality", QByteArray::number(std::clamp(quality, 0, 100))},
                         {"vo-image-outdir", QFile::encodeName(out.path())},
                         {"vf", scale}});
  if (!session.load(source)) return false;
  // With a single frame asked for, the end of the file means the drawing is over. It also comes
  // when decoding failed, so the folder is then searched for a picture.
  if (session.waitFor({MPV_EVENT_END_FILE}, fileDeadline()) != MPV_EVENT_END_FILE) return false;
  const QStringList drawn = QDir(out.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
  if (drawn.isEmpty()) return false;
  // QFile::rename does not overwrite, so an earlier still has to go first.
  QFile::remove(destination);
  return QFile::rename(out.path() + QLatin1Char('/') + drawn.first(), destination);
}

// Runs `work` on a worker thread; its failure comes back to the caller.
template <class T>
struct WorkerOutcome {
  // Holds the result unless `error` is set. For a length T is itself an optional, so an unreadable
  // file is a present value containing none, distinct from a failure.
  std::optional<T> value;
  std::exception_ptr error;
};

// The worker's lambda has its own copy of `work` and catches whatever it throws, so the exception
// travels as data and is rethrown only after the await, on the caller's side.
template <class T, class F>
QCoro::Task<T> onWorker(F work) {
  // Each value on a line of its own: g++ 12 mishandles temporaries alive
  // across an await.
  QFuture<WorkerOutcome<T>> future = QtConcurrent::run([work]() {
    WorkerOutcome<T> outcome;
    try {
      outcome.value.emplace(work());
    } catch (...) {
      outcome.error = std::current_exception();
    }
    return outcome;
  });
  WorkerOutcome<T> outcome = co_await future;
  if (outcome.error) std::rethrow_exception(outcome.error);
  co_return std::move(*outcome.value);
}

}  // namespace

MediaEngineVideoProbe::MediaEngineVideoProbe(std::function<void()> start)
    : start_(start ? std::move(start) : std::function<void()>([] { startMediaEngine(); })) {}

// The start function is copied because the worker may outlive this object. The lambda returns a
// bool only because WorkerOutcome cannot hold void.
QCoro::Task<void> MediaEngineVideoProbe::prepare() {
  std::function<void()> start = start_;
  auto started = onWorker<bool>([start] {
    start();
    return true;
  });
  co_await std::move(started);
}

// Starting the engine here as well makes a call without prepare() work; `start_` must therefore
// bear being run repeatedly and from several worker threads.
QCoro::Task<std::optional<qint64>> MediaEngineVideoProbe::durationMicros(QString path) {
  std::function<void()> start = start_;
  auto measured = onWorker<std::optional<qint64>>([start, path] {
    start();
    return measure(path);
  });
  co_return co_await std::move(measured);
}

QCoro::Task<bool> MediaEngineVideoProbe::createThumbnail(QString source, QString destination, int width, int height,
                                                         int quality) {
  std::function<void()> start = start_;
  auto drawn = onWorker<bool>([=] {
    start();
    return drawStill(source, destination, width, height, quality);
  });
  co_return co_await std::move(drawn);
}

}  // namespace quorvel
