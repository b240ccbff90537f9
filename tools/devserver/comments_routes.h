#pragma once

#include <QDateTime>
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

// The comments of the seeded posts and the people a comment may mention.
// Every post starts with as many comments as its comment count says, by
// seeded members, some mentioning others; the member's own comments are
// editable. Tests reach the store to change it.
class CommentStore {
 public:
  // Seeds the comments of the feed's posts; `member` is the signed-in
  // member ({id, full_name}) whose comments some of the seed are.
  CommentStore(const FeedStore& feed, QJsonObject member);
  // Seeds the comments of further posts (known to the feed store outside
  // its feed, such as the video posts), as many as each post's count.
  void seedComments(const QList<QJsonObject>& posts);

  // Oldest first.
  QList<QJsonObject> commentsOf(const QString& postId) const;
  QJsonObject comment(const QString& id) const;
  void putComment(const QJsonObject& comment);
  void removeComment(const QString& id);
  // The people to mention whose name holds the query (any case); all for "".
  QList<QJsonObject> mentionable(const QString& query) const;
  // A new comment's id, later than every other.
  QString nextId();

 private:
  QList<QJsonObject> comments_;
  QList<QJsonObject> people_;
  QJsonObject member_;
  int next_ = 0;
};

// GET and POST /api/posts/{id}/comments, PUT and DELETE /api/comments/{id},
// POST and DELETE /api/comments/{id}/likes and GET /api/mentions. `memberOf`
// gives the signed-in member of a request ({id, full_name}), the owner of
// the comments they write.
void installCommentRoutes(DevServer& server, std::shared_ptr<FeedStore> feed, std::shared_ptr<CommentStore> store,
                          std::function<QJsonObject(const HttpRequest&)> memberOf);

}  // namespace quorvel::devserver
