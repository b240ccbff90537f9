#pragma once

#include "core/http/cancel_token.h"
#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/pending_post_model.h"
#include "data/models/post_model.h"
#include "data/services/media_upload_repository.h"
#include "data/services/post_upload_tracker.h"
#include "data/services/uploaded_attachment.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace quorvel {

class AnalyticsService;
class PostDao;
class PostLocalRepository;

// The upload run was cancelled (the pending post was given up or its job
// replaced); it publishes nothing and writes no shared state any more.
class UploadCancelled : public std::runtime_error {
 public:
  UploadCancelled() : std::runtime_error("the upload was cancelled") {}
};

// The server refused to create or update the post (a 4xx answer other than
// 408, 425 and 429, which are tried again): the run is not tried again, since
// the same request would be refused again; the pending post stays until the
// member gives it up.
class PostRefused : public std::runtime_error {
 public:
  PostRefused(int status, const QString& message)
      : std::runtime_error(("PostRefused: " + QString::number(status) + " " + message).toStdString()),
        status_(status),
        message_(message) {}
  int status() const { return status_; }
  const QString& message() const { return message_; }

 private:
  int status_;
  QString message_;
};

// One run of a pending post's upload. Cancelling it aborts its requests in
// flight, and the run checks it before the post is created or updated and
// before each write of shared state (progress, rejections, the pending rows).
class UploadRunToken {
 public:
  UploadRunToken() : http_(std::make_unique<core::CancelToken>()) {}
  void cancel() {
    cancelled_ = true;
    if (!committing_) http_->cancel();
  }
  // The run sends the create or update now: a cancel from here on lets that
  // request finish, so that a post the server made is stored, not lost.
  void beginCommit() { committing_ = true; }
  bool isCancelled() const { return cancelled_; }
  void check() const {
    if (cancelled_) throw UploadCancelled();
  }
  core::CancelToken* http() const { return http_.get(); }

 private:
  bool cancelled_ = false;
  bool committing_ = false;
  std::unique_ptr<core::CancelToken> http_;
};

// Publishing posts through the local upload queue: the compose and edit
// pages store a pending post (one row with its attachment rows, in one
// transaction); an upload run sends its files, creates or updates the post,
// stores the server's post and removes the pending rows.
class PostPublishService {
 public:
  // Sends a video file to the address the server handed out (tus 1.0).
  using VideoSender = std::function<QCoro::Task<void>(QString uploadUrl, QString path,
                                                      std::function<void(qint64, qint64)> onProgress,
                                                      core::CancelToken* cancel)>;

  PostPublishService(std::shared_ptr<core::HttpClient> client, std::shared_ptr<PostDao> posts,
                     std::shared_ptr<PostLocalRepository> local, std::shared_ptr<MediaUploadRepository> media,
                     std::shared_ptr<PostUploadTracker> tracker, std::function<void()> announceVideoPost,
                     VideoSender sendVideo = {}, std::shared_ptr<AnalyticsService> analytics = nullptr);

  // Stores a pending post: its id is the current time in milliseconds; the
  // row and every attachment row are written in one transaction.
  QCoro::Task<PendingPostModel> createPendingPost(QString body, QString channelId,
                                                  QList<PendingAttachmentModel> pendingAttachments, QString type,
                                                  QList<AttachmentModel> attachments = {},
                                                  std::optional<QString> postId = std::nullopt,
                                                  QStringList options = {});
  QCoro::Task<std::optional<PendingPostModel>> getPendingPost(qint64 id);
  // Deletes every pending post (its attachment rows go with it).
  QCoro::Task<void> clearPendingPosts();

  // POST /api/groups/{channel}/postsV1043 {type, body, options, attachments}.
  // The pending post's id goes along as the Idempotency-Key header, so that a
  // run interrupted between the server's answer and the removal of the
  // pending rows does not publish the post a second time.
  QCoro::Task<core::HttpReply> createPostRequest(QString body, QString type, QString channelId, QStringList options,
                                                 QList<UploadedAttachment> attachments, core::CancelToken* cancel,
                                                 std::optional<qint64> pendingId = std::nullopt);
  // PUT /api/postsV1046/{post} {group_id, type, body, attachments}.
  QCoro::Task<QJsonObject> updatePostRequest(QList<UploadedAttachment> attachments, QString body, QString channelId,
                                             QString postId, QString type, core::CancelToken* cancel);

  // Uploads the files of a pending post in order and returns their references.
  QCoro::Task<QList<UploadedAttachment>> uploadPostAttachments(PendingPostModel pending,
                                                               std::shared_ptr<UploadRunToken> token);
  // Publishes the pending post of that id; nothing when there is none.
  QCoro::Task<void> uploadPendingPost(std::optional<qint64> pendingId, std::shared_ptr<UploadRunToken> token);

  // The references of an edited post: the kept attachments and the new
  // uploads together, sorted by order.
  static QList<UploadedAttachment> editReferences(const QList<AttachmentModel>& kept,
                                                  const QList<UploadedAttachment>& uploaded);
  // The fraction sent, or none when the total is 0 (nothing to divide by).
  static std::optional<double> fractionOf(const QHash<QString, qint64>& sent, qint64 total);

  static constexpr std::chrono::seconds kImagePause{5};
  // A create or update answered with this status is not tried again.
  static bool isFinalRefusal(int status);

 private:
  std::shared_ptr<core::HttpClient> client_;
  std::shared_ptr<PostDao> posts_;
  std::shared_ptr<PostLocalRepository> local_;
  std::shared_ptr<MediaUploadRepository> media_;
  std::shared_ptr<PostUploadTracker> tracker_;
  std::function<void()> announceVideoPost_;
  VideoSender sendVideo_;
  // POST_CREATE for every post the server created.
  std::shared_ptr<AnalyticsService> analytics_;
};

extern const core::Provider<std::shared_ptr<PostPublishService>> postPublishServiceProvider;

}  // namespace quorvel
