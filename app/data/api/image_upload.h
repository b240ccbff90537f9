#pragma once

#include "core/http/http_client.h"
#include "data/models/image_model.h"

#include <QCoroTask>

#include <memory>
#include <stdexcept>

namespace quorvel {

// A picture file refused before anything was sent.
class PictureFileError : public std::runtime_error {
 public:
  enum class Reason { unreadable, tooLarge, notAPicture };
  PictureFileError(Reason reason, const QString& message)
      : std::runtime_error(message.toStdString()), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

// The largest picture sent (a file of exactly this size goes).
inline constexpr qint64 kMaxPictureBytes = 52428800;

// The picture type that a file's first bytes show: "image/jpeg", "image/png",
// "image/webp" or "image/gif"; empty for anything else.
QByteArray pictureTypeOf(const QByteArray& head);

// A picture file's bytes and their type, read on a worker thread. Fails with
// PictureFileError when the file cannot be read, is larger than
// kMaxPictureBytes or is not a picture.
struct PictureFile {
  QByteArray bytes;
  QByteArray type;
};
QCoro::Task<PictureFile> readPictureFile(QString filePath);

// Sends a picture file as a multipart form with its bytes in the part "file"
// under the file's own name and its picture type, and reads the stored image
// from the answer's `data`. `progress` hears the share of the body sent. A
// file refused by readPictureFile fails before anything is sent.
QCoro::Task<ImageModel> uploadImageFile(std::shared_ptr<core::HttpClient> client, QString path, QString filePath,
                                        core::HttpClient::Progress progress);

}  // namespace quorvel
