#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace quorvel {

class MediaDownloadService;
class SnackBarController;

// Saves the picture or video a post's menu was opened on into the member's
// Downloads folder: a progress snack bar while it runs, then a saved message,
// or an error with a retry that starts it again. Never fails.
class PostMediaDownload {
 public:
  // Texts by key, translated (English when a translation is missing).
  using Texts = std::function<QString(const QString& key, const QString& english)>;

  PostMediaDownload(std::shared_ptr<MediaDownloadService> service, QPointer<SnackBarController> snackBars, Texts texts);

  QCoro::Task<void> run(QString mediaId, bool isVideo);

 private:
  std::shared_ptr<MediaDownloadService> service_;
  QPointer<SnackBarController> snackBars_;
  Texts texts_;
};

}  // namespace quorvel
