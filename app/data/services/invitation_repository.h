#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>

namespace quorvel {

// The invitation endpoints of the core API.
class InvitationRepository {
 public:
  explicit InvitationRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // POST /api/invitations with {"groups": [channel ids]}.
  QCoro::Task<core::HttpReply> createInvitation(QStringList groups);
  // GET /api/invitations?code=...
  QCoro::Task<core::HttpReply> checkInvitation(QString code);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<InvitationRepository>> invitationRepositoryProvider;

}  // namespace quorvel
