/*
 * Sends images, files and the calls around a video upload to the core API and reduces each answer
 * to what the caller needs. Images and files share one path: read from disk, sent as multipart,
 * answered with an id. A video is tracked by a uid instead: requestVideoUploadUrl obtains it
 * together with the upload address, and the polling and registration calls take a uid. The cancel
 * token is a borrowed pointer, so it has to stay valid until the returned task ends.
 */
#include "data/services/media_upload_repository.h"

#include "core/async/clock.h"
#include "core/http/request_error.h"
#include "data/api/api_client.h"
#include "data/api/response_body.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace quorvel {

const core::Provider<std::shared_ptr<MediaUploadRepository>> mediaUploadRepositoryProvider(
    QStringLiteral("mediaUploadRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<MediaUploadRepository>(ref.watch(apiClientProvider)); });

namespace {

QString textMember(const QJsonObject& object, const QString& key, const char* where) {
  const QJsonValue value = object.value(key);
  // A missing, null or numeric member fails here, but an empty string passes.
  if (!value.isString()) {
    throw std::runtime_error(std::string(where) + ": the answer has no text `" + key.toStdString() + "`");
  }
  return value.toString();
}

QString idOf(const QJsonObject& data, const char* where) {
  const QJsonValue id = data.value(QStringLiteral("id"));
  if (id.isString()) return id.toString();
  // The id may arrive as text or as a number; 42 becomes "42", so callers handle one type.
  if (id.isDouble()) return QString::number(id.toInteger());
  throw std::runtime_error(std::string(where) + ": the answer has no id");
}

}  // namespace

QCoro::Task<QString> MediaUploadRepository::uploadMultipart(QString endpoint, QString path, core::CancelToken* cancel,
                                                            Progress onProgress) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
  }
  core::MultipartBody body;
  // The whole file is read into memory before the request starts, so a large file costs its full
  // size in memory. Only the last part of the path is sent as the file name.
  body.addFile(QStringLiteral("file"), file.readAll(), QFileInfo(path).fileName(),
               QMimeDatabase().mimeTypeForFile(path).name().toUtf8());
  file.close();
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->postMultipart(endpoint, std::move(body), cancel, std::move(onProgress));
  const core::HttpReply reply = co_await std::move(request);
  // Kept in a named variable because the pointers from constData() must stay valid through all the
  // calls below.
  const QByteArray where = ("POST " + endpoint).toUtf8();
  co_return idOf(dataObject(responseObject(reply, where.constData()), where.constData()), where.constData());
}

QCoro::Task<QString> MediaUploadRepository::uploadImage(QString path, core::CancelToken* cancel, Progress onProgress) {
  return uploadMultipart(QStringLiteral("/api/images"), std::move(path), cancel, std::move(onProgress));
}

QCoro::Task<QString> MediaUploadRepository::uploadFile(QString path, core::CancelToken* cancel, Progress onProgress) {
  return uploadMultipart(QStringLiteral("/api/files"), std::move(path), cancel, std::move(onProgress));
}

QCoro::Task<MediaUploadRepository::VideoUploadAddress> MediaUploadRepository::requestVideoUploadUrl(
    qint64 bytes, core::CancelToken* cancel) {
  std::shared_ptr<core::HttpClient> client = client_;
  core::HttpRequestOptions request = client->prepare("POST", QStringLiteral("/api/video-upload-url"));
  request.json = QJsonObject{{QStringLiteral("bytes"), bytes}};
  request.setHeader("Content-Type", "application/json");
  request.cancelToken = cancel;
  auto send = client->fetch(std::move(request));
  const core::HttpReply reply = co_await std::move(send);
  // Both members are read from the top level of the answer, whereas the multipart uploads take
  // their id from a nested object.
  const QJsonObject body = responseObject(reply, "POST /api/video-upload-url");
  co_return VideoUploadAddress{textMember(body, QStringLiteral("upload_url"), "POST /api/video-upload-url"),
                               textMember(body, QStringLiteral("uid"), "POST /api/video-upload-url")};
}

QCoro::Task<void> MediaUploadRepository::waitForVideoProcessing(QString uid, core::CancelToken* cancel) {
  std::shared_ptr<core::HttpClient> client = client_;
  const QString path = QStringLiteral("/api/videos/") + core::pathSegment(uid) +
                       QStringLiteral("/status");
  // With a pause after each of the 60 polls, the wait gives up after about 60 x 10 = 600 seconds,
  // plus the time of the requests.
  for (int poll = 0; poll < kStatusPolls; ++poll) {
    core::HttpRequestOptions request = client->prepare("GET", path);
    request.cancelToken = cancel;
    auto send = client->fetch(std::move(request));
    const core::HttpReply reply = co_await std::move(send);
    // An empty body counts as "not ready yet" and leads to another poll instead of a parsing
    // error.
    const QJsonObject status = reply.body.isEmpty() ? QJsonObject() : responseObject(reply, "GET video status");
    // Tested before the failure flags, so an answer that reports both counts as ready. A missing
    // flag reads as false.
    if (status.value(QStringLiteral("ready")).toBool()) co_return;
    if (status.value(QStringLiteral("failed")).toBool() ||
        status.value(QStringLiteral("state")).toString() == QLatin1String("error")) {
      const QJsonValue error = status.value(QStringLiteral("error"));
      throw VideoProcessingFailedException(error.isString() ? error.toString()
                                                            : QStringLiteral("The video could not be processed."));
    }
    auto wait = core::sleep(kStatusInterval);
    co_await std::move(wait);
    // The pause does not take the token, so a cancellation is noticed when it ends: cancelling 3
    // seconds into it throws about 7 seconds later.
    if (cancel && cancel->isCancelled()) {
      throw core::RequestError(core::RequestError::Kind::cancelled, client->prepare("GET", path),
                               QStringLiteral("cancelled"));
    }
  }
  throw VideoProcessingException(QStringLiteral("Video processing timed out."));
}

QCoro::Task<void> MediaUploadRepository::registerUploadedVideo(QString uid, core::CancelToken* cancel) {
  std::shared_ptr<core::HttpClient> client = client_;
  core::HttpRequestOptions request = client->prepare("POST", QStringLiteral("/api/videos"));
  request.json = QJsonObject{{QStringLiteral("uid"), uid}};
  request.cancelToken = cancel;
  auto send = client->fetch(std::move(request));
  // The reply's content is dropped; finishing without an exception is the only sign of success.
  co_await std::move(send);
}

}  // namespace quorvel
