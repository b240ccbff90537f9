/*
 * Stores and reads the ticks of invite channels through the support DAO, turning table rows into
 * models.
 */
#include "data/services/user_invite_channel_local_repository.h"

#include "data/database/drift_database_provider.h"

namespace quorvel {

const core::Provider<std::shared_ptr<UserInviteChannelLocalRepository>> userInviteChannelLocalRepositoryProvider(
    QStringLiteral("userInviteChannelLocalRepositoryProvider"), [](const core::Ref& ref) {
      return std::make_shared<UserInviteChannelLocalRepository>(ref.watch(supportDaoProvider));
    });

QCoro::Task<void> UserInviteChannelLocalRepository::setChannelChecked(QString channelId, bool isChecked) {
  // The frame's own DAO pointer keeps it alive until the write ends, even if the repository goes
  // first.
  auto dao = dao_;
  auto write = dao->upsertInviteChannelRow(UserInviteChannelsTableCompanion{.channelId = channelId, .isChecked = isChecked});
  co_await std::move(write);
}

// Only stored rows are returned and no defaults are filled in, so an empty table gives an empty
// list. The caller must treat a channel missing from the list as ticked.
QCoro::Task<QList<UserInviteChannelModel>> UserInviteChannelLocalRepository::allChannelSelections() {
  auto dao = dao_;
  auto read = dao->allInviteChannels();
  const QList<UserInviteChannelsTableData> rows = co_await std::move(read);
  QList<UserInviteChannelModel> selections;
  for (const UserInviteChannelsTableData& row : rows) {
    selections.append(UserInviteChannelModel{.channelId = row.channelId, .isChecked = row.isChecked});
  }
  co_return selections;
}

}  // namespace quorvel
