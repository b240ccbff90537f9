#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel::devserver {

// A PNG picture for a seeded image id: a gradient from the id's colours with
// a soft circle, `width` wide at the given ratio.
QByteArray picture(const QString& id, int width, double ratio);

// The content type of a picture's bytes by their signature (PNG, JPEG, GIF,
// WebP); application/octet-stream for anything else.
QByteArray imageContentType(const QByteArray& bytes);

// Whether the bytes are a picture the server keeps (they decode as one).
bool isPicture(const QByteArray& bytes, double* ratio = nullptr);

// The smallest well-formed PDF: one empty page.
QByteArray pdf();

}  // namespace quorvel::devserver
