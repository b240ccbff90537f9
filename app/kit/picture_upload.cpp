/*
 * Runs one picture replacement at a time behind a backdrop flag shared through the provider
 * container. attach() has to come first, as it fetches the picker without which start() returns
 * nothing. start() covers the page and returns a coroutine that picks a file, uploads it and hands
 * over the result. Each way out of the coroutine uncovers the page while its owner exists; after
 * that the destructor has done it.
 */
#include "kit/picture_upload.h"

#include "core/providers/provider_container.h"
#include "data/api/image_upload.h"
#include "env/app_state_providers.h"
#include "env/localization.h"

namespace quorvel {

namespace {
QString refusalText(const PictureFileError& refusal) {
  switch (refusal.reason()) {
    case PictureFileError::Reason::tooLarge:
      return localization().tr(QStringLiteral("8_3_edit_photos_profile_pictureTooLarge_helpText"));
    case PictureFileError::Reason::notAPicture:
      return localization().tr(QStringLiteral("8_3_edit_photos_profile_notAPicture_helpText"));
    case PictureFileError::Reason::unreadable:
      break;
  }
  return localization().tr(QStringLiteral("8_3_edit_photos_profile_unreadablePicture_helpText"));
}
}  // namespace

PictureUpload::PictureUpload(std::function<core::ProviderContainer*()> container, std::function<void()> busyChanged,
                             std::function<void()> progressChanged)
    : container_(std::move(container)),
      busyChanged_(std::move(busyChanged)),
      progressChanged_(std::move(progressChanged)) {}

PictureUpload::~PictureUpload() {
  core::ProviderContainer* c = container_();
  // The flag is shared, so it is cleared only if this object set it; another page's cover stays.
  if (c && ownsBackdrop_) c->notifier(backdropVisibilityProvider).set(false);
}

void PictureUpload::attach() {
  core::ProviderContainer* c = container_();
  if (!c) return;
  picker_ = c->read(imageFilePickerProvider);
  backdrop_ = c->listen(backdropVisibilityProvider, [this](const bool*, const bool&) { busyChanged_(); });
}

// Reads the shared flag, so a cover set elsewhere also counts as busy and makes start() return
// nothing.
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
  // Covering before the coroutine is created makes a second start() see busy() and give up.
  setBusy(true);
  progress_ = 0;
  progressChanged_();
  return pickAndUpload(owner, this, picker_, std::move(upload), std::move(uploaded));
}

// Static, with its parameters held in the coroutine frame, because the page may vanish during
// either wait. `self` may be touched only after `owner` has been tested.
QCoro::Task<void> PictureUpload::pickAndUpload(QPointer<QObject> owner, PictureUpload* self,
                                               std::shared_ptr<ImageFilePicker> picker, Upload upload,
                                               Uploaded uploaded) {
  // `self` lives as long as its owner; once both are gone the page was
  // uncovered by the destructor, and the backdrop may be another page's now.
  auto end = [owner, self] {
    if (owner) self->setBusy(false);
  };
  try {
    auto pick = picker->pickImageFile();
    const std::optional<QString> path = co_await std::move(pick);
    // A page that went away meanwhile uploads nothing.
    if (!path || !owner) {
      end();
      co_return;
    }
    auto progress = [owner, self](qint64 sent, qint64 total) {
      // A total of zero or less gives no share to compute, so progress keeps its last value; 50 of
      // 200 bytes gives 0.25.
      if (!owner || total <= 0) return;
      self->progress_ = double(sent) / double(total);
      self->progressChanged_();
    };
    auto request = upload(*path, progress);
    const ImageModel image = co_await std::move(request);
    // An upload that finishes after the page has gone is not handed over.
    if (owner) uploaded(image, *path);
  } catch (const PictureFileError& refusal) {
    end();
    if (owner && self->refused_) self->refused_(refusalText(refusal));
    co_return;
  } catch (...) {
    // Uncovers first, then passes the failure on to whoever awaits the work.
    end();
    throw;
  }
  end();
}

}  // namespace quorvel
