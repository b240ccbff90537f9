#include "core/log/log.h"

#include <QtGlobal>

#include <cstdio>

namespace quorvel::core {

namespace {
LogSink& sink() {
  static LogSink instance;
  return instance;
}
}  // namespace

void debugPrint(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fputc('\n', stderr);
  if (sink()) sink()(line);
}

LogSink setLogSink(LogSink next) {
  LogSink previous = std::move(sink());
  sink() = std::move(next);
  return previous;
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
