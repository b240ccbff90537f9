/*
 * Completes crash events, filters and masks them, and posts them as envelopes. captureException
 * builds an event for captureEvent, which fills its gaps and adds the scope on the calling thread;
 * prepareAndSend and send then run on the reporter's thread. The scope has a mutex because other
 * threads and the log sink change it, while the send counter and log flag have none and change
 * only on the reporter's thread. Each finished reply lowers the counter and so makes room for
 * later events.
 */
#include "core/crash/crash_reporter.h"

#include "core/crash/crash_envelope.h"
#include "core/crash/redact_secrets.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QUuid>

#include <exception>

namespace quorvel::core {

namespace {

constexpr int kSendTimeoutMs = 30000;

QString clientVersion() { return QStringLiteral(QUORVEL_VERSION_NAME); }

QString defaultRelease() {
  return QStringLiteral("quorvel@%1+%2").arg(clientVersion()).arg(QUORVEL_BUILD_NUMBER);
}

// A QPointer turns null when its reporter is destroyed, so instance() then returns null and not a
// dangling pointer.
QPointer<CrashReporter>& instanceSlot() {
  static QPointer<CrashReporter> slot;
  return slot;
}

}  // namespace

// The part of the reporter that other threads and the log sink touch.
struct CrashReporter::Scope {
  mutable QMutex mutex;
  std::optional<CrashEvent::User> user;
  QList<CrashEvent::Breadcrumb> breadcrumbs;

  void addBreadcrumb(const QString& message, const QString& category) {
    // Masking happens before the lock is taken, so its pattern matching does not hold up other
    // threads.
    CrashEvent::Breadcrumb crumb{QDateTime::currentDateTimeUtc(), category, redactSecrets(message)};
    QMutexLocker lock(&mutex);
    breadcrumbs.append(std::move(crumb));
    if (breadcrumbs.size() > kMaxBreadcrumbs) {
      breadcrumbs.remove(0, breadcrumbs.size() - kMaxBreadcrumbs);
    }
  }
};

// options_ must stay declared before dsn_, whose parse reads options_.dsn; the parameter itself
// has been moved from by then.
CrashReporter::CrashReporter(CrashReporterOptions options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      dsn_(CrashDsn::parse(options_.dsn)),
      scope_(std::make_shared<Scope>()),
      network_(new QNetworkAccessManager(this)) {
  if (options_.release.isEmpty()) options_.release = defaultRelease();
  if (!dsn_ && !options_.dsn.trimmed().isEmpty()) {
    debugPrint(QStringLiteral("Crash reporting is off: the DSN is not valid"));
  }
}

CrashReporter::~CrashReporter() = default;

QString CrashReporter::captureException(const QString& value, const QString& type,
                                        const QString& stackText) {
  CrashEvent event;
  event.exception = CrashEvent::Exception{
      type.isEmpty() ? QStringLiteral("Error") : type, value,
      CrashEvent::framesFromStackText(stackText)};
  return captureEvent(std::move(event));
}

QString CrashReporter::captureEvent(CrashEvent event) {
  if (!isEnabled()) return {};
  if (event.eventId.isEmpty()) event.eventId = QUuid::createUuid().toString(QUuid::Id128);
  if (!event.timestamp.isValid()) event.timestamp = QDateTime::currentDateTimeUtc();
  if (event.environment.isEmpty()) event.environment = options_.environment;
  if (event.release.isEmpty()) event.release = options_.release;
  {
    // The scope is copied here and not on the reporter's thread, so an event carries the user and
    // breadcrumbs of the moment it was captured. A user already set on the event wins, and the
    // scope's breadcrumbs go before the event's own.
    QMutexLocker lock(&scope_->mutex);
    if (!event.user) event.user = scope_->user;
    event.breadcrumbs = scope_->breadcrumbs + event.breadcrumbs;
  }
  if (QThread::currentThread() != thread()) {
    // The id is copied first because the event is moved into the queued call.
    const QString id = event.eventId;
    QMetaObject::invokeMethod(
        this, [this, event = std::move(event)]() mutable { prepareAndSend(std::move(event)); },
        Qt::QueuedConnection);
    return id;
  }
  return prepareAndSend(std::move(event));
}

QString CrashReporter::prepareAndSend(CrashEvent event) {
  // The filter runs before redacted(), so it sees the exception texts unmasked, and whatever it
  // puts into them is masked afterwards.
  if (options_.beforeSend) {
    std::optional<CrashEvent> kept;
    try {
      kept = options_.beforeSend(std::move(event));
    } catch (...) {
      debugPrint(QStringLiteral("Crash report dropped: its filter failed with ") +
                 errorText(std::current_exception()));
      return {};
    }
    if (!kept) return {};
    event = std::move(*kept);
  }
  // With 30 sends unanswered the next event is dropped and logged; later ones are dropped silently
  // until a reply finishes and resets the flag.
  if (pendingSends_ >= kMaxPendingSends) {
    if (!saturationLogged_) {
      saturationLogged_ = true;
      debugPrint(QStringLiteral("Crash reports dropped: %1 are still being sent").arg(pendingSends_));
    }
    return {};
  }
  const CrashEvent safe = event.redacted();
  send(safe);
  return safe.eventId;
}

void CrashReporter::send(const CrashEvent& event) {
  QNetworkRequest request(dsn_->envelopeUrl());
  request.setHeader(QNetworkRequest::ContentTypeHeader,
                    QByteArrayLiteral("application/x-sentry-envelope"));
  request.setRawHeader("X-Sentry-Auth",
                       QStringLiteral("Sentry sentry_version=7, sentry_key=%1, sentry_client=quorvel/%2")
                           .arg(dsn_->publicKey(), clientVersion())
                           .toUtf8());
  // A transfer that stalls for 30 seconds is aborted and finishes with an error, so it gives up
  // its place in pendingSends_.
  request.setTransferTimeout(kSendTimeoutMs);

  QNetworkReply* reply =
      network_->post(request, encodeCrashEnvelope(event, *dsn_, QDateTime::currentDateTimeUtc()));
  ++pendingSends_;
  const QString eventId = event.eventId;
  connect(reply, &QNetworkReply::finished, this, [this, reply, eventId] {
    // The reply is still emitting its signal here, so its deletion is left to the event loop.
    reply->deleteLater();
    --pendingSends_;
    saturationLogged_ = false;
    const bool delivered = reply->error() == QNetworkReply::NoError;
    if (!delivered) {
      const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
      debugPrint(QStringLiteral("Crash report %1 was not sent: %2%3")
                     .arg(eventId, reply->errorString(),
                          status.isValid() ? QStringLiteral(" (HTTP %1)").arg(status.toInt())
                                           : QString()));
    }
    Q_EMIT sendFinished(eventId, delivered);
  });
}

void CrashReporter::setUser(const QString& id, const QString& name) {
  QMutexLocker lock(&scope_->mutex);
  scope_->user = CrashEvent::User{id, name};
}

void CrashReporter::clearUser() {
  QMutexLocker lock(&scope_->mutex);
  scope_->user.reset();
}

std::optional<CrashEvent::User> CrashReporter::user() const {
  QMutexLocker lock(&scope_->mutex);
  return scope_->user;
}

void CrashReporter::addBreadcrumb(const QString& message, const QString& category) {
  scope_->addBreadcrumb(message, category);
}

QList<CrashEvent::Breadcrumb> CrashReporter::breadcrumbs() const {
  QMutexLocker lock(&scope_->mutex);
  return scope_->breadcrumbs;
}

LogSink CrashReporter::logSink() const {
  // The sink holds the scope weakly and does not capture the reporter; lock() keeps the scope
  // alive for the length of one call, even if the reporter is destroyed meanwhile.
  std::weak_ptr<Scope> weak = scope_;
  return [weak](const QString& line) {
    if (const std::shared_ptr<Scope> scope = weak.lock()) {
      scope->addBreadcrumb(line, QStringLiteral("log"));
    }
  };
}

CrashReporter* CrashReporter::instance() { return instanceSlot().data(); }

void CrashReporter::setInstance(CrashReporter* reporter) { instanceSlot() = reporter; }

}  // namespace quorvel::core
