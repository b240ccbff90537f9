/*
 * Turns printed stack text into frames, and a crash event into the JSON that is sent.
 * framesFromStackText fills the frames of an event's exception, redacted gives a masked copy of
 * the event, and toJson writes what it is given. toJson masks nothing itself, so redacted has to
 * come first. An absent exception or user and an empty breadcrumb list get no key in the JSON.
 */
#include "core/crash/crash_event.h"

#include "core/crash/redact_secrets.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace quorvel::core {

namespace {
QString isoTime(const QDateTime& time) {
  return time.toUTC().toString(Qt::ISODateWithMs);
}
}  // namespace

QList<CrashEvent::Frame> CrashEvent::framesFromStackText(const QString& stackText) {
  // "#3  0x00007f… in name(args) at /path/file.cpp:42" or "name (file.cpp:42:7)".
  static const QRegularExpression numbered(QStringLiteral(R"(^#\d+\s+)"));
  // The file group is lazy so that a trailing column is not taken for the line: "name
  // (file.cpp:42:7)" gives file.cpp and 42, and the 7 is matched but dropped. A greedy group would
  // give file.cpp:42 and 7.
  static const QRegularExpression location(
      QStringLiteral(R"((?:\s+at\s+|\s*\()([^\s()]+?):(\d+)(?::\d+)?\)?\s*$)"));
  static const QRegularExpression address(QStringLiteral(R"(\s*\((0x[0-9A-Fa-f]+)\)\s*$)"));
  QList<Frame> frames;
  const QStringList lines = stackText.split(QLatin1Char('\n'));
  for (const QString& raw : lines) {
    QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    line.remove(numbered);
    Frame frame;
    // The address is cut off first because location is anchored to the end of the line: in "f at
    // a.cpp:12 (0x7F3A)" it can match only afterwards. The address is kept as 0x7f3a.
    if (const QRegularExpressionMatch a = address.match(line); a.hasMatch()) {
      frame.address = a.captured(1).toLower();
      line = line.left(a.capturedStart()).trimmed();
    }
    const QRegularExpressionMatch m = location.match(line);
    if (m.hasMatch()) {
      frame.fileName = m.captured(1);
      frame.line = m.captured(2).toInt();
      line = line.left(m.capturedStart()).trimmed();
    }
    // Nothing is left when the line held only an address, as in "#2 (0x7f3a)".
    frame.function = line.isEmpty() ? QStringLiteral("?") : line;
    frames.append(frame);
  }
  // The text has the innermost call first, while Exception::frames keeps it last.
  std::reverse(frames.begin(), frames.end());
  return frames;
}

QJsonObject CrashEvent::toJson() const {
  QJsonObject json{
      {QStringLiteral("event_id"), eventId},
      {QStringLiteral("timestamp"), isoTime(timestamp)},
      {QStringLiteral("platform"), QStringLiteral("native")},
      {QStringLiteral("level"), level},
      {QStringLiteral("environment"), environment},
      {QStringLiteral("release"), release},
  };
  if (exception) {
    QJsonArray frames;
    for (const Frame& f : exception->frames) {
      QJsonObject frame{{QStringLiteral("function"), f.function}};
      if (!f.fileName.isEmpty()) frame.insert(QStringLiteral("filename"), f.fileName);
      if (f.line > 0) frame.insert(QStringLiteral("lineno"), f.line);
      if (!f.address.isEmpty()) frame.insert(QStringLiteral("instruction_addr"), f.address);
      frames.append(frame);
    }
    QJsonObject value{{QStringLiteral("type"), exception->type},
                      {QStringLiteral("value"), exception->value}};
    if (!frames.isEmpty()) {
      value.insert(QStringLiteral("stacktrace"), QJsonObject{{QStringLiteral("frames"), frames}});
    }
    json.insert(QStringLiteral("exception"),
                QJsonObject{{QStringLiteral("values"), QJsonArray{value}}});
  }
  if (!breadcrumbs.isEmpty()) {
    QJsonArray values;
    for (const Breadcrumb& b : breadcrumbs) {
      values.append(QJsonObject{{QStringLiteral("timestamp"), isoTime(b.timestamp)},
                                {QStringLiteral("category"), b.category},
                                {QStringLiteral("message"), b.message}});
    }
    json.insert(QStringLiteral("breadcrumbs"), QJsonObject{{QStringLiteral("values"), values}});
  }
  if (user) {
    QJsonObject u{{QStringLiteral("id"), user->id}};
    if (!user->name.isEmpty()) u.insert(QStringLiteral("username"), user->name);
    json.insert(QStringLiteral("user"), u);
  }
  return json;
}

CrashEvent CrashEvent::redacted() const {
  CrashEvent copy = *this;
  if (copy.exception) {
    copy.exception->type = redactSecrets(copy.exception->type);
    copy.exception->value = redactSecrets(copy.exception->value);
    for (Frame& f : copy.exception->frames) f.function = redactSecrets(f.function);
  }
  // Breadcrumbs that came with the event itself have not been masked by the scope, so the whole
  // list is masked here.
  for (Breadcrumb& b : copy.breadcrumbs) b.message = redactSecrets(b.message);
  return copy;
}

}  // namespace quorvel::core
