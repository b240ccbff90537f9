/*
 * Turns the invitation repository's replies into plain results: the text of a new invitation, or a
 * yes or no for a code.
 */
#include "data/services/invitation_service.h"

#include "core/value/value_json.h"

namespace quorvel {

const core::Provider<std::shared_ptr<InvitationService>> invitationServiceProvider(
    QStringLiteral("invitationServiceProvider"),
    [](const core::Ref& ref) { return std::make_shared<InvitationService>(ref.watch(invitationRepositoryProvider)); });

QCoro::Task<QString> InvitationService::createInvitation(QStringList groups) {
  auto repository = repository_;
  auto create = repository->createInvitation(groups);
  const core::HttpReply reply = co_await std::move(create);
  // toString() would give an empty text for any other JSON type, so a wrong shape throws instead.
  if (!reply.data.isString()) throw core::JsonError(QStringLiteral("invitation: expected a text"));
  co_return reply.data.toString();
}

QCoro::Task<bool> InvitationService::isValidInvitation(QString code) {
  auto repository = repository_;
  try {
    auto check = repository->checkInvitation(code);
    // The reply's content is not looked at; not throwing is the whole test. A lost connection
    // therefore gives false just as a rejected code does.
    co_await std::move(check);
    co_return true;
  } catch (...) {
    co_return false;
  }
}

}  // namespace quorvel
