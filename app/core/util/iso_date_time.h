#pragma once

#include <QDateTime>
#include <QStringView>

namespace quorvel::core {

// An ISO 8601 date-time as QDateTime::fromString(text, Qt::ISODateWithMs)
// reads it (an invalid QDateTime when it is not one). The form the server
// sends, "2025-10-09T08:15:30.000000Z" (UTC, any number of fraction digits),
// is read directly, without the general parser; any other form goes to it.
QDateTime parseIsoDateTime(QStringView text);

}  // namespace quorvel::core
