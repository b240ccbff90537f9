#pragma once

#include "core/providers/providers.h"
#include "data/services/invitation_repository.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// Invitations: the text an invitation QR code encodes, and whether a scanned
// invitation code is known.
class InvitationService {
 public:
  explicit InvitationService(std::shared_ptr<InvitationRepository> repository) : repository_(std::move(repository)) {}

  // The response body itself, which must be a text.
  QCoro::Task<QString> createInvitation(QStringList groups);
  // True when the check succeeds, false on any failure; never fails.
  QCoro::Task<bool> isValidInvitation(QString code);

 private:
  std::shared_ptr<InvitationRepository> repository_;
};

extern const core::Provider<std::shared_ptr<InvitationService>> invitationServiceProvider;

}  // namespace quorvel
