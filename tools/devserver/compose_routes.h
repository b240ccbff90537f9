#pragma once

#include <QHash>
#include <QJsonObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace quorvel::devserver {

class DevServer;
class FeedStore;
class HttpRequest;

// What members published through the local backend: uploaded pictures and
// files, videos sent by tus 1.0 with their processing state, and the posts
// created (each client key answered once, so a retried create publishes
// nothing twice). Tests reach it to change and inspect it.
struct ComposeStore {
  QHash<QString, QByteArray> images;        // id -> bytes
  QHash<QString, QJsonObject> files;        // id -> file json
  struct Video {
    qint64 length = 0;
    QByteArray bytes;
    int statusPolls = 0;  // answered so far
    bool registered = false;
  };
  QHash<QString, Video> videos;             // uid -> upload
  // (member id, Idempotency-Key) -> post id: a key is one member's own.
  QHash<QPair<QString, QString>, QString> createdByKey;
  int created = 0;
  // Status polls a video answers "processing" before it is ready.
  int processingPolls = 1;
  // When set, every video's processing fails with this error text.
  std::optional<QString> videoError;
  // Members who may post (GET /api/posts/create).
  bool canPost = true;
};

// GET /api/posts/create, the channel lists of the compose flow
// (/api/communities/recent, search, joined), POST /api/images and
// /api/files (multipart), the video upload address, the tus upload itself
// (/tus/{uid}), the processing status and registration, POST
// /api/groups/{id}/postsV1043 and PUT /api/postsV1046/{id}.
void installComposeRoutes(DevServer& server, std::shared_ptr<FeedStore> feed, std::shared_ptr<ComposeStore> store,
                          std::function<bool(const HttpRequest&)> signedIn);

}  // namespace quorvel::devserver
