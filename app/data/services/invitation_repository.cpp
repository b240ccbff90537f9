/*
 * Sends the requests that create an invitation and check a code, and returns the whole HttpReply,
 * so judging the body is left to the caller.
 */
#include "data/services/invitation_repository.h"

#include "data/api/api_client.h"

#include <QJsonArray>
#include <QJsonObject>

namespace quorvel {

const core::Provider<std::shared_ptr<InvitationRepository>> invitationRepositoryProvider(
    QStringLiteral("invitationRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<InvitationRepository>(ref.watch(apiClientProvider)); });

namespace {
// Groups c1 and c2 give {"groups":["c1","c2"]}; an empty list still sends the key, with an empty
// array.
QJsonObject groupsBody(const QStringList& groups) {
  QJsonObject body;
  body.insert(QStringLiteral("groups"), QJsonArray::fromStringList(groups));
  return body;
}
}  // namespace

QCoro::Task<core::HttpReply> InvitationRepository::createInvitation(QStringList groups) {
  const QJsonObject body = groupsBody(groups);
  // A local reference keeps the client alive until the reply has arrived.
  auto client = client_;
  co_return co_await client->post(QStringLiteral("/api/invitations"), QJsonValue(body));
}

QCoro::Task<core::HttpReply> InvitationRepository::checkInvitation(QString code) {
  QList<core::HttpClient::QueryItem> query;
  query.append({QStringLiteral("code"), code});
  auto client = client_;
  co_return co_await client->get(QStringLiteral("/api/invitations"), query);
}

}  // namespace quorvel
