#include "kit/picture_upload.h"

#include "core/providers/provider_container.h"
#include "env/app_state_providers.h"

namespace quorvel {

PictureUpload::PictureUpload(std::function<core::ProviderContainer*()> container, std::function<void()> busyChanged,
                             std::function<void()> progressChanged)
    : container_(std::move(container)),
      busyChanged_(std::move(busyChanged)),
      progressChanged_(std::move(progressChanged)) {}

PictureUpload::~PictureUpload() {
  core::ProviderContainer* c = container_();
  if (c && ownsBackdrop_) c->notifier(backdropVisibilityProvider).set(false);
}

void PictureUpload::attach() {
  core::ProviderContainer* c = container_();
  if (!c) return;
  picker_ = c->read(imageFilePickerProvider);
  backdrop_ = c->listen(backdropVisibilityProvider, [this](const bool*, const bool&) { busyChanged_(); });
}

bool PictureUpload::busy() const {
  core::ProviderContainer* c = container_();
  return c && c->read(backdropVisibilityProvider);
}

void PictureUpload::setBusy(bool busy) {
  core::ProviderContainer* c = container_();
  if (!c) return;
  ownsBackdrop_ = busy;
  c->notifier(backdropVisibilityProvider).set(busy);
}

std::optional<QCoro::Task<void>> PictureUpload::start(QObject* owner, Upload upload, Uploaded uploaded) {
  core::ProviderContainer* c = container_();
  if (!c || !picker_ || busy()) return std::nullopt;
  setBusy(true);
  progress_ = 0;
  progressChanged_();
  return pickAndUpload(owner, this, c, picker_, std::move(upload), std::move(uploaded));
}

QCoro::Task<void> PictureUpload::pickAndUpload(QPointer<QObject> owner, PictureUpload* self,
                                               core::ProviderContainer* container,
                                               std::shared_ptr<ImageFilePicker> picker, Upload upload,
                                               Uploaded uploaded) {
  // `self` lives as long as its owner.
  auto end = [owner, self, container] {
    if (owner) {
      self->setBusy(false);
    } else {
      container->notifier(backdropVisibilityProvider).set(false);
    }
  };
  try {
    auto pick = picker->pickImageFile();
    const std::optional<QString> path = co_await std::move(pick);
    if (!path) {
      end();
      co_return;
    }
    auto progress = [owner, self](qint64 sent, qint64 total) {
      if (!owner || total <= 0) return;
      self->progress_ = double(sent) / double(total);
      self->progressChanged_();
    };
    auto request = upload(*path, progress);
    const ImageModel image = co_await std::move(request);
    if (owner) uploaded(image, *path);
  } catch (...) {
    end();
    throw;
  }
  end();
}

}  // namespace quorvel
