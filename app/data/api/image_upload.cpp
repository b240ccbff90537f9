/*
 * Checks a picture on disk and sends it as a multipart form. The file is opened, measured, read
 * and recognised on a worker thread, which hands back either the picture or an error as a value.
 * The awaiting coroutine turns that error into an exception, so the upload stops before a request
 * is made. Only then is the body built, sent and the answer read.
 */
#include "data/api/image_upload.h"

#include "data/api/response_body.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace quorvel {

// Only the leading bytes count, never the file's name: a PNG named "a.jpg" gives "image/png".
QByteArray pictureTypeOf(const QByteArray& head) {
  if (head.startsWith("\xFF\xD8\xFF")) return QByteArrayLiteral("image/jpeg");
  if (head.startsWith("\x89PNG\r\n\x1A\n")) return QByteArrayLiteral("image/png");
  // "RIFF" alone is not enough, since other formats share that container. Bytes 0 to 3 hold
  // "RIFF", 4 to 7 a length that is not looked at, and 8 to 11 "WEBP", hence the minimum of 12.
  if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") return QByteArrayLiteral("image/webp");
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return QByteArrayLiteral("image/gif");
  return {};
}

namespace {

// When error is set, file is empty and must not be used.
struct ReadOutcome {
  PictureFile file;
  std::optional<PictureFileError> error;
};

ReadOutcome readOnWorker(const QString& filePath) {
  const QString name = QFileInfo(filePath).fileName();
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly)) {
    return {.error = PictureFileError(PictureFileError::Reason::unreadable,
                                      QStringLiteral("Cannot read ") + filePath + QStringLiteral(": ") +
                                          file.errorString())};
  }
  // The size is tested first so that an oversized file is refused without loading it into memory.
  if (file.size() > kMaxPictureBytes) {
    return {.error = PictureFileError(PictureFileError::Reason::tooLarge,
                                      name + QStringLiteral(" is larger than ") + QString::number(kMaxPictureBytes) +
                                          QStringLiteral(" bytes"))};
  }
  // Read one byte past the limit: a file that grew since it was measured is
  // still refused.
  QByteArray bytes = file.read(kMaxPictureBytes + 1);
  // A file of exactly 52428800 bytes passes, because the read asks for 52428801 and gets one less.
  if (bytes.size() > kMaxPictureBytes) {
    return {.error = PictureFileError(PictureFileError::Reason::tooLarge,
                                      name + QStringLiteral(" is larger than ") + QString::number(kMaxPictureBytes) +
                                          QStringLiteral(" bytes"))};
  }
  // A failed read can leave too few bytes or none. It is caught before the type test, which would
  // otherwise report the file as not a picture.
  if (file.error() != QFileDevice::NoError) {
    return {.error = PictureFileError(PictureFileError::Reason::unreadable,
                                      QStringLiteral("Cannot read ") + filePath + QStringLiteral(": ") +
                                          file.errorString())};
  }
  // Sixteen bytes cover the longest test in pictureTypeOf, which needs 12.
  const QByteArray type = pictureTypeOf(bytes.left(16));
  if (type.isEmpty()) {
    return {.error = PictureFileError(PictureFileError::Reason::notAPicture, name + QStringLiteral(" is not a picture"))};
  }
  return {.file = {.bytes = std::move(bytes), .type = type}};
}

}  // namespace

QCoro::Task<PictureFile> readPictureFile(QString filePath) {
  // Each value on a line of its own: g++ 12 mishandles temporaries alive
  // across an await.
  QFuture<ReadOutcome> reading = QtConcurrent::run(&readOnWorker, filePath);
  ReadOutcome outcome = co_await reading;
  // The error is thrown here, in the coroutine, so the caller catches a PictureFileError itself.
  if (outcome.error) throw *outcome.error;
  co_return std::move(outcome.file);
}

QCoro::Task<ImageModel> uploadImageFile(std::shared_ptr<core::HttpClient> client, QString path, QString filePath,
                                        core::HttpClient::Progress progress) {
  auto read = readPictureFile(filePath);
  PictureFile picture = co_await std::move(read);
  core::MultipartBody body;
  body.addFile(QStringLiteral("file"), std::move(picture.bytes), QFileInfo(filePath).fileName(), picture.type);
  auto request = client->postMultipart(path, std::move(body), nullptr, std::move(progress));
  const core::HttpReply reply = co_await std::move(request);
  // The text needs a name of its own because constData() points into it during both calls below.
  const QByteArray where = "POST " + path.toUtf8();
  co_return ImageModel::fromJson(dataObject(responseObject(reply, where.constData()), where.constData()));
}

}  // namespace quorvel
