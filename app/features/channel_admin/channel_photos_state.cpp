#include "features/channel_admin/channel_photos_state.h"

#include "data/services/channel_service.h"
#include "env/app_state_providers.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

ChannelPhotosState::~ChannelPhotosState() {
  core::ProviderContainer* c = container();
  if (c && ownsBackdrop_) c->notifier(backdropVisibilityProvider).set(false);
}

void ChannelPhotosState::onAttached() {
  core::ProviderContainer* c = container();
  if (c) {
    picker_ = c->read(imageFilePickerProvider);
    backdrop_ = c->listen(backdropVisibilityProvider, [this](const bool*, const bool&) { Q_EMIT busyChanged(); });
  }
  if (const auto* a = args<ChannelEditPhotosRouteArgs>(); a && a->channel().hasValue()) {
    const ChannelModel& channel = a->channel().get();
    avatar_ = channel.avatarImage();
    cover_ = channel.coverImage();
    setChannel(channel);
    Q_EMIT imagesChanged();
  }
  Q_EMIT attached();
}

bool ChannelPhotosState::busy() const {
  core::ProviderContainer* c = container();
  return c && c->read(backdropVisibilityProvider);
}

void ChannelPhotosState::replaceAvatar() { replace(false); }
void ChannelPhotosState::replaceCover() { replace(true); }

void ChannelPhotosState::setBusy(bool busy) {
  core::ProviderContainer* c = container();
  if (!c) return;
  ownsBackdrop_ = busy;
  c->notifier(backdropVisibilityProvider).set(busy);
}

void ChannelPhotosState::replace(bool cover) {
  core::ProviderContainer* c = container();
  if (!c || !cachedChannel() || !picker_ || busy()) return;
  setBusy(true);
  progress_ = 0;
  Q_EMIT progressChanged();
  run(pickAndUpload(this, c, picker_, cachedChannel()->id(), cover));
}

QCoro::Task<void> ChannelPhotosState::pickAndUpload(QPointer<ChannelPhotosState> self,
                                                    core::ProviderContainer* container,
                                                    std::shared_ptr<ImageFilePicker> picker, QString channelId,
                                                    bool cover) {
  std::shared_ptr<ChannelService> service = container->read(channelServiceProvider);
  auto end = [self, container] {
    if (self) {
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
    auto progress = [self](qint64 sent, qint64 total) {
      if (!self || total <= 0) return;
      self->progress_ = double(sent) / double(total);
      Q_EMIT self->progressChanged();
    };
    auto upload = cover ? service->uploadCoverImage(channelId, *path, progress)
                        : service->uploadAvatarImage(channelId, *path, progress);
    const ImageModel image = co_await std::move(upload);
    if (self) {
      (cover ? self->cover_ : self->avatar_) = image;
      (cover ? self->coverPreview_ : self->avatarPreview_) = QUrl::fromLocalFile(*path);
      Q_EMIT self->imagesChanged();
    }
  } catch (...) {
    end();
    throw;
  }
  end();
}

}  // namespace quorvel
