/*
 * Keeps the invitation data of each account in memory and serves it through three GET routes. The
 * store's constructor fills in one fixed member; another account gets default values the first
 * time a request asks for it. Each handler finds the account of the request first, answers 401
 * when there is none, and otherwise wraps the stored values in a "data" field. The handlers share
 * ownership of the store but hold the server by reference, so the server must outlive them.
 */
#include "devserver/invite_routes.h"

#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"
#include "devserver/seed_values.h"

#include <QJsonArray>

namespace quorvel::devserver {

namespace invite_routes {

const QString kReturningMemberId = QStringLiteral("0190a0b0-0000-7000-8000-000000000001");

QJsonObject place(int id, const char* address, const char* country) {
  return QJsonObject{{QStringLiteral("id"), id},
                     {QStringLiteral("address"), QString::fromUtf8(address)},
                     {QStringLiteral("country"), QString::fromUtf8(country)}};
}

HttpResponse listOf(const QList<QJsonObject>& items) {
  QJsonArray data;
  for (const QJsonObject& item : items) data.append(item);
  return HttpResponse::json(QJsonObject{{QStringLiteral("data"), data}});
}

}  // namespace invite_routes

QJsonObject InviteStore::invitee(const QString& id, const QString& fullName, const QString& createdAt,
                                 const QJsonValue& invitedVia, const QJsonValue& location, const QJsonValue& picture) {
  return QJsonObject{{QStringLiteral("id"), id},
                     {QStringLiteral("full_name"), fullName},
                     {QStringLiteral("created_at"), createdAt},
                     {QStringLiteral("invited_via"), invitedVia},
                     {QStringLiteral("location"), location},
                     {QStringLiteral("profile_picture"), picture}};
}

InviteStore::InviteStore(const FeedStore& feed) {
  using namespace invite_routes;
  // The lookup creates the entry with Member's defaults, so total stays 4 and canSkip false; only
  // what differs is set below.
  Member& grace = members_[kReturningMemberId];
  grace.used = 3;
  // Taken once, at construction: channels the feed gains later do not show up here.
  grace.channels = feed.myChannels();
  // Join times count back from kNewest and run from the oldest row (40 days) to the latest (3
  // days). The null fields exercise a missing way of joining, place and picture.
  grace.invitees = {
      invitee(seedId(9, 4001), QStringLiteral("Samuel Okafor"), iso(kNewest.addDays(-40)), QStringLiteral("qr"),
              place(401, "Lagos, Nigeria", "Nigeria"), image(seedId(3, 9001), 1.0, 1)),
      invitee(seedId(9, 4002), QStringLiteral("Mei Tanaka"), iso(kNewest.addDays(-21)), QStringLiteral("channel_code"),
              place(402, "Osaka, Japan", "Japan"), image(seedId(3, 9002), 1.0, 2)),
      invitee(seedId(9, 4003), QStringLiteral("+44 7700 900123"), iso(kNewest.addDays(-9)), QStringLiteral("qr"),
              QJsonValue::Null, QJsonValue::Null),
      invitee(seedId(9, 4004), QStringLiteral("Ruth Mensah"), iso(kNewest.addDays(-3)), QJsonValue::Null,
              place(403, "Accra, Ghana", "Ghana"), QJsonValue::Null),
  };
}

void installInviteRoutes(DevServer& server, std::shared_ptr<InviteStore> store) {
  using namespace invite_routes;
  // Gives a pointer into the store's hash, or null without an account. Adding another account can
  // move the entries, so use it within the one request and do not keep it.
  auto member = [&server, store](const HttpRequest& request) -> InviteStore::Member* {
    const QString id = server.accountId(request);
    return id.isEmpty() ? nullptr : &store->of(id);
  };
  auto unauthorised = [] {
    return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Unauthenticated.")}}, 401);
  };

  server.route("GET", QStringLiteral("/api/invites"), [member, unauthorised](const HttpRequest& request) {
    const InviteStore::Member* m = member(request);
    if (!m) return unauthorised();
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("total"), m->total},
                                                                               {QStringLiteral("used"), m->used},
                                                                               {QStringLiteral("can_skip"), m->canSkip}}}});
  });
  server.route("GET", QStringLiteral("/api/invites/groups"), [member, unauthorised](const HttpRequest& request) {
    const InviteStore::Member* m = member(request);
    return m ? listOf(m->channels) : unauthorised();
  });
  server.route("GET", QStringLiteral("/api/invites/usersV1020"), [member, unauthorised](const HttpRequest& request) {
    const InviteStore::Member* m = member(request);
    return m ? listOf(m->invitees) : unauthorised();
  });
}

}  // namespace quorvel::devserver
