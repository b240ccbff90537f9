#pragma once

#include <QHash>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace quorvel::devserver {

class ChannelAdminStore;
class DevServer;
class FeedStore;
class HttpRequest;

// A member's side of channels on the local backend, over the feed's channels
// (one store: a channel's status, can_join, can_leave and has_pending_request
// say what the member may do): further channels to discover of every
// membership status, with pictures and posts; invitations; each channel's
// unread posts; and the search over channels and posts.
class ChannelStore {
 public:
  // Adds the further channels and their posts to the feed.
  explicit ChannelStore(std::shared_ptr<ChannelAdminStore> admin);

  std::shared_ptr<FeedStore> feed() const { return feed_; }
  std::shared_ptr<ChannelAdminStore> admin() const { return admin_; }
  // Pending invitations by channel id: {id, from_id, to_id, group_id,
  // from_name, group_name, group_privacy, created_at, from_profile_picture}.
  QHash<QString, QJsonObject>& invitations() { return invitations_; }
  // The member's unread post ids by channel, newest first.
  QHash<QString, QStringList>& unread() { return unread_; }
  int unreadPageSize = 5;

  // Membership changes, keeping the channel's flags in step.
  void join(const QString& channelId);
  void leave(const QString& channelId);
  void setRequested(const QString& channelId, bool requested);
  void setSubscribed(const QString& channelId, bool subscribed);

 private:
  void update(const QString& channelId, const std::function<void(QJsonObject&)>& change);

  std::shared_ptr<ChannelAdminStore> admin_;
  std::shared_ptr<FeedStore> feed_;
  QHash<QString, QJsonObject> invitations_;
  QHash<QString, QStringList> unread_;
  int invitationSerial_ = 700;
};

// The member's channel routes: join, leave, request and cancel, notifications
// on and off, the invitation with accept and reject, member pictures, unread
// posts and GET /api/search; each for a signed-in request.
void installChannelRoutes(DevServer& server, std::shared_ptr<ChannelStore> store,
                          std::function<bool(const HttpRequest&)> signedIn);

}  // namespace quorvel::devserver
