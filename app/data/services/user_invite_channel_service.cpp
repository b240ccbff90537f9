/*
 * Forwards reads and writes of channel ticks to the local repository, adding no caching or checks
 * of its own.
 */
#include "data/services/user_invite_channel_service.h"

namespace quorvel {

const core::Provider<std::shared_ptr<UserInviteChannelService>> userInviteChannelServiceProvider(
    QStringLiteral("userInviteChannelServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<UserInviteChannelService>(ref.watch(userInviteChannelLocalRepositoryProvider));
    });

QCoro::Task<void> UserInviteChannelService::setChannelChecked(QString channelId, bool isChecked) {
  // Copying the pointer into the frame lets the write finish on a live repository even if the
  // provider has dropped this service meanwhile.
  auto repository = repository_;
  auto write = repository->setChannelChecked(channelId, isChecked);
  co_await std::move(write);
}

QCoro::Task<QList<UserInviteChannelModel>> UserInviteChannelService::allChannelSelections() {
  auto repository = repository_;
  auto read = repository->allChannelSelections();
  co_return co_await std::move(read);
}

}  // namespace quorvel
