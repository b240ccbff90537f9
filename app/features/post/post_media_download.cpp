/*
 * Runs one download as a coroutine and reports it through snack bars. run shows the progress bar,
 * feeds it fractions while the service works, then takes it away through endProgress and shows the
 * outcome; the retry action builds a new object and runs the whole sequence again. The snack bar
 * controller is held weakly, and without it the download still runs, silently.
 */
#include "features/post/post_media_download.h"

#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "features/video/media_downloads.h"
#include "kit/snack_bar_controller.h"
#include "kit/snack_bar_progress.h"

namespace quorvel {

PostMediaDownload::PostMediaDownload(std::shared_ptr<MediaDownloadService> service,
                                     QPointer<SnackBarController> snackBars, Texts texts)
    : service_(std::move(service)), snackBars_(std::move(snackBars)), texts_(std::move(texts)) {}

namespace {

// Takes the download's progress snack bar away: at once when it is the one
// shown, else as soon as its turn comes (an earlier message may still be up).
void endProgress(SnackBarController* snackBars, QPointer<SnackBarProgress> progress) {
  if (!progress) return;
  auto isOurs = [snackBars, progress] {
    return snackBars->current() && snackBars->current()->progress == progress;
  };
  if (isOurs()) {
    snackBars->hideCurrent();
    progress->deleteLater();
    return;
  }
  // The slot needs the handle of its own connection, which exists only after connect returns, so
  // both share it on the heap. With progress as the context, the connection also ends when
  // progress is destroyed.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(snackBars, &SnackBarController::currentChanged, progress, [snackBars, progress, connection, isOurs] {
    if (!isOurs()) return;
    // Disconnecting first keeps a change signalled by hideCurrent from running this again.
    QObject::disconnect(*connection);
    snackBars->hideCurrent();
    progress->deleteLater();
  });
}

}  // namespace

QCoro::Task<void> PostMediaDownload::run(QString mediaId, bool isVideo) {
  // Copies: the caller may be gone before the download ends.
  std::shared_ptr<MediaDownloadService> service = service_;
  QPointer<SnackBarController> snackBars = snackBars_;
  Texts texts = texts_;
  if (!service || mediaId.isEmpty()) co_return;
  QPointer<SnackBarProgress> progress;
  if (snackBars) {
    // The controller is the parent, so the object goes with it even when endProgress has not
    // deleted it by then.
    progress = new SnackBarProgress(snackBars);
    snackBars->showProgressSnackBar(texts(QStringLiteral("4_7_view_a_post_post_download_progress"),
                                          QStringLiteral("Downloading…")),
                                    progress);
  }
  bool saved = false;
  try {
    // The callback holds a weak pointer, since the progress object can be gone while the download
    // goes on.
    auto download = service->download(mediaId, isVideo, [progress](double fraction) {
      if (progress) progress->setFraction(fraction);
    });
    co_await std::move(download);
    saved = true;
  } catch (...) {
    core::debugPrint(QStringLiteral("Post media download failed: ") + core::errorText(std::current_exception()));
  }
  if (snackBars) {
    endProgress(snackBars, progress);
    if (saved) {
      snackBars->showSnackMessage(isVideo ? texts(QStringLiteral("4_7_view_a_post_image_videoDownloaded_label"),
                                                  QStringLiteral("Video saved to Downloads"))
                                          : texts(QStringLiteral("4_7_view_a_post_image_imageDownloaded_label"),
                                                  QStringLiteral("Image saved to Downloads")));
    } else {
      snackBars->showErrorSnackBar(
          texts(QStringLiteral("3_1_error_general_helptext"), QStringLiteral("Something went wrong. Please try again.")),
          [service, snackBars, texts, mediaId, isVideo] {
            // The temporary object is gone before the retry ends. That works because the coroutine
            // starts at once and has copied the members before its first wait.
            core::unawaited(PostMediaDownload(service, snackBars, texts).run(mediaId, isVideo),
                            QStringLiteral("Post media download: "));
          },
          texts(QStringLiteral("4_1_common_labels_and_buttons_common_retry_buttonText"), QStringLiteral("Retry")));
    }
  }
}

}  // namespace quorvel
