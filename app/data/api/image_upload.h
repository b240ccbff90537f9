#pragma once

#include "core/http/http_client.h"
#include "data/models/image_model.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// Sends a picture file as a multipart form with its bytes in the part "file"
// under the file's own name, and reads the stored image from the answer's
// `data`. `progress` hears the share of the body sent. A file that cannot be
// read fails before anything is sent.
QCoro::Task<ImageModel> uploadImageFile(std::shared_ptr<core::HttpClient> client, QString path, QString filePath,
                                        core::HttpClient::Progress progress);

}  // namespace quorvel
