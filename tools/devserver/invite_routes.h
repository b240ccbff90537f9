#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace quorvel::devserver {

class DevServer;
class FeedStore;
class HttpRequest;

// What the members have of invitations on the local backend: each account's
// quota (4 invites, none used, unless set), the channels it may attach to an
// invitation, and the people who joined through its invitations. The
// returning member (Grace Hopper) has used 3 of 4, invites into the feed's
// channels she belongs to, and has four invitees, one of every way of joining
// and one who has not given a name yet. Tests reach the store to change it.
class InviteStore {
 public:
  explicit InviteStore(const FeedStore& feed);

  struct Member {
    int total = 4;
    int used = 0;
    bool canSkip = false;
    QList<QJsonObject> channels;
    QList<QJsonObject> invitees;
  };
  // The invitation side of an account by id (created as a new member's).
  Member& of(const QString& accountId) { return members_[accountId]; }

  // An invitee row as GET /api/invites/usersV1020 answers it.
  static QJsonObject invitee(const QString& id, const QString& fullName, const QString& createdAt,
                             const QJsonValue& invitedVia, const QJsonValue& location, const QJsonValue& picture);

 private:
  QHash<QString, Member> members_;
};

// GET /api/invites (the quota under "data"), GET /api/invites/groups (the
// invite channels) and GET /api/invites/usersV1020 (the invitees), each for
// the account whose token the request carries.
void installInviteRoutes(DevServer& server, std::shared_ptr<InviteStore> store);

}  // namespace quorvel::devserver
