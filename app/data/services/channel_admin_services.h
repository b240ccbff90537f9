#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/channel_admin_models.h"
#include "data/models/channel_model.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// The requests of running a channel: its code, the people who could be
// invited, its members and admins, and the join requests of the channels the
// member administers. Nothing here is cached: each answer goes straight to
// the page that asked. A non-success status fails with the client's error.
class ChannelAdminRemoteRepository {
 public:
  explicit ChannelAdminRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // GET and POST /api/groups/{id}/channel-code: the current code, and a new one.
  QCoro::Task<ChannelCodeModel> fetchCode(QString channelId);
  QCoro::Task<ChannelCodeModel> generateCode(QString channelId);
  // POST /api/channel-codes/redeem {"code": the eight characters}: the
  // channel joined (not cached).
  QCoro::Task<ChannelModel> redeemCode(QString code);

  // GET /api/groups/{id}/suggestions, and /search?q=.
  QCoro::Task<QList<MemberSuggestionModel>> fetchSuggestions(QString channelId);
  QCoro::Task<QList<MemberSuggestionModel>> searchCandidates(QString channelId, QString query);
  // POST /api/groups/{id}/invite {"user_id"}.
  QCoro::Task<void> inviteToChannel(QString channelId, QString userId);

  // GET /api/groups/{id}/admins?q= and /members?q= (q sent also when empty).
  QCoro::Task<QList<MemberModel>> fetchChannelAdmins(QString channelId, QString query);
  QCoro::Task<QList<MemberModel>> fetchChannelMembers(QString channelId, QString query);
  // GET /api/groups/{id}/members/{user id}/make-admin, /remove-admin, /remove-member.
  QCoro::Task<void> makeChannelAdmin(QString channelId, QString userId);
  QCoro::Task<void> removeChannelAdmin(QString channelId, QString userId);
  QCoro::Task<void> removeChannelMember(QString channelId, QString userId);

  // GET /api/join-requests?q= (also when empty), in the server's order.
  QCoro::Task<QList<JoinRequestModel>> fetchJoinRequests(QString query);
  // POST /api/join-requests/accept and /decline {"group_id", "user_id"}.
  QCoro::Task<void> acceptJoinRequest(QString channelId, QString userId);
  QCoro::Task<void> declineJoinRequest(QString channelId, QString userId);
  // GET /api/join-requests/count: the integer under `count`.
  QCoro::Task<int> fetchJoinRequestCount();

 private:
  QCoro::Task<ChannelCodeModel> codeRequest(QString path, bool generate);
  QCoro::Task<void> getIgnoringBody(QString path);
  QCoro::Task<void> postIgnoringBody(QString path, QJsonObject body);
  template <class Model>
  QCoro::Task<QList<Model>> getList(QString path, QList<core::HttpClient::QueryItem> query);

  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<ChannelAdminRemoteRepository>> channelAdminRemoteRepositoryProvider;

// The pending join requests grouped by channel: one group per channel, in the
// order of each channel's first request, each with its requests in the
// server's order. Requests without their channel are left out.
struct JoinRequestGroup {
  ChannelModel channel;
  QList<JoinRequestModel> requests;
};
QList<JoinRequestGroup> groupJoinRequests(const QList<JoinRequestModel>& requests);

// Reloads the number of pending join requests into joinRequestCountProvider
// and returns it; a failure leaves the count as it was.
QCoro::Task<int> refreshJoinRequestCount(core::ProviderContainer* container);

}  // namespace quorvel
