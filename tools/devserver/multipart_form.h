#pragma once

#include "devserver/http_request.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvel::devserver {

// One part of a multipart/form-data body.
struct FilePart {
  QString fileName;
  QByteArray contentType;
  QByteArray data;
};

// The part named `field` of a multipart/form-data body.
std::optional<FilePart> multipartFile(const HttpRequest& request, const QByteArray& field);

}  // namespace quorvel::devserver
