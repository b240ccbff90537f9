#include "features/video/authorized_images.h"

#include "core/async/clock.h"
#include "data/api/token_notifier.h"
#include "env/app_config.h"

#include <QCoroFuture>
#include <QHostAddress>
#include <QNetworkReply>
#include <QPromise>
#include <QQmlEngine>
#include <QThread>
#include <QUrlQuery>

#include <algorithm>

namespace quorvel {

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
int even(int n) { return n % 2 == 0 ? n : n + 1; }
}  // namespace

QString imageUrl(const QString& apiBase, const QString& imageId, std::optional<int> width) {
  QString url = apiBase + QStringLiteral("/api/images/") + QString::fromLatin1(QUrl::toPercentEncoding(imageId)) +
                QStringLiteral("/url?redirect=1");
  if (width) url += QStringLiteral("&width=") + QString::number(*width);
  return url;
}

QString videoThumbnailUrl(const QString& apiBase, const QString& videoId, const QString& type,
                          std::optional<int> width, std::optional<int> height) {
  QString url = apiBase + QStringLiteral("/api/videos/") + QString::fromLatin1(QUrl::toPercentEncoding(videoId)) +
                QStringLiteral("/thumbnail-url?type=") + type + QStringLiteral("&redirect=1&fit=clip");
  if (width) url += QStringLiteral("&width=") + QString::number(even(*width));
  if (height) url += QStringLiteral("&height=") + QString::number(even(*height));
  return url;
}

AuthorizedFetcher::AuthorizedFetcher(QString apiBase, std::function<std::optional<QString>()> token, QObject* parent)
    : QObject(parent), apiBase_(apiBase), token_(std::move(token)) {}

void AuthorizedFetcher::fetch(const QUrl& url, Done done, Progress progress, int redirectsLeft) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(30000);
  if (tokenMayGoTo(url, apiBase_)) {
    if (const std::optional<QString> token = token_()) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
  }
  QNetworkReply* reply = network_.get(request);
  if (progress) connect(reply, &QNetworkReply::downloadProgress, this, [progress](qint64 received, qint64 total) {
    progress(received, std::max<qint64>(total, 0));
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, url, done, progress, redirectsLeft] {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400) {
      // The raw header: a relative Location (same origin) is not parsed as a known header.
      const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location"), QUrl::StrictMode);
      const QUrl next = url.resolved(location);
      if (!location.isValid() || location.isEmpty()) {
        done(Result{.status = status, .error = QStringLiteral("a redirect without a location")});
        return;
      }
      const QString scheme = next.scheme();
      if (redirectsLeft <= 0 || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        done(Result{.status = status, .error = QStringLiteral("too many or bad redirects")});
        return;
      }
      fetch(next, done, progress, redirectsLeft - 1);
      return;
    }
    Result result{.status = status, .body = reply->readAll(),
                  .contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) result.error = reply->errorString();
    done(std::move(result));
  });
}

QCoro::Task<AuthorizedFetcher::Result> AuthorizedFetcher::get(QUrl url, Progress progress) {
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
  explicit Host(core::ProviderContainer& container)
      : container_(&container), fetcher_(appConfig().baseUrl(), [this] { return token(); }, this) {
    cache_.setMaxCost(64 * 1024 * 1024);
  }
  // The view engine may keep the provider after the container is gone: from
  // then on there is no member and no picture.
  bool hasContainer() const { return !container_.isNull(); }
  std::optional<QString> token() const {
    return container_ ? currentToken(container_->read(tokenProvider)) : std::nullopt;
  }
  // Another member (or none) since the last picture: the next member sees
  // none of the previous member's pictures.
  void dropCacheOnMemberChange() {
    const std::optional<QString> current = token();
    if (current != lastToken_) cache_.clear();
    lastToken_ = current;
  }
  QString base() const { return appConfig().baseUrl(); }
  QPointer<core::ProviderContainer> container_;
  AuthorizedFetcher fetcher_;
  QCache<QString, QImage> cache_;
  std::optional<QString> lastToken_;
};

namespace {
class Response : public QQuickImageResponse {
 public:
  QQuickTextureFactory* textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(image_); }
  QString errorString() const override { return error_; }
  void finish(QImage image, QString error) {
    image_ = std::move(image);
    error_ = std::move(error);
    Q_EMIT finished();
  }

 private:
  QImage image_;
  QString error_;
};
}  // namespace

AuthorizedImageProvider::AuthorizedImageProvider(core::ProviderContainer& container) : host_(new Host(container)) {}
AuthorizedImageProvider::~AuthorizedImageProvider() { host_->deleteLater(); }

QQuickImageResponse* AuthorizedImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
  auto* response = new Response;
  QPointer<Response> target(response);
  QPointer<Host> host(host_);
  QMetaObject::invokeMethod(host_, [host, target, id, requestedSize] {
    if (!host || !host->hasContainer()) {
      if (target) target->finish({}, QStringLiteral("the application is closing"));
      return;
    }
    const QUrl parsed(QStringLiteral("x:/") + id);
    const QStringList parts = parsed.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QUrlQuery query(parsed);
    auto number = [&query](const char* key) -> std::optional<int> {
      bool ok = false;
      const int value = query.queryItemValue(QLatin1String(key)).toInt(&ok);
      return ok && value > 0 ? std::optional(value) : std::nullopt;
    };
    QString url;
    if (parts.size() == 2 && parts.at(0) == QLatin1String("image")) {
      url = imageUrl(host->base(), parts.at(1), number("width"));
    } else if (parts.size() == 3 && parts.at(0) == QLatin1String("thumbnail") &&
               (parts.at(2) == QLatin1String("jpg") || parts.at(2) == QLatin1String("gif"))) {
      url = videoThumbnailUrl(host->base(), parts.at(1), parts.at(2), number("width"), number("height"));
    } else {
      if (target) target->finish({}, QStringLiteral("unknown picture"));
      return;
    }
    host->dropCacheOnMemberChange();
    if (const QImage* cached = host->cache_.object(url)) {
      if (target) target->finish(*cached, {});
      return;
    }
    host->fetcher_.fetch(QUrl(url), [host, target, url, requestedSize](AuthorizedFetcher::Result result) {
      if (!target) return;
      if (!host || !host->hasContainer()) {
        target->finish({}, QStringLiteral("the application is closing"));
        return;
      }
      QImage image;
      if (result.error.isEmpty() && !image.loadFromData(result.body)) result.error = QStringLiteral("not a picture");
      if (!result.error.isEmpty()) {
        target->finish({}, result.error);
        return;
      }
      if (requestedSize.isValid() && !requestedSize.isEmpty()) {
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      }
      if (host) host->cache_.insert(url, new QImage(image), int(image.sizeInBytes()));
      target->finish(image, {});
    });
  });
  return response;
}

void installAuthorizedImages(QQmlEngine* engine, core::ProviderContainer& container) {
  engine->addImageProvider(QStringLiteral("authorized"), new AuthorizedImageProvider(container));
}

void ImageRetry::failed() {
  static constexpr int kDelays[] = {3, 8, 20, 45};
  if (timer_.isActive() || attempts_ >= int(std::size(kDelays))) return;
  timer_ = core::clock().singleShot(std::chrono::seconds(kDelays[attempts_]), [this] {
    ++attempts_;
    Q_EMIT attemptsChanged();
    Q_EMIT retry();
  });
}

void ImageRetry::reset() {
  timer_.cancel();
  if (attempts_ == 0) return;
  attempts_ = 0;
  Q_EMIT attemptsChanged();
}

}  // namespace quorvel
