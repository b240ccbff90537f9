#pragma once

#include "core/value/value.h"
#include "data/database/tables/views_table.h"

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
  static ViewModel fromRow(const ViewsTableData& row);

  QUORVEL_MODEL_DECL(ViewModel, id, typeString, viewedAt, meta)
};

// The queued row of a post seen now: type "post", the moment in UTC and the
// meta {version, os "windows"} as JSON text.
ViewsTableCompanion queuedPostViewRow(const QString& postId, const QString& appVersion, const QDateTime& now);

}  // namespace quorvel
