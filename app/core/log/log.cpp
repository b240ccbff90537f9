#include "core/log/log.h"

#include <QtGlobal>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

namespace quorvel::core {

namespace {
// Lines come from every thread (the database's worker among them). The sink
// is swapped under the lock, and a swap waits until no other thread is still
// inside the previous sink, so that the owner of a removed sink may be
// destroyed as soon as setLogSink returns.
struct SinkState {
  std::mutex mutex;
  std::condition_variable idle;
  std::shared_ptr<const LogSink> sink;
  int running = 0;
};
SinkState& state() {
  static SinkState* instance = new SinkState();  // never destroyed: lines may come during exit
  return *instance;
}
thread_local int insideSink = 0;
}  // namespace

void debugPrint(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fputc('\n', stderr);
  SinkState& s = state();
  std::shared_ptr<const LogSink> current;
  {
    std::lock_guard lock(s.mutex);
    if (!s.sink || !*s.sink) return;
    current = s.sink;
    ++s.running;
  }
  ++insideSink;
  try {
    (*current)(line);
  } catch (...) {
  }
  --insideSink;
  {
    std::lock_guard lock(s.mutex);
    --s.running;
  }
  s.idle.notify_all();
}

LogSink setLogSink(LogSink next) {
  SinkState& s = state();
  std::unique_lock lock(s.mutex);
  std::shared_ptr<const LogSink> previous = std::move(s.sink);
  s.sink = std::make_shared<const LogSink>(std::move(next));
  // A thread that is writing through the old sink finishes first (this
  // thread's own call, when it swaps from inside a sink, excepted).
  s.idle.wait(lock, [&] { return s.running <= insideSink; });
  return previous ? *previous : LogSink();
}

QString errorText(const std::exception_ptr& error) {
  if (!error) return QStringLiteral("null");
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

}  // namespace quorvel::core
