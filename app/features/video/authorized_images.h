#pragma once

#include "core/async/timer_handle.h"
#include "core/providers/provider_container.h"

#include <QCache>
#include <QCoroTask>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QQuickAsyncImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quorvel {

// Whether the member's token may go with a request to `url`: only to the
// core API's own origin, over https (or plain http to a loopback host, the
// local backend).
bool tokenMayGoTo(const QUrl& url, const QUrl& apiBase);

// The core API address of a picture: /api/images/{id}/url?redirect=1 and
// &width= when given.
QString imageUrl(const QString& apiBase, const QString& imageId, std::optional<int> width);
// The still ("jpg") or animated ("gif") thumbnail of a video, sizes rounded
// up to even numbers.
QString videoThumbnailUrl(const QString& apiBase, const QString& videoId, const QString& type,
                          std::optional<int> width, std::optional<int> height);

// Fetches bytes with the token where it may go, following at most five
// redirects by hand so that the token never follows one to another origin.
class AuthorizedFetcher : public QObject {
  Q_OBJECT

 public:
  struct Result {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QString error;
  };
  using Done = std::function<void(Result)>;
  // Bytes received and expected (0 when unknown) of the current hop.
  using Progress = std::function<void(qint64 received, qint64 total)>;
  AuthorizedFetcher(QString apiBase, std::function<std::optional<QString>()> token, QObject* parent = nullptr);
  void fetch(const QUrl& url, Done done, Progress progress = {}, int redirectsLeft = 5);
  // The same awaited; the fetcher must outlive the task.
  QCoro::Task<Result> get(QUrl url, Progress progress = {});

 private:
  QUrl apiBase_;
  std::function<std::optional<QString>()> token_;
  QNetworkAccessManager network_;
};

// The pictures of the core API for views: "image://authorized/image/{id}?width=400"
// and "image://authorized/thumbnail/{videoId}/{jpg|gif}?width=..&height=..".
// Loaded pictures are kept by address (not by token); a sign-out empties the cache.
class AuthorizedImageProvider : public QQuickAsyncImageProvider {
 public:
  explicit AuthorizedImageProvider(core::ProviderContainer& container);
  ~AuthorizedImageProvider() override;
  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

 private:
  class Host;
  Host* host_;
};

// Registers the provider on a view engine under "authorized".
void installAuthorizedImages(class QQmlEngine* engine, core::ProviderContainer& container);

// The automatic retries of a failed picture: after 3, 8, 20 and 45 s on the
// project clock, then none (a tap reloads by hand).
class ImageRetry : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int attempts READ attempts NOTIFY attemptsChanged)

 public:
  using QObject::QObject;
  int attempts() const { return attempts_; }
  // The picture failed: schedules the next retry when any is left.
  Q_INVOKABLE void failed();
  // A new picture: the count starts again and a pending retry is dropped.
  Q_INVOKABLE void reset();

 Q_SIGNALS:
  void retry();
  void attemptsChanged();

 private:
  int attempts_ = 0;
  core::TimerHandle timer_;
};

}  // namespace quorvel
