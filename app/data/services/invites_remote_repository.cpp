/*
 * Reads the invite channels, the quota and the invitees from the API, and posts increments to a
 * profile's invites. Each reply goes through dataOf, which takes out its `data` value, and then
 * through a check for a list or an object before models are built. An answer of the wrong shape
 * thus ends in a JsonError and not in an empty result.
 */
#include "data/services/invites_remote_repository.h"

#include "core/http/http_request_options.h"
#include "core/value/value_json.h"
#include "data/api/api_client.h"

#include <QJsonArray>

namespace quorvel {

const core::Provider<std::shared_ptr<InvitesRemoteRepository>> invitesRemoteRepositoryProvider(
    QStringLiteral("invitesRemoteRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<InvitesRemoteRepository>(ref.watch(apiClientProvider)); });

namespace {

// A missing `data` key is not an error here: value() then gives an undefined value, which the
// callers' isArray or isObject test rejects.
QJsonValue dataOf(const core::HttpReply& reply) {
  if (!reply.data.isObject()) throw core::JsonError(QStringLiteral("invites: expected an object"));
  return reply.data.toObject().value(QLatin1String("data"));
}

// One entry that is not an object fails the whole list, while an empty array gives an empty list.
// The label starts the error text: "invitees" gives "invitees.data: expected a list".
template <class M>
QList<M> listOf(const QJsonValue& data, const char* what) {
  if (!data.isArray()) throw core::JsonError(QString::fromLatin1(what) + QStringLiteral(".data: expected a list"));
  QList<M> items;
  // The named const array lives through the loop and is iterated without detaching.
  const QJsonArray array = data.toArray();
  for (const QJsonValue& item : array) {
    if (!item.isObject()) throw core::JsonError(QString::fromLatin1(what) + QStringLiteral(".data: expected objects"));
    items.append(M::fromJson(item.toObject()));
  }
  return items;
}

}  // namespace

QCoro::Task<QList<ChannelModel>> InvitesRemoteRepository::fetchInviteChannels() {
  auto client = client_;
  const core::HttpReply reply = co_await client->get(QStringLiteral("/api/invites/groups"));
  co_return listOf<ChannelModel>(dataOf(reply), "invite channels");
}

QCoro::Task<InviteModel> InvitesRemoteRepository::fetchInviteQuota() {
  auto client = client_;
  const core::HttpReply reply = co_await client->get(QStringLiteral("/api/invites"));
  const QJsonValue data = dataOf(reply);
  // Checked because toObject() turns any other type into an empty object, which would reach
  // fromJson as if it were an answer.
  if (!data.isObject()) throw core::JsonError(QStringLiteral("invite quota.data: expected an object"));
  co_return InviteModel::fromJson(data.toObject());
}

QCoro::Task<QList<InviteeModel>> InvitesRemoteRepository::fetchInvitees() {
  auto client = client_;
  const core::HttpReply reply = co_await client->get(QStringLiteral("/api/invites/usersV1020"));
  co_return listOf<InviteeModel>(dataOf(reply), "invitees");
}

// For profile p1 and a count of 3 this posts {"increment":3} to /api/invites/p1/increment. The
// returned quota is decoded from the answer, not worked out here.
QCoro::Task<InviteModel> InvitesRemoteRepository::incrementInvites(QString profileId, int count) {
  auto client = client_;
  const QString path = QStringLiteral("/api/invites/") + core::pathSegment(profileId) + QStringLiteral("/increment");
  const QJsonObject body{{QStringLiteral("increment"), count}};
  auto request = client->post(path, QJsonValue(body));
  const core::HttpReply reply = co_await std::move(request);
  const QJsonValue data = dataOf(reply);
  if (!data.isObject()) throw core::JsonError(QStringLiteral("invite quota.data: expected an object"));
  co_return InviteModel::fromJson(data.toObject());
}

}  // namespace quorvel
