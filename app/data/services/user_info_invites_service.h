/*
 * Declares the HTTP reads of a member's invites and the service that joins them with the
 * repository that grants more. Callers use the service, which the providers below assemble from
 * the two repositories.
 */
#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/invite_model.h"
#include "data/models/invitee_model.h"
#include "data/services/invites_remote_repository.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// Another member's invites, for moderators: GET /api/profiles/{id}/invites
// (the quota under `data`) and /api/profiles/{id}/invites/users (the people
// invited, under `data`).
class ProfileInvitesRemoteRepository {
 public:
  explicit ProfileInvitesRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}
  QCoro::Task<InviteModel> getProfileInviteQuota(QString profileId);
  QCoro::Task<QList<InviteeModel>> getProfileInviteUsers(QString profileId);

 private:
  // Shared ownership lets each request copy the pointer and outlast this repository.
  std::shared_ptr<core::HttpClient> client_;
};

// Splits its work by repository: both fetches go to profileInvites_, and the grant goes to
// invites_. It keeps no results, so each fetch asks the server again.
class UserInfoInvitesService {
 public:
  UserInfoInvitesService(std::shared_ptr<ProfileInvitesRemoteRepository> profileInvites,
                         std::shared_ptr<InvitesRemoteRepository> invites)
      : profileInvites_(std::move(profileInvites)), invites_(std::move(invites)) {}

  QCoro::Task<InviteModel> fetchProfileInviteQuota(QString profileId);
  QCoro::Task<QList<InviteeModel>> fetchProfileInvitees(QString profileId);
  // Completes with the InviteModel that the grant returned, so a caller can use it without
  // fetching the quota again.
  QCoro::Task<InviteModel> giveMoreInvites(QString profileId, int count);

 private:
  std::shared_ptr<ProfileInvitesRemoteRepository> profileInvites_;
  std::shared_ptr<InvitesRemoteRepository> invites_;
};

extern const core::Provider<std::shared_ptr<ProfileInvitesRemoteRepository>> profileInvitesRemoteRepositoryProvider;
extern const core::Provider<std::shared_ptr<UserInfoInvitesService>> userInfoInvitesServiceProvider;

}  // namespace quorvel
