#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel::devserver {

// A PNG picture for a seeded image id: a gradient from the id's colours with
// a soft circle, `width` wide at the given ratio.
QByteArray picture(const QString& id, int width, double ratio);

// The smallest well-formed PDF: one empty page.
QByteArray pdf();

}  // namespace quorvel::devserver
