#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/cursor.h"
#include "data/models/post_model.h"
#include "data/models/post_type.h"

#include <QCoroTask>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace quorvel {

// Whether a media id has the server's id form (letters, digits and dashes,
// at most 64): only such ids go into addresses and file names.
bool isMediaId(const QString& id);

// One page of a cursor-paged answer: both keys from "meta" (text or null;
// anything else fails), the items from the list "data" (required).
Cursor<PostModel> parseCursorPostPage(const QJsonObject& body);

// The video addresses of the core API.
class VideoService {
 public:
  explicit VideoService(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // GET /api/videos/{id}/url: the signed stream address (`signedUrl`).
  QCoro::Task<QString> getSignedVideoUrl(QString videoId);
  // GET /api/videos/{id}/download-url: the signed download address (`downloadUrl`).
  QCoro::Task<QString> getVideoDownloadUrl(QString videoId);
  // GET /api/reels, with `cursor` only for a non-empty key.
  QCoro::Task<Cursor<PostModel>> getReels(std::optional<QString> cursor);

  // Which list of video posts a pager shows.
  struct VideoPostsSource {
    std::optional<PostType> type;
    QString startFrom;
    std::optional<QString> channelId;
    std::optional<QString> profileId;
  };
  // One page of video posts: a channel's, else a profile's, else the whole
  // service's (filtered by type), always from `startFrom`.
  QCoro::Task<Cursor<PostModel>> getVideoPosts(VideoPostsSource source, QString cursor);
  // The path and query of that request (the wait before the service-wide
  // feed is the caller's).
  static std::pair<QString, QList<core::HttpClient::QueryItem>> videoPostsRequest(const VideoPostsSource& source,
                                                                                  const QString& cursor);

  const std::shared_ptr<core::HttpClient>& client() const { return client_; }

 private:
  QCoro::Task<QString> addressAt(QString path, QString member);
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<VideoService>> videoServiceProvider;

}  // namespace quorvel
