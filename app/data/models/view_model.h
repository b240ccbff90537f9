#pragma once

#include "core/value/value.h"

#include <QDateTime>
#include <QJsonObject>

namespace quorvel {

// A queued post view as read back from the `views` table.
struct ViewModel final {
  core::Field<QString> id;
  core::Field<QString> typeString;
  core::Field<QDateTime> viewedAt;
  core::Field<QString> meta;

  // The API form: {id, type, viewed_at "yyyy-MM-dd HH:mm:ss" in UTC, meta as an object}.
  QJsonObject toJson() const;

  QUORVEL_MODEL_DECL(ViewModel, id, typeString, viewedAt, meta)
};

}  // namespace quorvel
