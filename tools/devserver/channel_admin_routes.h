#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace quorvel::devserver {

class DevServer;
class FeedStore;
class HttpRequest;

// The people side of running a channel on the local backend: each channel's
// admins and members (people with pictures and countries), the people who
// could be invited, invitations sent, the join requests of the channels the
// member administers and each channel's code. Creating, editing and deleting
// channels change the feed's channels. Tests reach the store to read what
// the client changed.
class ChannelAdminStore {
 public:
  explicit ChannelAdminStore(std::shared_ptr<FeedStore> feed);

  struct People {
    QStringList admins;
    QStringList members;
    QSet<QString> invited;
    QJsonObject code;
  };

  // The people pool: {id, full_name, first_name, last_name, country, profile_picture}.
  const QList<QJsonObject>& people() const { return people_; }
  QJsonObject person(const QString& id) const;
  // A channel's people, seeded on first use.
  People& of(const QString& channelId);
  // Pending requests: {group_id, user_id, created_at, user_joined_at}, oldest last.
  QList<QJsonObject>& joinRequests() { return joinRequests_; }
  std::shared_ptr<FeedStore> feed() const { return feed_; }
  // A fresh id for created channels, images and codes.
  QString nextId(int kind);

 private:
  std::shared_ptr<FeedStore> feed_;
  QList<QJsonObject> people_;
  QHash<QString, People> channels_;
  QList<QJsonObject> joinRequests_;
  int serial_ = 0;
};

// POST /api/groups, POST and DELETE /api/groups/{id}, the cover and avatar
// uploads, the channel code (GET, POST, redeem), suggestions, search and
// invite, members and admins with their changes, and the join requests with
// their count, answer and accept/decline; each for a signed-in request.
void installChannelAdminRoutes(DevServer& server, std::shared_ptr<ChannelAdminStore> store,
                               std::function<bool(const HttpRequest&)> signedIn);

}  // namespace quorvel::devserver
