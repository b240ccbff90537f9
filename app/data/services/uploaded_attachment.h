#pragma once

#include <QJsonObject>
#include <QString>

namespace quorvel {

// What one upload returns and what a post request carries as an attachment
// reference: {"type", "id", "order"}.
struct UploadedAttachment {
  QString type;
  QString id;
  int order = 0;

  QJsonObject toJson() const {
    return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("id"), id}, {QStringLiteral("order"), order}};
  }
  friend bool operator==(const UploadedAttachment&, const UploadedAttachment&) = default;
};

}  // namespace quorvel
