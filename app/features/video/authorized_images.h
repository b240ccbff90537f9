#pragma once

#include "core/async/timer_handle.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_subscription.h"

#include <QCache>
#include <QCoroTask>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickAsyncImageProvider>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QBuffer;
class QMovie;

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
  // The largest answer taken: a picture above it fails with a clear error.
  static constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;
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
// Loaded pictures are kept by address (not by token), as their fetched bytes;
// a sign-out empties the cache. The fetching and the kept bytes live with the
// view engine (`engine`): the engine keeps the provider itself for as long as
// an unanswered response is held, which can be past the engine's own end.
// An animated picture (the GIF preview of a video) is fetched the same way
// as bytes (`fetchBytes`), which an AuthorizedAnimatedImage plays.
class AuthorizedImageProvider : public QQuickAsyncImageProvider {
 public:
  AuthorizedImageProvider(core::ProviderContainer& container, QObject* engine);
  ~AuthorizedImageProvider() override;
  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

  // The bytes behind a picture id of this provider ("thumbnail/{videoId}/gif?.."),
  // kept by address like the pictures. Called on the UI thread; `done` is
  // called there (unless `context` is gone) with the bytes or an error text.
  using BytesDone = std::function<void(QByteArray bytes, QString error)>;
  void fetchBytes(const QString& id, QObject* context, BytesDone done, AuthorizedFetcher::Progress progress = {});
  // The container the pictures are fetched for; none once it is gone.
  core::ProviderContainer* container() const;

 private:
  class Host;
  class Response;
  struct Answer;
  static void decodeAndAnswer(QPointer<Host> host, std::shared_ptr<Answer> answer, QString url, QByteArray bytes,
                              QSize requestedSize);
  QPointer<Host> host_;
};

// An animated picture of the core API, played: `source` is a picture id of
// the "authorized" provider of the item's engine (without "image://authorized/"),
// such as "thumbnail/{videoId}/gif?width=356&height=200"; a fragment
// ("#2") only forces a new load. Drawn to fill its box by `fillMode` (the
// values of Image: Stretch, PreserveAspectFit, PreserveAspectCrop); plays
// while visible.
class AuthorizedAnimatedImage : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(int fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
  Q_PROPERTY(Status status READ status NOTIFY statusChanged)
  // Bytes received over bytes expected, or -1 while unknown.
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
  Q_PROPERTY(int frameCount READ frameCount NOTIFY statusChanged)
  Q_PROPERTY(int currentFrame READ currentFrame NOTIFY currentFrameChanged)
  Q_PROPERTY(QString errorString READ errorString NOTIFY statusChanged)

 public:
  enum Status { Null, Ready, Loading, Error };
  Q_ENUM(Status)

  explicit AuthorizedAnimatedImage(QQuickItem* parent = nullptr);
  ~AuthorizedAnimatedImage() override;

  const QString& source() const { return source_; }
  void setSource(const QString& source);
  int fillMode() const { return fillMode_; }
  void setFillMode(int mode);
  Status status() const { return status_; }
  double progress() const { return progress_; }
  int frameCount() const;
  int currentFrame() const;
  const QString& errorString() const { return error_; }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void sourceChanged();
  void fillModeChanged();
  void statusChanged();
  void progressChanged();
  void currentFrameChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void load();
  void setStatus(Status status, QString error = {});
  void setProgress(double progress);
  void play(QByteArray bytes);
  void updateRunning();
  void dropMovie();

  QString source_;
  int fillMode_ = 2;
  Status status_ = Null;
  double progress_ = -1;
  QString error_;
  quint64 generation_ = 0;
  // The movie reads the buffer: it goes first.
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QMovie> movie_;
};

// Registers the provider on a view engine under "authorized".
void installAuthorizedImages(class QQmlEngine* engine, core::ProviderContainer& container);

// The reload counter of one image id, shared by every picture of that id in
// the container of the view engine's "authorized" provider: bumping it makes
// each of them load again. Without that provider it counts for itself.
class ImageReloadCounter : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString imageId READ imageId WRITE setImageId NOTIFY imageIdChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  using QObject::QObject;
  const QString& imageId() const { return imageId_; }
  void setImageId(const QString& id);
  int count() const { return count_; }
  // Every picture of the image id loads again.
  Q_INVOKABLE void bump();

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void imageIdChanged();
  void countChanged();

 private:
  void watch();
  void setCount(int count);

  QString imageId_;
  int count_ = 0;
  bool complete_ = false;
  QPointer<core::ProviderContainer> container_;
  core::ProviderSubscription subscription_;
};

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
