/*
 * Loads pictures of the core API for QML views. A request made on the image loader's thread is
 * posted to Host on the UI thread, which turns the id into an address, looks in its byte cache,
 * fetches on a miss and has the bytes decoded on a pool thread. The result goes back through the
 * locked Answer, since the response may be gone by then. AuthorizedAnimatedImage gets raw bytes
 * through the same ids and cache and plays them, while ImageReloadCounter and ImageRetry signal
 * when a view should load again. The provider must be installed on an engine before its items look
 * it up by name.
 */
#include "features/video/authorized_images.h"

#include "env/app_state_providers.h"

#include "core/async/clock.h"
#include "core/http/http_request_options.h"
#include "data/api/token_notifier.h"
#include "env/app_config.h"

#include <QCoroFuture>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QBuffer>
#include <QHostAddress>
#include <QMovie>
#include <QMutex>
#include <QPainter>
#include <QNetworkReply>
#include <QPromise>
#include <QQmlEngine>
#include <QThread>
#include <QUrlQuery>

#include <algorithm>
#include <climits>

namespace quorvel {

// Scheme, host and port must all match. A missing port counts as the scheme's default, so an https
// address with ":443" and one without a port are the same origin, while ":8443" is another.
bool tokenMayGoTo(const QUrl& url, const QUrl& apiBase) {
  if (url.scheme() != apiBase.scheme() || url.host().compare(apiBase.host(), Qt::CaseInsensitive) != 0 ||
      url.port(url.scheme() == QLatin1String("https") ? 443 : 80) !=
          apiBase.port(apiBase.scheme() == QLatin1String("https") ? 443 : 80)) {
    return false;
  }
  if (url.scheme() == QLatin1String("https")) return true;
  const QHostAddress host(url.host());
  return url.scheme() == QLatin1String("http") && (host.isLoopback() || url.host() == QLatin1String("localhost"));
}

namespace {
// 355 becomes 356 and 356 stays as it is.
int even(int n) { return n % 2 == 0 ? n : n + 1; }
}  // namespace

QString imageUrl(const QString& apiBase, const QString& imageId, std::optional<int> width) {
  // Percent-encoding turns "/", "?" and "#" inside the id into escapes, so the id cannot add a
  // path segment or a query. It leaves dots alone, so an id of ".." has to be refused before this
  // call, as Host::urlOf does.
  QString url = apiBase + QStringLiteral("/api/images/") + QString::fromLatin1(QUrl::toPercentEncoding(imageId)) +
                QStringLiteral("/url?redirect=1");
  if (width) url += QStringLiteral("&width=") + QString::number(*width);
  return url;
}

QString videoThumbnailUrl(const QString& apiBase, const QString& videoId, const QString& type,
                          std::optional<int> width, std::optional<int> height) {
  // The type goes into the query unescaped, so callers must pass a plain word; Host::urlOf lets
  // through only "jpg" and "gif".
  QString url = apiBase + QStringLiteral("/api/videos/") + QString::fromLatin1(QUrl::toPercentEncoding(videoId)) +
                QStringLiteral("/thumbnail-url?type=") + type + QStringLiteral("&redirect=1&fit=clip");
  if (width) url += QStringLiteral("&width=") + QString::number(even(*width));
  if (height) url += QStringLiteral("&height=") + QString::number(even(*height));
  return url;
}

// The token is passed as a function, not a value, so each request asks for the one valid at that
// moment.
AuthorizedFetcher::AuthorizedFetcher(QString apiBase, std::function<std::optional<QString>()> token, QObject* parent)
    : QObject(parent), apiBase_(apiBase), token_(std::move(token)) {}

// Handles one hop and calls itself for the next one, so the token decision is made afresh for each
// address. The callback gets one Result at the end of the chain, and failures arrive there as an
// error text.
void AuthorizedFetcher::fetch(const QUrl& url, Done done, Progress progress, int redirectsLeft) {
  QNetworkRequest request(url);
  // Without this, Qt could follow a redirect by itself and the token check below would have
  // covered only the first address. With it, a 3xx answer reaches the finished handler.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  // Milliseconds without any data moving, not a limit on the whole download: a slow transfer that
  // keeps going is not cut off. Each hop has its own.
  request.setTransferTimeout(30000);
  if (tokenMayGoTo(url, apiBase_)) {
    // With nobody signed in the request still goes out, just without the header.
    if (const std::optional<QString> token = token_()) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
  }
  QNetworkReply* reply = network_.get(request);
  // No real picture comes near the cap: a larger answer is stopped as it
  // arrives instead of being held in memory.
  auto tooLarge = std::make_shared<bool>(false);
  // Used for both the announced length and the bytes really received. Exactly 64 MiB passes, one
  // byte more does not. The flag lets only the first excess queue an abort.
  const auto checkSize = [reply, tooLarge](qint64 bytes) {
    if (bytes <= kMaxPictureBytes || *tooLarge) return;
    *tooLarge = true;
    // abort() emits finished at once, which would run the handler below from inside another signal
    // of the same reply. Queuing it avoids that, and the call is dropped if the reply is deleted
    // first.
    QMetaObject::invokeMethod(reply, [reply] { if (!reply->isFinished()) reply->abort(); }, Qt::QueuedConnection);
  };
  // A declared Content-Length over the cap ends the transfer before the body has arrived. The
  // header may be absent, so the received bytes are counted as well.
  connect(reply, &QNetworkReply::metaDataChanged, this, [reply, checkSize] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid()) checkSize(length.toLongLong());
  });
  connect(reply, &QNetworkReply::downloadProgress, this, [progress, checkSize](qint64 received, qint64 total) {
    checkSize(received);
    // Qt reports an unknown total as -1, while Progress promises 0 for it.
    if (progress) progress(received, std::max<qint64>(total, 0));
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, url, done, progress, redirectsLeft, tooLarge] {
    reply->deleteLater();
    // Tested before anything else: the reply may have completed before the queued abort ran, and
    // would then look like a success.
    if (*tooLarge) {
      done(Result{.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  .error = QStringLiteral("the picture is larger than %1 MiB").arg(kMaxPictureBytes / (1024 * 1024))});
      return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Any 3xx is taken as a redirect, even 304, which fails below when it names no location.
    if (status >= 300 && status < 400) {
      // The raw header: a relative Location (same origin) is not parsed as a known header.
      const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location"), QUrl::StrictMode);
      // A relative location such as "/files/1.jpg" takes its scheme, host and port from the
      // current address; an absolute one replaces them.
      const QUrl next = url.resolved(location);
      if (!location.isValid() || location.isEmpty()) {
        done(Result{.status = status, .error = QStringLiteral("a redirect without a location")});
        return;
      }
      const QString scheme = next.scheme();
      // Starting from 5, six requests can be made: the sixth runs with 0 left, and a redirect in
      // its answer ends the chain here. Schemes other than http and https, such as file, are not
      // followed.
      if (redirectsLeft <= 0 || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        done(Result{.status = status, .error = QStringLiteral("too many or bad redirects")});
        return;
      }
      fetch(next, done, progress, redirectsLeft - 1);
      return;
    }
    // Status is 0 when no HTTP answer came, for example on a failed connection.
    Result result{.status = status, .body = reply->readAll(),
                  .contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    // Both are checked because a transfer can break off after a 200 status. The provider's callers
    // look only at the error text, so it has to be set for each kind of failure.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) result.error = reply->errorString();
    done(std::move(result));
  });
}

QCoro::Task<AuthorizedFetcher::Result> AuthorizedFetcher::get(QUrl url, Progress progress) {
  // QPromise can only be moved, while std::function needs a callable that can be copied, hence the
  // shared pointer.
  auto promise = std::make_shared<QPromise<Result>>();
  QFuture<Result> future = promise->future();
  promise->start();
  fetch(
      url,
      [promise](Result result) {
        promise->addResult(std::move(result));
        promise->finish();
      },
      std::move(progress));
  co_return co_await future;
}

// Lives on the UI thread: fetches for the provider, whose requests come from
// the image loader's thread, and keeps loaded pictures by address.
class AuthorizedImageProvider::Host : public QObject {
 public:
  // The parent owns the host. The fetcher's lambda calls token(), which reads container_, so
  // container_ must stay declared before fetcher_.
  Host(core::ProviderContainer& container, QObject* parent)
      : QObject(parent), container_(&container), fetcher_(appConfig().baseUrl(), [this] { return token(); }, this) {
    // The cost is the encoded size in bytes, so this is 32 MiB in total, with the least recently
    // used entries dropped first. A picture larger than that alone, such as one of 40 MiB, can be
    // fetched and shown but is not kept.
    bytes_.setMaxCost(32 * 1024 * 1024);
  }
  // The view engine may keep the provider after the container is gone: from
  // then on there is no member and no picture.
  bool hasContainer() const { return !container_.isNull(); }
  core::ProviderContainer* container() const { return container_.data(); }
  std::optional<QString> token() const {
    return container_ ? currentToken(container_->read(tokenProvider)) : std::nullopt;
  }
  // Another member (or none) since the last picture: the next member sees
  // none of the previous member's pictures.
  void dropCacheOnMemberChange() {
    // Must run before a cache lookup, as both request paths do. The comparison is by token, so a
    // new token for the same member also empties the cache.
    const std::optional<QString> current = token();
    if (current != lastToken_) bytes_.clear();
    lastToken_ = current;
  }
  void keep(const QString& url, const QByteArray& bytes) {
    // The cache owns the new array and may delete it within this very call when it costs too much,
    // so don't keep a pointer from object() across an insert. The cost is an int, hence the clamp.
    bytes_.insert(url, new QByteArray(bytes), int(std::min<qsizetype>(bytes.size(), INT_MAX)));
  }
  QString base() const { return appConfig().baseUrl(); }
  // The core API address of a picture id; none for an unknown one.
  std::optional<QString> urlOf(const QString& id) const {
    // The made-up scheme lets QUrl split path and query. "thumbnail/v1/gif?width=355" gives the
    // parts thumbnail, v1, gif and the width 355, later rounded to 356. A fragment is ignored, so
    // "…#2" maps to the same address. The path comes out decoded, so "image/a%2Fb" has three parts
    // and is refused.
    const QUrl parsed(QStringLiteral("x:/") + id);
    const QStringList parts = parsed.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QUrlQuery query(parsed);
    // A missing, non-numeric, zero or negative size counts as not given, and the parameter is left
    // out of the address.
    auto number = [&query](const char* key) -> std::optional<int> {
      bool ok = false;
      const int value = query.queryItemValue(QLatin1String(key)).toInt(&ok);
      return ok && value > 0 ? std::optional(value) : std::nullopt;
    };
    // An id that is not one plain path segment ("..", "a/b") could point the
    // request, with the member's token, anywhere on the API.
    if (parts.size() >= 2 && !core::isSafePathSegment(parts.at(1))) return std::nullopt;
    if (parts.size() == 2 && parts.at(0) == QLatin1String("image")) {
      return imageUrl(base(), parts.at(1), number("width"));
    }
    if (parts.size() == 3 && parts.at(0) == QLatin1String("thumbnail") &&
        (parts.at(2) == QLatin1String("jpg") || parts.at(2) == QLatin1String("gif"))) {
      return videoThumbnailUrl(base(), parts.at(1), parts.at(2), number("width"), number("height"));
    }
    return std::nullopt;
  }
  QPointer<core::ProviderContainer> container_;
  AuthorizedFetcher fetcher_;
  // Fetched bytes by address, pictures and animations alike: encoded, a
  // picture takes a fraction of its decoded pixels, and the pixels on screen
  // then live once, in their texture.
  QCache<QString, QByteArray> bytes_;
  std::optional<QString> lastToken_;
};

// The way from the host to a response. The image loader deletes a cancelled
// response on its own thread, at any moment; the host, on the UI thread,
// reaches the response only under this lock, and not at all once it is gone.
// A response is answered once: a cancelled one at once, so that the loader
// can let it go, and no picture is fetched or decoded for it afterwards.
struct AuthorizedImageProvider::Answer {
  QMutex mutex;
  Response* response = nullptr;
  bool answered = false;

  // Only a snapshot, meant to save work: the response can be cancelled right after it, so give()
  // checks again under the lock.
  bool pending() {
    const QMutexLocker lock(&mutex);
    return response && !answered;
  }
  void give(QImage image, QString error = {});
  void fail(QString error) { give({}, std::move(error)); }
};

class AuthorizedImageProvider::Response : public QQuickImageResponse {
 public:
  // No lock is needed, as the answer has not yet been handed to another thread.
  explicit Response(std::shared_ptr<AuthorizedImageProvider::Answer> answer) : answer_(std::move(answer)) {
    answer_->response = this;
  }
  // Waits for a give() in progress to end. Later calls then find a null pointer and do nothing.
  ~Response() override {
    const QMutexLocker lock(&answer_->mutex);
    answer_->response = nullptr;
  }
  QQuickTextureFactory* textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(image_); }
  QString errorString() const override { return error_; }
  void cancel() override { answer_->fail(QStringLiteral("cancelled")); }
  // Image and error are stored before the signal because its receiver reads them. give() holds the
  // mutex during the emit, and that mutex is not recursive, so a directly connected slot must not
  // cancel or delete the response.
  void finish(QImage image, QString error) {
    image_ = std::move(image);
    error_ = std::move(error);
    Q_EMIT finished();
  }

 private:
  std::shared_ptr<AuthorizedImageProvider::Answer> answer_;
  QImage image_;
  QString error_;
};

// The first call wins, whether a picture, an error or a cancel. The lock is held through finish()
// so that the response cannot be destroyed halfway.
void AuthorizedImageProvider::Answer::give(QImage image, QString error) {
  const QMutexLocker lock(&mutex);
  if (!response || answered) return;
  answered = true;
  response->finish(std::move(image), std::move(error));
}

AuthorizedImageProvider::AuthorizedImageProvider(core::ProviderContainer& container, QObject* engine)
    : host_(new Host(container, engine)) {}

// The engine deletes the host with itself. The provider goes with the engine
// too, on the engine's thread (then the host is still there), or later with
// the last response, which the image loader deletes on its own thread.
AuthorizedImageProvider::~AuthorizedImageProvider() = default;

// The picture is decoded on a pool thread, so that the UI keeps drawing, and
// answered on the host's thread. Bytes that decode are kept by address,
// unless the member changed meanwhile.
void AuthorizedImageProvider::decodeAndAnswer(QPointer<Host> host, std::shared_ptr<Answer> answer, QString url,
                                              QByteArray bytes, QSize requestedSize) {
  // Needs a live host, since it is dereferenced here; both callers check that first. As a child of
  // the host, the watcher goes with it and the handler then does not run.
  auto* decoding = new QFutureWatcher<QImage>(host.data());
  const std::optional<QString> member = host->token();
  QObject::connect(decoding, &QFutureWatcherBase::finished, host.data(),
                   [decoding, host, answer, url = std::move(url), bytes, member] {
                     decoding->deleteLater();
                     QImage image = decoding->result();
                     if (image.isNull()) {
                       answer->fail(QStringLiteral("not a picture"));
                       return;
                     }
                     // Pictures served from the cache come through here too; the contains test
                     // avoids storing them again.
                     if (host && host->token() == member && !host->bytes_.contains(url)) {
                       host->keep(url, bytes);
                     }
                     answer->give(std::move(image));
                   });
  // Started after the connection above, so the finished signal cannot be missed. The job captures
  // only the bytes and the size, because the host must not be touched from a pool thread.
  decoding->setFuture(QtConcurrent::run([bytes, requestedSize] {
    QImage image;
    if (!image.loadFromData(bytes)) return QImage();
    // Scaling needs both sides above zero; a size of 400x0 leaves the picture as it is. With
    // 400x400, an 800x600 picture becomes 400x300 and a 100x50 one is enlarged to 400x200.
    if (requestedSize.isValid() && !requestedSize.isEmpty()) {
      image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
  }));
}

QQuickImageResponse* AuthorizedImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
  auto answer = std::make_shared<Answer>();
  auto* response = new Response(answer);
  QPointer<Host> host(host_);
  if (!host) {
    answer->fail(QStringLiteral("the application is closing"));
    return response;
  }
  // Runs on the host's thread, where the container, the cache and the fetcher are used without a
  // lock. This function returns the response without waiting for the picture.
  QMetaObject::invokeMethod(host, [host, answer, id, requestedSize] {
    // A picture no longer wanted is neither fetched nor decoded.
    if (!answer->pending()) return;
    if (!host || !host->hasContainer()) {
      answer->fail(QStringLiteral("the application is closing"));
      return;
    }
    const std::optional<QString> address = host->urlOf(id);
    if (!address) {
      answer->fail(QStringLiteral("unknown picture"));
      return;
    }
    const QString url = *address;
    host->dropCacheOnMemberChange();
    if (const QByteArray* cached = host->bytes_.object(url)) {
      // The cache holds encoded bytes, so a hit is still decoded, at the size asked for now. The
      // bytes are passed by value and outlive an eviction of the entry.
      decodeAndAnswer(host, answer, url, *cached, requestedSize);
      return;
    }
    host->fetcher_.fetch(QUrl(url), [host, answer, url, requestedSize](AuthorizedFetcher::Result result) {
      // A cancel does not stop the running transfer; its result is dropped here, neither decoded
      // nor kept.
      if (!answer->pending()) return;
      if (!host || !host->hasContainer()) {
        answer->fail(QStringLiteral("the application is closing"));
        return;
      }
      if (!result.error.isEmpty()) {
        answer->fail(result.error);
        return;
      }
      decodeAndAnswer(host, answer, url, std::move(result.body), requestedSize);
    });
  });
  return response;
}

// With a cached picture, an unknown id or a closing application, the callback runs before this
// returns, so callers must have their state ready first. Progress is reported only for a real
// fetch.
void AuthorizedImageProvider::fetchBytes(const QString& id, QObject* context, BytesDone done,
                                         AuthorizedFetcher::Progress progress) {
  QPointer<QObject> target(context);
  QPointer<Host> host(host_);
  if (!host || !host->hasContainer()) {
    done({}, QStringLiteral("the application is closing"));
    return;
  }
  const std::optional<QString> url = host->urlOf(id);
  if (!url) {
    done({}, QStringLiteral("unknown picture"));
    return;
  }
  host->dropCacheOnMemberChange();
  if (const QByteArray* cached = host->bytes_.object(*url)) {
    done(*cached, {});
    return;
  }
  host->fetcher_.fetch(
      QUrl(*url),
      [host, target, url = *url, done](AuthorizedFetcher::Result result) {
        if (!target) return;
        if (!host || !host->hasContainer()) {
          done({}, QStringLiteral("the application is closing"));
          return;
        }
        if (!result.error.isEmpty()) {
          done({}, result.error);
          return;
        }
        host->keep(url, result.body);
        done(result.body, {});
      },
      [target, progress](qint64 received, qint64 total) {
        if (target && progress) progress(received, total);
      });
}

core::ProviderContainer* AuthorizedImageProvider::container() const { return host_ ? host_->container() : nullptr; }

// While QML is still creating the object only the id is stored; componentComplete() then does the
// first lookup.
void ImageReloadCounter::setImageId(const QString& id) {
  if (id == imageId_) return;
  imageId_ = id;
  Q_EMIT imageIdChanged();
  if (complete_) watch();
}

void ImageReloadCounter::componentComplete() {
  complete_ = true;
  watch();
}

// Runs again for each new id: it leaves the former counter, finds the container anew and takes
// over the value of the new one. Without a provider or an id the count starts at 0.
void ImageReloadCounter::watch() {
  subscription_ = {};
  container_ = nullptr;
  if (QQmlEngine* engine = qmlEngine(this)) {
    // The cast gives null both when nothing is registered under this name and when it is a
    // provider of another class.
    if (auto* provider = dynamic_cast<AuthorizedImageProvider*>(engine->imageProvider(QStringLiteral("authorized")))) {
      container_ = provider->container();
    }
  }
  if (!container_ || imageId_.isEmpty()) {
    setCount(0);
    return;
  }
  // The key must be built exactly as in bump(), or bumps and listeners would use different
  // counters.
  const auto& counter = countProvider(QStringLiteral("image_reload_") + imageId_);
  // The listener brings later changes; the read below brings the value already there, for instance
  // after another picture's bump.
  subscription_ = container_->listen(counter, [this](const int*, const int& value) { setCount(value); });
  setCount(container_->read(counter));
}

void ImageReloadCounter::bump() {
  if (!container_ || imageId_.isEmpty()) {
    setCount(count_ + 1);
    return;
  }
  // count_ is not changed here: the new value comes back through the listener, as it does for the
  // other pictures of this id.
  container_->notifier(countProvider(QStringLiteral("image_reload_") + imageId_)).set(count_ + 1);
}

void ImageReloadCounter::setCount(int count) {
  if (count == count_) return;
  count_ = count;
  Q_EMIT countChanged();
}

// The engine takes ownership of the provider. The name must match the one that ImageReloadCounter
// and AuthorizedAnimatedImage look up.
void installAuthorizedImages(QQmlEngine* engine, core::ProviderContainer& container) {
  engine->addImageProvider(QStringLiteral("authorized"), new AuthorizedImageProvider(container, engine));
}

// The attempt count picks the delay: 0 gives 3 s, 3 gives 45 s, and from 4 on nothing is
// scheduled. Failures reported while a retry is pending are ignored, so they don't use up
// attempts.
void ImageRetry::failed() {
  static constexpr int kDelays[] = {3, 8, 20, 45};
  if (timer_.isActive() || attempts_ >= int(std::size(kDelays))) return;
  timer_ = core::clock().singleShot(std::chrono::seconds(kDelays[attempts_]), [this] {
    // Counted when the timer fires, not when it is set, and before retry() so that its handlers
    // see the new number.
    ++attempts_;
    Q_EMIT attemptsChanged();
    Q_EMIT retry();
  });
}

void ImageRetry::reset() {
  // Comes before the early return because the first retry can be pending while the count is still
  // 0.
  timer_.cancel();
  if (attempts_ == 0) return;
  attempts_ = 0;
  Q_EMIT attemptsChanged();
}

}  // namespace quorvel

namespace quorvel {

AuthorizedAnimatedImage::AuthorizedAnimatedImage(QQuickItem* parent) : QQuickPaintedItem(parent) {}

AuthorizedAnimatedImage::~AuthorizedAnimatedImage() { dropMovie(); }

// Before completion the source is only stored, and componentComplete() loads it once.
void AuthorizedAnimatedImage::setSource(const QString& source) {
  if (source == source_) return;
  source_ = source;
  Q_EMIT sourceChanged();
  if (isComponentComplete()) load();
}

void AuthorizedAnimatedImage::setFillMode(int mode) {
  if (mode == fillMode_) return;
  fillMode_ = mode;
  Q_EMIT fillModeChanged();
  update();
}

// Clamped because QMovie uses negative values, such as -1 for the current frame, when there is
// none.
int AuthorizedAnimatedImage::frameCount() const { return movie_ ? std::max(movie_->frameCount(), 0) : 0; }
int AuthorizedAnimatedImage::currentFrame() const { return movie_ ? std::max(movie_->currentFrameNumber(), 0) : 0; }

void AuthorizedAnimatedImage::componentComplete() {
  QQuickPaintedItem::componentComplete();
  load();
}

// These two changes cover both conditions that updateRunning() reads: visibility and having a
// window.
void AuthorizedAnimatedImage::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickPaintedItem::itemChange(change, value);
  if (change == ItemVisibleHasChanged || change == ItemSceneChange) updateRunning();
}

// The movie reads from the buffer, so it is stopped and freed first.
void AuthorizedAnimatedImage::dropMovie() {
  if (movie_) movie_->stop();
  movie_.reset();
  buffer_.reset();
}

// This signal also announces frameCount and errorString, so the movie must be set up before the
// status becomes Ready. Leaving out the error clears the former text.
void AuthorizedAnimatedImage::setStatus(Status status, QString error) {
  if (status == status_ && error == error_) return;
  status_ = status;
  error_ = std::move(error);
  Q_EMIT statusChanged();
}

void AuthorizedAnimatedImage::setProgress(double progress) {
  if (progress == progress_) return;
  progress_ = progress;
  Q_EMIT progressChanged();
}

void AuthorizedAnimatedImage::load() {
  // Callbacks carry the number of their load. If the source changes while load 1 is running, load
  // 2 raises the counter and the answer to load 1 is ignored. An empty source raises it too, which
  // discards a load in flight.
  const quint64 generation = ++generation_;
  dropMovie();
  setProgress(-1);
  update();
  if (source_.isEmpty()) {
    setStatus(Null);
    return;
  }
  QQmlEngine* engine = qmlEngine(this);
  auto* provider = engine ? dynamic_cast<AuthorizedImageProvider*>(engine->imageProvider(QStringLiteral("authorized")))
                          : nullptr;
  if (!provider) {
    setStatus(Error, QStringLiteral("no picture provider"));
    return;
  }
  // Set before the fetch: cached bytes are played inside fetchBytes(), and setting it afterwards
  // would replace Ready with Loading.
  setStatus(Loading);
  QPointer<AuthorizedAnimatedImage> self(this);
  provider->fetchBytes(
      source_, this,
      [self, generation](QByteArray bytes, QString error) {
        if (!self || self->generation_ != generation) return;
        if (!error.isEmpty()) {
          self->setStatus(Error, error);
          return;
        }
        self->play(std::move(bytes));
      },
      [self, generation](qint64 received, qint64 total) {
        if (!self || self->generation_ != generation) return;
        // 50 of 200 bytes gives 0.25. A total that is unknown (0) or smaller than what was
        // received gives -1.
        self->setProgress(total > 0 && total >= received ? double(received) / double(total) : -1);
      });
}

void AuthorizedAnimatedImage::play(QByteArray bytes) {
  dropMovie();
  buffer_ = std::make_unique<QBuffer>();
  buffer_->setData(bytes);
  buffer_->open(QIODevice::ReadOnly);
  // Frames are decoded as they are shown, from the bytes kept here: a strip of
  // previews holding every decoded frame of each would take megabytes apiece.
  movie_ = std::make_unique<QMovie>(buffer_.get(), QByteArray());
  movie_->setCacheMode(QMovie::CacheNone);
  if (!movie_->isValid()) {
    dropMovie();
    setStatus(Error, QStringLiteral("not a picture"));
    return;
  }
  // Connected before the jump to frame 0, so that the first frame is announced as well.
  connect(movie_.get(), &QMovie::frameChanged, this, [this] {
    update();
    Q_EMIT currentFrameChanged();
  });
  // The first frame at once, then the animation while the item is shown.
  movie_->jumpToFrame(0);
  // Bytes from the cache come without progress reports, so the end value is set here for both
  // cases.
  setProgress(1);
  setStatus(Ready);
  updateRunning();
  update();
}

// Hiding pauses the movie, and showing it resumes at the same frame. A movie not yet started, or
// one that has played to its end, is in NotRunning and gets started.
void AuthorizedAnimatedImage::updateRunning() {
  if (!movie_) return;
  const bool shown = isVisible() && window();
  if (shown && movie_->state() == QMovie::NotRunning) {
    movie_->start();
  } else if (shown && movie_->state() == QMovie::Paused) {
    movie_->setPaused(false);
  } else if (!shown && movie_->state() == QMovie::Running) {
    movie_->setPaused(true);
  }
}

void AuthorizedAnimatedImage::paint(QPainter* painter) {
  if (!movie_) return;
  const QImage frame = movie_->currentImage();
  if (frame.isNull()) return;
  const QRectF box(0, 0, width(), height());
  QSizeF size = frame.size();
  // Image's fill modes: 0 Stretch, 1 PreserveAspectFit, 2 PreserveAspectCrop.
  if (fillMode_ == 1) {
    // For a 400x400 frame in a 300x200 box, fit gives 200x200 at (50, 0), crop gives 300x300 at
    // (0, -50), and stretch fills the box.
    size.scale(box.size(), Qt::KeepAspectRatio);
  } else if (fillMode_ == 2) {
    size.scale(box.size(), Qt::KeepAspectRatioByExpanding);
  } else {
    size = box.size();
  }
  const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                      size.height());
  painter->save();
  // A cropped frame is larger than the box, and the clip cuts off what sticks out.
  painter->setClipRect(box);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(target, frame);
  painter->restore();
}

}  // namespace quorvel
