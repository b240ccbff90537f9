#pragma once

#include "core/providers/provider_subscription.h"
#include "data/models/image_model.h"
#include "kit/image_file_picker.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace quorvel {

namespace core {
class ProviderContainer;
}

// Replacing a picture of a page by picking an image file that is uploaded at
// once. While a pick or an upload runs the page is covered
// (backdropVisibilityProvider), which is what busy() reports; the share of the
// running upload sent is progress(). The page owns one and forwards its
// changes to its own signals.
class PictureUpload {
 public:
  using Progress = std::function<void(qint64 sent, qint64 total)>;
  // Uploads the picked file, reporting what is sent.
  using Upload = std::function<QCoro::Task<ImageModel>(const QString& path, Progress progress)>;
  // The upload's picture and the file it came from.
  using Uploaded = std::function<void(const ImageModel& image, const QString& path)>;

  // `container` answers the page's container (none once the page has left
  // its router).
  PictureUpload(std::function<core::ProviderContainer*()> container, std::function<void()> busyChanged,
                std::function<void()> progressChanged);
  // Uncovers the page if the running pick or upload covered it.
  ~PictureUpload();
  PictureUpload(const PictureUpload&) = delete;
  PictureUpload& operator=(const PictureUpload&) = delete;

  // Takes the picker and follows the cover.
  void attach();
  // Hears the member-facing reason when a picked file is refused before it
  // is sent (too large, not a picture, unreadable).
  void onRefused(std::function<void(const QString& message)> refused) { refused_ = std::move(refused); }
  bool busy() const;
  double progress() const { return progress_; }
  ImageFilePicker* picker() const { return picker_.get(); }

  // Covers the page and starts the pick, then the upload; nothing when there
  // is no picker or another runs. `owner` is the page that holds this object.
  // The returned work ends (and uncovers) when the pick is cancelled, the
  // upload fails or its picture has been handed to `uploaded`. A file refused
  // before it is sent ends it too, after `onRefused` heard why.
  std::optional<QCoro::Task<void>> start(QObject* owner, Upload upload, Uploaded uploaded);

 private:
  void setBusy(bool busy);
  static QCoro::Task<void> pickAndUpload(QPointer<QObject> owner, PictureUpload* self,
                                         std::shared_ptr<ImageFilePicker> picker, Upload upload, Uploaded uploaded);

  std::function<core::ProviderContainer*()> container_;
  std::function<void()> busyChanged_;
  std::function<void()> progressChanged_;
  std::function<void(const QString&)> refused_;
  double progress_ = 0;
  bool ownsBackdrop_ = false;
  std::shared_ptr<ImageFilePicker> picker_;
  core::ProviderSubscription backdrop_;
};

}  // namespace quorvel
