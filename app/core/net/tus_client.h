#pragma once

#include "core/http/cancel_token.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace quorvel::core {

// A tus 1.0 client for an upload whose address the server handed out (the
// upload exists already, so nothing is created here). It asks the server for
// the upload's offset first and sends the rest of the file from there in
// chunks, so an interrupted upload resumes where the server stopped.
class TusClient {
 public:
  using Progress = std::function<void(qint64 sent, qint64 total)>;

  static constexpr qint64 kDefaultChunkSize = 10 * 1024 * 1024;
  // Cuts in a row, without the server's offset moving, before it gives up
  // (waiting 1 s, 2 s and 4 s before asking the offset again).
  static constexpr int kRetries = 3;

  explicit TusClient(qint64 chunkSize = kDefaultChunkSize) : chunkSize_(chunkSize) {}

  // Sends the file at `path` to `uploadUrl`; completes once the server holds
  // every byte. A chunk cut off or gone silent is resumed from the offset the
  // server then reports. Fails with the request's error (after kRetries cuts
  // in a row without progress) or when the server answers with an offset
  // that does not fit the file.
  QCoro::Task<void> upload(QString uploadUrl, QString path, Progress onProgress = {}, CancelToken* cancel = nullptr);

 private:
  qint64 chunkSize_;
};

}  // namespace quorvel::core
