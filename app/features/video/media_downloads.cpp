#include "features/video/media_downloads.h"

#include "data/api/token_notifier.h"
#include "env/app_config.h"
#include "features/video/video_service.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrlQuery>

#include <stdexcept>

namespace quorvel {

QString imageExtensionForMime(const std::optional<QString>& contentType) {
  const QString type = contentType.value_or(QString()).toLower();
  for (const char* known : {"png", "webp", "gif", "heic"}) {
    if (type.contains(QLatin1String(known))) return QLatin1String(known);
  }
  return QStringLiteral("jpg");
}

QString safeBaseName(const QString& name) {
  QString base = name;
  base.replace(QLatin1Char('\\'), QLatin1Char('/'));
  base = base.section(QLatin1Char('/'), -1);
  static const QRegularExpression refused(QStringLiteral("[<>:\"|?*\\x00-\\x1F]"));
  base.remove(refused);
  while (base.endsWith(QLatin1Char('.')) || base.endsWith(QLatin1Char(' '))) base.chop(1);
  while (base.startsWith(QLatin1Char('.')) || base.startsWith(QLatin1Char(' '))) base.remove(0, 1);
  static const QRegularExpression reserved(QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
  if (reserved.match(base).hasMatch()) base.prepend(QLatin1Char('_'));
  return base.left(200);
}

QString unusedPath(const QString& folder, const QString& name) {
  const QDir dir(folder);
  const QFileInfo info(name);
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

QCoro::Task<QString> MediaDownloadService::download(QString mediaId, bool isVideo, Progress onProgress) {
  if (!isMediaId(mediaId)) throw std::invalid_argument("not a media id");
  const std::optional<QString> folder = folder_();
  if (!folder) throw std::runtime_error("Downloads directory is unavailable on this platform");
  std::shared_ptr<VideoService> videos = videos_;
  auto progress = [onProgress](qint64 received, qint64 total) {
    if (onProgress && total > 0) onProgress(double(received) / double(total));
  };
  QString address;
  QString name;
  if (isVideo) {
    auto fetch = videos->getVideoDownloadUrl(mediaId);
    address = co_await std::move(fetch);
    name = mediaId + QStringLiteral(".mp4");
  } else {
    address = apiBase_ + QStringLiteral("/api/images/") + mediaId + QStringLiteral("/url?redirect=1");
  }
  // A plain client of the address's origin: no default headers, no interceptors.
  const QUrl url(address);
  if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
    throw std::runtime_error("the download address is not an http(s) address");
  }
  auto client = std::make_shared<core::HttpClient>(url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                                       .toString());
  client->setDeadlines(core::HttpDeadlines{std::chrono::seconds(10), std::chrono::seconds(30), std::chrono::hours(1)});
  if (!isVideo && token_) client->setHeader("Authorization", "Bearer " + token_->toUtf8());
  QList<core::HttpClient::QueryItem> query;
  for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) query.append({key, value});
  auto request = client->get(url.path(), std::move(query));
  const core::HttpReply reply = co_await std::move(request);
  if (!reply.isSuccess()) throw std::runtime_error("the download failed");
  progress(reply.body.size(), reply.body.size());
  if (!isVideo) {
    const std::optional<QByteArray> type = reply.header("content-type");
    name = mediaId + QLatin1Char('.') + imageExtensionForMime(type ? std::optional(QString::fromLatin1(*type)) : std::nullopt);
  }
  co_return saveBytesInto(*folder, name, reply.body);
}

const core::Provider<std::shared_ptr<MediaDownloadService>> mediaDownloadServiceProvider(
    QStringLiteral("mediaDownloadServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<MediaDownloadService>(ref.watch(videoServiceProvider), appConfig().baseUrl(),
                                                    currentToken(ref.watch(tokenProvider)));
    });

}  // namespace quorvel
