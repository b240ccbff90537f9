/*
 * Fetches a post's picture or video, stores it under an unused name in the Downloads folder and
 * reports the course of it in snack bars. A picture is received whole in memory and then written,
 * its extension taken from the content type; a video is first resolved to a download address and
 * then streamed to disk. Errors travel as exceptions out of the service and end in downloadMedia,
 * which logs the detail and offers a retry. The progress callback links the two layers and must
 * tolerate its bar having gone.
 */
#include "features/video/media_downloads.h"

#include "data/api/token_notifier.h"
#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "core/util/errors.h"
#include "env/app_config.h"
#include "env/localization.h"
#include "kit/snack_bar_controller.h"
#include "kit/snack_bar_progress.h"
#include "features/video/authorized_images.h"
#include "features/video/video_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrlQuery>

#include <stdexcept>

namespace quorvel {

QString imageExtensionForMime(const std::optional<QString>& contentType) {
  // Compared in lower case and by substring, so "image/PNG; q=1" gives "png", while "image/jpeg"
  // or a missing type falls through to "jpg".
  const QString type = contentType.value_or(QString()).toLower();
  for (const char* known : {"png", "webp", "gif", "heic"}) {
    if (type.contains(QLatin1String(known))) return QLatin1String(known);
  }
  return QStringLiteral("jpg");
}

QString safeBaseName(const QString& name) {
  QString base = name;
  // Both kinds of separator become one first, so the next line cuts "..\docs\con.txt" down to
  // "con.txt".
  base.replace(QLatin1Char('\\'), QLatin1Char('/'));
  base = base.section(QLatin1Char('/'), -1);
  static const QRegularExpression refused(QStringLiteral("[<>:\"|?*\\x00-\\x1F]"));
  // Refused characters go before the ends are trimmed, because removing one can expose a dot or
  // space: "a.?" becomes "a." and then "a".
  base.remove(refused);
  while (base.endsWith(QLatin1Char('.')) || base.endsWith(QLatin1Char(' '))) base.chop(1);
  while (base.startsWith(QLatin1Char('.')) || base.startsWith(QLatin1Char(' '))) base.remove(0, 1);
  static const QRegularExpression reserved(QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
  // Tested on the trimmed name, with or without an extension: "con.txt" becomes "_con.txt", while
  // "console.txt" stays as it is.
  if (reserved.match(base).hasMatch()) base.prepend(QLatin1Char('_'));
  return base.left(200);
}

QString unusedPath(const QString& folder, const QString& name) {
  const QDir dir(folder);
  const QFileInfo info(name);
  // Only the last suffix is split off, so a second "a.tar.gz" becomes "a.tar (1).gz".
  const QString stem = info.completeBaseName();
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  QString candidate = dir.filePath(name);
  for (int n = 1; QFileInfo::exists(candidate); ++n) {
    candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
  }
  return candidate;
}

QString saveBytesInto(const QString& folder, const QString& name, const QByteArray& bytes) {
  if (bytes.isEmpty()) throw std::runtime_error("the download is empty");
  const QString safe = safeBaseName(name);
  if (safe.isEmpty()) throw std::runtime_error("the file has no usable name");
  if (!QDir().mkpath(folder)) throw std::runtime_error("the Downloads folder cannot be created");
  const QString path = unusedPath(folder, safe);
  QSaveFile file(path);  // written beside, renamed at commit
  // The steps run in this order and stop at the first failure. Without a commit QSaveFile drops
  // its temporary file, so a failed write leaves nothing at the path.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw std::runtime_error(("the file could not be written: " + file.errorString()).toStdString());
  }
  return path;
}

std::optional<QString> downloadsFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

MediaDownloadService::MediaDownloadService(std::shared_ptr<VideoService> videos, QString apiBase,
                                           std::optional<QString> token,
                                           std::function<std::optional<QString>()> folder)
    : videos_(std::move(videos)), apiBase_(std::move(apiBase)), token_(std::move(token)), folder_(std::move(folder)) {}

// What is needed from the members is copied into locals or handed over before the first co_await;
// after it only locals and parameters are used, so the running download does not depend on the
// service object.
QCoro::Task<QString> MediaDownloadService::download(QString mediaId, bool isVideo, Progress onProgress) {
  // The id becomes part of a request and of the file name, so it is checked before either is
  // built.
  if (!isMediaId(mediaId)) throw std::invalid_argument("not a media id");
  const std::optional<QString> folder = folder_();
  if (!folder) throw std::runtime_error("Downloads directory is unavailable on this platform");
  std::shared_ptr<VideoService> videos = videos_;
  auto progress = [onProgress](qint64 received, qint64 total) {
    // An unknown total, zero or less, reports nothing instead of dividing by it; 512 of 2048 bytes
    // reports 0.25.
    if (onProgress && total > 0) onProgress(double(received) / double(total));
  };
  if (!isVideo) {
    // The core API answers with a redirect to the stored file: the token
    // goes to the API's origin only, never along a redirect elsewhere.
    const std::optional<QString> token = token_;
    auto fetcher = std::make_unique<AuthorizedFetcher>(apiBase_, [token] { return token; });
    auto request = fetcher->get(QUrl(imageUrl(apiBase_, mediaId, std::nullopt)), progress);
    const AuthorizedFetcher::Result result = co_await std::move(request);
    if (!result.error.isEmpty()) throw std::runtime_error(("the download failed: " + result.error).toStdString());
    // Ends the bar at 1.0 even when the total was unknown during the transfer. An empty body
    // reports nothing here and is refused by saveBytesInto.
    progress(result.body.size(), result.body.size());
    const QString extension = imageExtensionForMime(
        result.contentType.isEmpty() ? std::nullopt : std::optional(QString::fromLatin1(result.contentType)));
    co_return saveBytesInto(*folder, mediaId + QLatin1Char('.') + extension, result.body);
  }
  auto fetch = videos->getVideoDownloadUrl(mediaId);
  const QString address = co_await std::move(fetch);
  // A plain client of the address's origin: no token, no default headers.
  const QUrl url(address);
  if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
    throw std::runtime_error("the download address is not an http(s) address");
  }
  auto client = std::make_shared<core::HttpClient>(url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                                       .toString());
  client->setDeadlines(core::HttpDeadlines{std::chrono::seconds(10), std::chrono::seconds(30), std::chrono::hours(1)});
  QList<core::HttpClient::QueryItem> query;
  // The address is taken apart for the client: its origin is the base, the path goes to prepare,
  // and the query travels as decoded pairs.
  for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) query.append({key, value});
  // The answer goes straight into the file as it arrives, whatever its size
  // (the file appears under its name only once complete).
  if (!QDir().mkpath(*folder)) throw std::runtime_error("the Downloads folder cannot be created");
  // The name is chosen before the request starts, since the answer is written there directly; an
  // earlier download of the same video makes it "<id> (1).mp4".
  const QString target = unusedPath(*folder, mediaId + QStringLiteral(".mp4"));
  core::HttpRequestOptions request = client->prepare("GET", url.path(QUrl::FullyEncoded));
  request.query = std::move(query);
  request.savePath = target;
  request.deadlines.answer = {};
  request.onReceiveProgress = progress;
  auto send = client->fetch(std::move(request));
  const core::HttpReply reply = co_await std::move(send);
  if (!reply.isSuccess()) throw std::runtime_error("the download failed");
  // A successful reply can still have no content. QFileInfo gives 0 for a missing file too, so
  // this covers both cases, and an empty file is not left in the folder.
  const qint64 size = QFileInfo(target).size();
  if (size <= 0) {
    QFile::remove(target);
    throw std::runtime_error("the download is empty");
  }
  progress(size, size);
  co_return target;
}

const core::Provider<std::shared_ptr<MediaDownloadService>> mediaDownloadServiceProvider(
    QStringLiteral("mediaDownloadServiceProvider"), [](const core::Ref& ref) {
      // The token is read when the service is built and stays the same for that service's
      // lifetime.
      return std::make_shared<MediaDownloadService>(ref.watch(videoServiceProvider), appConfig().baseUrl(),
                                                    currentToken(ref.watch(tokenProvider)));
    });

namespace {
// A translated text, or the given English while the translations lack the key.
QString textOr(const QString& key, const QString& english) {
  const QString text = localization().tr(key);
  // A missing key may come back as an empty text or as the key itself, and both select the
  // English.
  return text.isEmpty() || text == key ? english : text;
}
}  // namespace

namespace {
// Takes the download's progress snack bar away: at once when it is the one
// shown, else as soon as its turn comes (an earlier message may still be up).
// Another snack bar shown meanwhile is left alone.
void endProgress(SnackBarController* snackBars, QPointer<SnackBarProgress> progress) {
  if (!progress) return;
  // The bar is recognised by its progress object, not by its text, so two downloads running at
  // once do not close each other's bars.
  auto isOurs = [snackBars, progress] {
    return snackBars->current() && snackBars->current()->progress == progress;
  };
  if (isOurs()) {
    snackBars->hideCurrent();
    progress->deleteLater();
    return;
  }
  // Held in a shared pointer so that the lambda can disconnect the very connection that calls it.
  // With progress as the context object, the connection also ends if progress is destroyed first.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(snackBars, &SnackBarController::currentChanged, progress,
                                 [snackBars, progress, connection, isOurs] {
                                   if (!isOurs()) return;
                                   // Disconnected before hiding, because hiding changes the
                                   // current bar and could call this lambda again.
                                   QObject::disconnect(*connection);
                                   snackBars->hideCurrent();
                                   // Deleted later, not at once: this lambda runs with progress as
                                   // its context object.
                                   progress->deleteLater();
                                 });
}
}  // namespace

QCoro::Task<void> downloadMedia(QPointer<SnackBarController> snackBars, std::shared_ptr<MediaDownloadService> service,
                                QString mediaId, bool isVideo) {
  if (!service || mediaId.isEmpty()) co_return;
  // Owned by the snack bars: it stays while its bar waits its turn.
  QPointer<SnackBarProgress> progress;
  if (snackBars) {
    progress = new SnackBarProgress(snackBars);
    snackBars->showProgressSnackBar(
        textOr(QStringLiteral("4_7_view_a_post_post_download_progress"), QStringLiteral("Downloading…")), progress);
  }
  bool saved = false;
  try {
    // The bar may be destroyed while bytes still arrive, so the callback holds a QPointer and then
    // does nothing.
    auto saving = service->download(mediaId, isVideo, [progress](double fraction) {
      if (progress) progress->setFraction(fraction);
    });
    co_await std::move(saving);
    saved = true;
  } catch (...) {
    core::debugPrint(QStringLiteral("[Download] ") + core::errorText(std::current_exception()));
  }
  // The snack bars may have been destroyed during the await. The file is kept if it was saved;
  // only the message is dropped.
  if (!snackBars) {
    if (progress) progress->deleteLater();
    co_return;
  }
  endProgress(snackBars, progress);
  if (saved) {
    snackBars->showSnackMessage(isVideo ? textOr(QStringLiteral("4_7_view_a_post_image_videoDownloaded_label"),
                                                 QStringLiteral("Video saved to Downloads"))
                                        : textOr(QStringLiteral("4_7_view_a_post_image_imageDownloaded_label"),
                                                 QStringLiteral("Image saved to Downloads")));
    co_return;
  }
  snackBars->showErrorSnackBar(
      textOr(QStringLiteral("3_1_error_general_helptext"), QStringLiteral("Something went wrong. Please try again.")),
      [snackBars, service, mediaId, isVideo] {
        core::unawaited(downloadMedia(snackBars, service, mediaId, isVideo), QStringLiteral("[Download] "));
      },
      textOr(QStringLiteral("4_1_common_labels_and_buttons_common_retry_buttonText"), QStringLiteral("Retry")));
}

}  // namespace quorvel
