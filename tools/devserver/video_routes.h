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

// The seeded video posts of the local backend: posts of every type with one
// or two short clips each, from the feed's members and channels, newest
// first. Tests reach the list to change it.
struct VideoStore {
  explicit VideoStore(const FeedStore& feed, int posts = 26);
  QList<QJsonObject> posts;
  int pageSize = 6;
  // Posts deleted since the lists were built: the lists still carry them
  // (with the feed store) while their own page answers 404. Ids of `posts`.
  QSet<QString> listedAfterDeletion;
};

// GET /api/reels (by cursor), the video posts of the service, a channel and
// a profile (from `start_from`, by cursor), a video's signed stream and
// download addresses, its thumbnails (still and animated), and the clips.
// With a feed store, the video posts are known to it by id (the post's page,
// its reactions and menu act on them) and the lists show its versions; a
// post it no longer has leaves the lists, unless it is listed after deletion.
void installVideoRoutes(DevServer& server, std::shared_ptr<VideoStore> store,
                        std::function<bool(const HttpRequest&)> signedIn, std::shared_ptr<FeedStore> feed = nullptr);

}  // namespace quorvel::devserver
