#pragma once

#include "core/http/cancel_token.h"
#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <QCoroTask>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <stdexcept>

namespace quorvel {

// The server refused a video after its upload (its processing failed).
class VideoProcessingFailedException : public std::runtime_error {
 public:
  explicit VideoProcessingFailedException(const QString& message)
      : std::runtime_error(("VideoProcessingFailedException: " + message).toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// A video still not processed after the last status poll.
class VideoProcessingException : public std::runtime_error {
 public:
  explicit VideoProcessingException(const QString& message)
      : std::runtime_error(("VideoProcessingException: " + message).toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// The media requests of the core API made while a post is published: images
// and files as one multipart request each, and the video calls around a
// resumable upload (its address, the processing status, the registration).
class MediaUploadRepository {
 public:
  using Progress = std::function<void(qint64, qint64)>;

  explicit MediaUploadRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // POST /api/images (field "file"); the id of the answer's `data`.
  QCoro::Task<QString> uploadImage(QString path, core::CancelToken* cancel, Progress onProgress);
  // POST /api/files (field "file"); the id of the answer's `data`.
  QCoro::Task<QString> uploadFile(QString path, core::CancelToken* cancel, Progress onProgress);

  struct VideoUploadAddress {
    QString uploadUrl;
    QString uid;
  };
  // POST /api/video-upload-url {"bytes": size}: `upload_url` and `uid`.
  QCoro::Task<VideoUploadAddress> requestVideoUploadUrl(qint64 bytes, core::CancelToken* cancel);
  // GET /api/videos/{uid}/status up to 60 times, 10 s apart, until ready.
  QCoro::Task<void> waitForVideoProcessing(QString uid, core::CancelToken* cancel);
  // POST /api/videos {"uid": uid}.
  QCoro::Task<void> registerUploadedVideo(QString uid, core::CancelToken* cancel);

  static constexpr int kStatusPolls = 60;
  static constexpr std::chrono::seconds kStatusInterval{10};

  const std::shared_ptr<core::HttpClient>& client() const { return client_; }

 private:
  QCoro::Task<QString> uploadMultipart(QString endpoint, QString path, core::CancelToken* cancel, Progress onProgress);
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<MediaUploadRepository>> mediaUploadRepositoryProvider;

}  // namespace quorvel
