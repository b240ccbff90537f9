#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace quorvel::devserver {

class DevServer;
class HttpRequest;
class HttpResponse;

// The seeded feed of the local backend: channels with avatars and covers,
// members with pictures, and posts of every type with images, files and
// videos, newest first, paged by an opaque cursor. Reactions change the
// posts as a server would. Tests reach the store to change it.
class FeedStore {
 public:
  // The seed: `posts` posts spread over every type and the seeded channels.
  explicit FeedStore(int posts = 64);

  // The posts in feed order (pinned first, then newest).
  const QList<QJsonObject>& posts() const { return posts_; }
  QList<QJsonObject> postsOfType(const QString& type) const;
  QList<QJsonObject> postsOfChannel(const QString& channelId) const;
  QJsonObject post(const QString& id) const;
  // Adds or replaces a post (kept in feed order); removes one.
  void putPost(const QJsonObject& post);
  void removePost(const QString& id);
  // A post known by id (its page, reactions, menu) but listed in no feed of
  // this store, such as a video post of the video lists.
  void putPostOutsideFeed(const QJsonObject& post);

  const QList<QJsonObject>& channels() const { return channels_; }
  QJsonObject channel(const QString& id) const;
  // The channels the member belongs to, and those among them they manage.
  QList<QJsonObject> myChannels() const;
  QList<QJsonObject> managedChannels() const;
  QList<QJsonObject> suggestedChannels() const;
  QList<QJsonObject> members() const { return members_; }
  // A channel the member has just created (member and admin), a changed
  // channel (by id), a deleted one.
  void addOwnChannel(const QJsonObject& channel);
  void putChannel(const QJsonObject& channel);
  void removeChannel(const QString& id);
  // The member joins a channel (by its code).
  void joinChannel(const QString& id);
  // A further channel the member does (not) belong to; the member leaves one.
  void addChannel(const QJsonObject& channel, bool member, bool admin);
  void leaveChannel(const QString& id);
  bool isMember(const QString& id) const;

  int pageSize = 15;

 private:
  void sort();

  struct Role {
    bool member;
    bool admin;
  };
  QList<QJsonObject> channels_;
  QList<Role> roles_;
  QList<QJsonObject> members_;
  QList<QJsonObject> posts_;
  QList<QJsonObject> outside_;
};

// GET /api/posts, /api/posts/{id}, the reactions, the channels and channel
// pages, image addresses with the pictures behind them and file addresses,
// each for a signed-in request as `signedIn` tells.
void installFeedRoutes(DevServer& server, std::shared_ptr<FeedStore> store,
                       std::function<bool(const HttpRequest&)> signedIn);

// What other seeded lists share with the feed: one page of items by the
// request's opaque `cursor` (with "meta" next and previous cursors), and a
// post's attachment entry.
HttpResponse cursorPage(const HttpRequest& request, const QList<QJsonObject>& items, int pageSize,
                        const QString& path);
QJsonObject attachmentJson(const QString& postId, const QString& type, const QString& id, int order);

}  // namespace quorvel::devserver
