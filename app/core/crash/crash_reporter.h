#pragma once

#include "core/crash/crash_dsn.h"
#include "core/crash/crash_event.h"
#include "core/crash/crash_reporter_options.h"
#include "core/log/log.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quorvel::core {

// Sends crash reports to the crash service in its envelope form.
//
// The reporter keeps a scope (the signed-in user and the last breadcrumbs)
// that is attached to every later event. Breadcrumbs and event texts pass
// through redactSecrets before they are kept or sent. Failures to send are
// logged with debugPrint and never thrown. With an empty or malformed DSN the
// reporter is disabled: it keeps its scope but sends nothing.
//
// Breadcrumbs and the user may be set from any thread; events are sent from
// the reporter's own thread.
class CrashReporter : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxBreadcrumbs = 100;
  // Beyond this many unanswered envelopes new events are dropped, so that an
  // error repeating in a loop cannot pile up requests without bound.
  static constexpr int kMaxPendingSends = 30;

  explicit CrashReporter(CrashReporterOptions options, QObject* parent = nullptr);
  ~CrashReporter() override;

  bool isEnabled() const { return dsn_.has_value(); }
  const CrashReporterOptions& options() const { return options_; }

  // Reports an error as an exception event with the scope's user and
  // breadcrumbs. Returns the event id, or an empty text when reporting is off,
  // beforeSend dropped the event or too many envelopes are still unanswered. Called from another thread, the event is
  // filtered and sent on the reporter's thread and its id is returned anyway.
  QString captureException(const QString& value, const QString& type, const QString& stackText);
  // Completes the event (id, time, environment, release, scope) and sends it.
  QString captureEvent(CrashEvent event);

  void setUser(const QString& id, const QString& name);
  // Later events carry no user.
  void clearUser();
  std::optional<CrashEvent::User> user() const;

  // Keeps the message (redacted) as a breadcrumb; the oldest go beyond kMaxBreadcrumbs.
  void addBreadcrumb(const QString& message, const QString& category = QStringLiteral("log"));
  QList<CrashEvent::Breadcrumb> breadcrumbs() const;

  // A sink for setLogSink that turns every log line into a breadcrumb. It may
  // outlive the reporter; lines then go nowhere.
  LogSink logSink() const;

  // Envelopes handed to the network whose answer has not arrived yet.
  int pendingSends() const { return pendingSends_; }

  // The process-wide reporter, if the start-up set one.
  static CrashReporter* instance();
  static void setInstance(CrashReporter* reporter);

 Q_SIGNALS:
  // An envelope's send has ended: delivered, or failed (already logged).
  void sendFinished(const QString& eventId, bool delivered);

 private:
  struct Scope;

  QString prepareAndSend(CrashEvent event);
  void send(const CrashEvent& event);

  CrashReporterOptions options_;
  std::optional<CrashDsn> dsn_;
  std::shared_ptr<Scope> scope_;
  QNetworkAccessManager* network_;
  int pendingSends_ = 0;
  bool saturationLogged_ = false;
};

}  // namespace quorvel::core
