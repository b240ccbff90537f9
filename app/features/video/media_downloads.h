#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class VideoService;

// "png", "webp", "gif" or "heic" when the content type names it, else "jpg".
QString imageExtensionForMime(const std::optional<QString>& contentType);

// A file name from elsewhere (a peer, a server) reduced to a safe base name:
// no folders, no "..", no characters file systems refuse, no trailing dots
// or spaces, no reserved device name; empty when nothing is left.
QString safeBaseName(const QString& name);

// A path in `folder` for `name` that names no existing file: "x.jpg", else
// "x (1).jpg", "x (2).jpg", ...
QString unusedPath(const QString& folder, const QString& name);

// Writes bytes to a fresh file in the folder under the name (made unused),
// through a temporary file renamed at the end. Fails on an empty body or a
// failed write; returns the path written.
QString saveBytesInto(const QString& folder, const QString& name, const QByteArray& bytes);

// The member's Downloads folder, or none on a platform without one.
std::optional<QString> downloadsFolder();

// Saves a post's video or picture into the Downloads folder: a video through
// its signed download address (no token), a picture from the core API with
// the member's token, named by its id and its type's extension.
class MediaDownloadService {
 public:
  using Progress = std::function<void(double)>;
  MediaDownloadService(std::shared_ptr<VideoService> videos, QString apiBase, std::optional<QString> token,
                       std::function<std::optional<QString>()> folder = downloadsFolder);

  // Fails on any error; returns the path written.
  QCoro::Task<QString> download(QString mediaId, bool isVideo, Progress onProgress = {});

 private:
  std::shared_ptr<VideoService> videos_;
  QString apiBase_;
  std::optional<QString> token_;
  std::function<std::optional<QString>()> folder_;
};

extern const core::Provider<std::shared_ptr<MediaDownloadService>> mediaDownloadServiceProvider;

class SnackBarController;

// A post's video or picture saved with its snack bars (when `snackBars` is
// still there): progress while it runs, then "saved", or the general error
// with a retry that starts it again. Never fails.
QCoro::Task<void> downloadMedia(QPointer<SnackBarController> snackBars, std::shared_ptr<MediaDownloadService> service,
                                QString mediaId, bool isVideo);

}  // namespace quorvel
