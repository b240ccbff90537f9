/*
 * Decides which picture a QML view shows for an attachment and fetches the server copy when the
 * disk cache lacks it. Changed inputs run through update(), which picks the local file, the
 * placeholder or load(); load() serves a cached file or starts fetch(), and a failure goes through
 * fail() to a timer that calls retry(), which loads again. The generation number ties a running
 * fetch to the load that started it, and alive_ tells code that resumes later whether the object
 * still exists.
 */
#include "features/conversations/messaging_attachment_image_source.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/storage/image_disk_cache.h"
#include "data/services/messaging_service.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace quorvel {

using namespace std::chrono_literals;

namespace {

// The one manager is created on the first call, serves every source and is deleted with the
// application object.
QNetworkAccessManager& network() {
  static QNetworkAccessManager* manager = new QNetworkAccessManager(QCoreApplication::instance());
  return *manager;
}

}  // namespace

MessagingAttachmentImageSource::MessagingAttachmentImageSource(QObject* parent) : QObject(parent) {}

// The fetch coroutine, the queued call and the timer callback hold their own copy of this pointer,
// so they can still read the flag after the object is gone.
MessagingAttachmentImageSource::~MessagingAttachmentImageSource() { *alive_ = false; }

QString MessagingAttachmentImageSource::cacheKey(const QString& attachmentId, bool thumbnail) {
  return QStringLiteral("msg-att-") + attachmentId + (thumbnail ? QStringLiteral("-t") : QStringLiteral("-f"));
}

std::optional<std::chrono::milliseconds> MessagingAttachmentImageSource::retryDelay(int attempt) {
  switch (attempt) {
    case 0: return 3s;
    case 1: return 8s;
    case 2: return 20s;
    case 3: return 45s;
    default: return std::nullopt;
  }
}

void MessagingAttachmentImageSource::setPageState(AccountPageState* state) {
  if (pageState_ == state) return;
  pageState_ = state;
  Q_EMIT inputChanged();
  update();
}

void MessagingAttachmentImageSource::setAttachmentId(const QString& id) {
  if (attachmentId_ == id) return;
  attachmentId_ = id;
  localFailed_ = false;
  attempt_ = 0;
  Q_EMIT inputChanged();
  update();
}

void MessagingAttachmentImageSource::setLocalPath(const QString& path) {
  if (localPath_ == path) return;
  localPath_ = path;
  Q_EMIT inputChanged();
  update();
}

void MessagingAttachmentImageSource::setUploaded(bool on) {
  if (uploaded_ == on) return;
  uploaded_ = on;
  Q_EMIT inputChanged();
  update();
}

void MessagingAttachmentImageSource::setThumbnail(bool on) {
  if (thumbnail_ == on) return;
  thumbnail_ = on;
  Q_EMIT inputChanged();
  update();
}

void MessagingAttachmentImageSource::set(const QString& mode, const QUrl& source) {
  if (mode_ == mode && source_ == source) return;
  mode_ = mode;
  source_ = source;
  Q_EMIT changed();
}

void MessagingAttachmentImageSource::update() {
  if (!localPath_.isEmpty() && !localFailed_) {
    // A pending retry would otherwise call load() and replace the local picture.
    retryTimer_.cancel();
    set(QStringLiteral("local"), QUrl::fromLocalFile(localPath_));
    return;
  }
  if (!uploaded_ || attachmentId_.isEmpty()) {
    retryTimer_.cancel();
    set(QStringLiteral("placeholder"), {});
    return;
  }
  if (mode_ == QLatin1String("network") || mode_ == QLatin1String("retry")) return;
  load();
}

void MessagingAttachmentImageSource::localFailed() {
  // A pending attachment has no server copy: the placeholder stays.
  if (!uploaded_ || localFailed_) {
    set(QStringLiteral("placeholder"), {});
    return;
  }
  std::shared_ptr<bool> alive = alive_;
  QMetaObject::invokeMethod(
      this,
      [this, alive] {
        if (!*alive) return;
        localFailed_ = true;
        set(QStringLiteral("placeholder"), {});
        update();
      },
      Qt::QueuedConnection);
}

void MessagingAttachmentImageSource::load() {
  retryTimer_.cancel();
  // From here on a fetch() started earlier no longer matches, so its result or failure is dropped.
  const int generation = ++generation_;
  core::ImageDiskCache& cache = core::ImageDiskCache::defaultCache();
  const QString key = cacheKey(attachmentId_, thumbnail_);
  if (cache.contains(key)) {
    set(QStringLiteral("network"), QUrl::fromLocalFile(cache.pathOf(key)));
    return;
  }
  set(QStringLiteral("network"), {});
  core::unawaited(fetch(generation), QStringLiteral("messaging attachment image: "));
}

QCoro::Task<void> MessagingAttachmentImageSource::fetch(int generation) {
  // Copied before the first co_await, because after a wait no member may be read until this flag
  // has been checked.
  std::shared_ptr<bool> alive = alive_;
  core::ProviderContainer* c = pageState_ ? pageState_->container() : nullptr;
  if (!c) {
    fail(generation);
    co_return;
  }
  // Fixed for the whole fetch: the properties may change while it waits, and the bytes must be
  // stored under the key they were asked for.
  const QString id = attachmentId_;
  const bool thumbnail = thumbnail_;
  QByteArray bytes;
  bool ok = false;
  try {
    const MessagingAttachmentUrlModel url = co_await c->future(messagingAttachmentUrlProvider({id, thumbnail}));
    if (!*alive) co_return;
    QNetworkRequest request{QUrl(url.url())};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network().get(request));
    co_await qCoro(reply.get()).waitForFinished();
    if (!*alive) co_return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
      bytes = reply->readAll();
      // An empty body counts as a failure even with status 200, so no empty file enters the cache.
      ok = !bytes.isEmpty();
    }
  } catch (...) {
    ok = false;
  }
  // Checked again here because an exception from a co_await skips the checks inside the try block.
  if (!*alive || generation != generation_) co_return;
  if (!ok) {
    fail(generation);
    co_return;
  }
  core::ImageDiskCache& cache = core::ImageDiskCache::defaultCache();
  const QString key = cacheKey(id, thumbnail);
  cache.put(key, bytes);
  set(QStringLiteral("network"), QUrl::fromLocalFile(cache.pathOf(key)));
}

void MessagingAttachmentImageSource::networkFailed() {
  // A cached file that does not decode is dropped and fetched again.
  core::ImageDiskCache::defaultCache().remove(cacheKey(attachmentId_, thumbnail_));
  fail(generation_);
}

// With attempt_ at 0 the timer runs for 3 s; once retries have raised it to 4, retryDelay() gives
// nothing and no timer is started.
void MessagingAttachmentImageSource::fail(int generation) {
  if (generation != generation_) return;
  set(QStringLiteral("retry"), {});
  retryTimer_.cancel();
  if (const auto delay = retryDelay(attempt_)) {
    std::shared_ptr<bool> alive = alive_;
    retryTimer_ = core::clock().singleShot(*delay, [this, alive] {
      if (*alive) retry();
    });
  }
}

void MessagingAttachmentImageSource::retry() {
  if (core::ProviderContainer* c = pageState_ ? pageState_->container() : nullptr) {
    c->invalidate(messagingAttachmentUrlProvider({attachmentId_, thumbnail_}));
  }
  // Raised before load(), so that a failure of this load picks the next pause: 8 s after the first
  // retry.
  ++attempt_;
  Q_EMIT changed();
  load();
}

}  // namespace quorvel
