/*
 * Shows the channel's avatar and cover and swaps either for a picked file. Both buttons lead into
 * replace(), which binds the channel id and the matching service call and hands them to the one
 * uploader they share. That uploader reports busy state, progress and refusals through the
 * callbacks set in the constructor, and the pictures change when it delivers the uploaded image.
 */
#include "features/channel_admin/channel_photos_state.h"

#include "data/services/channel_service.h"
#include "env/navigation/app_routes.h"
#include "kit/snack_bar_controller.h"

namespace quorvel {

ChannelPhotosState::ChannelPhotosState(QObject* parent)
    : ChannelAdminPageState(parent),
      upload_([this] { return container(); }, [this] { Q_EMIT busyChanged(); },
              [this] { Q_EMIT progressChanged(); }) {
  upload_.onRefused([this](const QString& message) {
    if (SnackBarController* bars = snackBars()) bars->showSnackMessage(message);
  });
}

void ChannelPhotosState::onAttached() {
  upload_.attach();
  // Without a loaded channel in the route the pictures stay empty and replace() finds no cached
  // channel unless one is set elsewhere.
  if (const auto* a = args<ChannelEditPhotosRouteArgs>(); a && a->channel().hasValue()) {
    const ChannelModel& channel = a->channel().get();
    avatar_ = channel.avatarImage();
    cover_ = channel.coverImage();
    setChannel(channel);
    Q_EMIT imagesChanged();
  }
  Q_EMIT attached();
}

void ChannelPhotosState::replaceAvatar() { replace(false); }
void ChannelPhotosState::replaceCover() { replace(true); }

void ChannelPhotosState::replace(bool cover) {
  core::ProviderContainer* c = container();
  if (!c || !cachedChannel()) return;
  std::shared_ptr<ChannelService> service = c->read(channelServiceProvider);
  const QString channelId = cachedChannel()->id();
  auto upload = [service, channelId, cover](const QString& path, PictureUpload::Progress progress) {
    return cover ? service->uploadCoverImage(channelId, path, std::move(progress))
                 : service->uploadAvatarImage(channelId, path, std::move(progress));
  };
  QPointer<ChannelPhotosState> self(this);
  auto uploaded = [self, cover](const ImageModel& image, const QString& path) {
    // The upload can outlast the page, so the guarded pointer is tested before any member is
    // written.
    if (!self) return;
    (cover ? self->cover_ : self->avatar_) = image;
    (cover ? self->coverPreview_ : self->avatarPreview_) = QUrl::fromLocalFile(path);
    Q_EMIT self->imagesChanged();
  };
  if (auto work = upload_.start(this, std::move(upload), std::move(uploaded))) run(std::move(*work));
}

}  // namespace quorvel
