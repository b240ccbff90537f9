/*
 * Reads another member's invite quota and invitees over HTTP, and hands requests for more invites
 * to the general invites repository. The service methods only forward; the repository methods
 * build the path, await the reply and decode what lies under `data`. Nothing is caught on the way,
 * so a failed request or a body that cannot be decoded surfaces where the caller awaits the task.
 */
#include "data/services/user_info_invites_service.h"

#include "core/http/http_request_options.h"
#include "data/api/api_client.h"
#include "data/api/response_body.h"

namespace quorvel {

const core::Provider<std::shared_ptr<ProfileInvitesRemoteRepository>> profileInvitesRemoteRepositoryProvider(
    QStringLiteral("profileInvitesRemoteRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<ProfileInvitesRemoteRepository>(ref.watch(apiClientProvider)); });

// Both repositories are watched, so the service is built anew when either provider changes; calls
// already running keep the repository they copied.
const core::Provider<std::shared_ptr<UserInfoInvitesService>> userInfoInvitesServiceProvider(
    QStringLiteral("userInfoInvitesServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<UserInfoInvitesService>(ref.watch(profileInvitesRemoteRepositoryProvider),
                                                      ref.watch(invitesRemoteRepositoryProvider));
    });

namespace {
// The id is passed through pathSegment before it is placed between the slashes. A plain id such as
// 42 gives /api/profiles/42/invites, and the invitee request appends /users to that.
QString profileInvitesPath(const QString& profileId) {
  return QStringLiteral("/api/profiles/") + core::pathSegment(profileId) + QStringLiteral("/invites");
}
}  // namespace

QCoro::Task<InviteModel> ProfileInvitesRemoteRepository::getProfileInviteQuota(QString profileId) {
  // The copy in the coroutine frame keeps the client alive if this repository is destroyed during
  // the request; nothing after the await touches a member.
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(profileInvitesPath(profileId));
  const core::HttpReply reply = co_await std::move(request);
  // The body is unwrapped in two steps, first the outer object and then the one under `data`. The
  // label given to both is the endpoint's pattern with a literal {id}, so it does not carry the
  // member's id.
  co_return InviteModel::fromJson(
      dataObject(responseObject(reply, "GET /api/profiles/{id}/invites"), "GET /api/profiles/{id}/invites"));
}

QCoro::Task<QList<InviteeModel>> ProfileInvitesRemoteRepository::getProfileInviteUsers(QString profileId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(profileInvitesPath(profileId) + QStringLiteral("/users"));
  const core::HttpReply reply = co_await std::move(request);
  // Here `data` holds a list, so dataObjects replaces dataObject and each entry is decoded on its
  // own into one invitee.
  co_return readEach<InviteeModel>(dataObjects(responseObject(reply, "GET /api/profiles/{id}/invites/users"),
                                               "GET /api/profiles/{id}/invites/users"),
                                   [](const QJsonObject& o) { return InviteeModel::fromJson(o); });
}

QCoro::Task<InviteModel> UserInfoInvitesService::fetchProfileInviteQuota(QString profileId) {
  std::shared_ptr<ProfileInvitesRemoteRepository> remote = profileInvites_;
  // The id is the coroutine's own parameter and is not used again, so it can be moved on.
  co_return co_await remote->getProfileInviteQuota(std::move(profileId));
}

QCoro::Task<QList<InviteeModel>> UserInfoInvitesService::fetchProfileInvitees(QString profileId) {
  std::shared_ptr<ProfileInvitesRemoteRepository> remote = profileInvites_;
  co_return co_await remote->getProfileInviteUsers(std::move(profileId));
}

// The count is passed on unchanged, and the model returned is the one incrementInvites yields; no
// second quota request is made here.
QCoro::Task<InviteModel> UserInfoInvitesService::giveMoreInvites(QString profileId, int count) {
  std::shared_ptr<InvitesRemoteRepository> invites = invites_;
  co_return co_await invites->incrementInvites(std::move(profileId), count);
}

}  // namespace quorvel
