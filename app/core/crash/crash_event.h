#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel::core {

// One crash report as it is sent: an exception with its stack, the scope's
// breadcrumbs and user, and where it happened.
class CrashEvent {
 public:
  struct Frame {
    QString function;
    QString fileName;  // empty when unknown
    int line = 0;      // 0 when unknown
    QString address;   // "0x…" instruction address, empty when unknown
  };
  struct Exception {
    QString type;
    QString value;
    QList<Frame> frames;  // oldest call first, the failing call last
  };
  struct Breadcrumb {
    QDateTime timestamp;
    QString category;
    QString message;
  };
  struct User {
    QString id;
    QString name;
    friend bool operator==(const User&, const User&) = default;
  };

  QString eventId;  // 32 lower-case hex digits
  QDateTime timestamp;
  QString level = QStringLiteral("error");
  QString environment;
  QString release;
  std::optional<Exception> exception;
  QList<Breadcrumb> breadcrumbs;
  std::optional<User> user;

  // Frames from a printed stack, innermost call first: one frame a line, as
  // "#0 f at file.cpp:12", "f (file.cpp:12:3)", "#1 f (0x7f3a…)" or just a
  // function; blank lines are skipped.
  static QList<Frame> framesFromStackText(const QString& stackText);

  // The event in the crash service's JSON form.
  QJsonObject toJson() const;

  // Every text of the event passed through redactSecrets.
  CrashEvent redacted() const;
};

}  // namespace quorvel::core
