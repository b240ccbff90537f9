/*
 * Carries a post view from the moment it is seen to the form the API takes: a queue row is built,
 * read back as a model and turned into JSON. The meta travels as text and is parsed only in
 * toJson.
 */
#include "data/models/view_model.h"

#include <QJsonDocument>

namespace quorvel {

QUORVEL_VALUE_DEFINE(ViewModel)

QJsonObject ViewModel::toJson() const {
  // A time of 14:05:09 at UTC+2 is written as 12:05:09. Meta text that is not a JSON object
  // becomes an empty object.
  return QJsonObject{
      {QStringLiteral("id"), id()},
      {QStringLiteral("type"), typeString()},
      {QStringLiteral("viewed_at"), viewedAt().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
      {QStringLiteral("meta"), QJsonDocument::fromJson(meta().toUtf8()).object()},
  };
}

ViewModel ViewModel::fromRow(const ViewsTableData& row) {
  return ViewModel{.id = row.id, .typeString = row.typeString, .viewedAt = row.viewedAt, .meta = row.meta};
}

ViewsTableCompanion queuedPostViewRow(const QString& postId, const QString& appVersion, const QDateTime& now) {
  const QJsonObject meta{{QStringLiteral("version"), appVersion}, {QStringLiteral("os"), QStringLiteral("windows")}};
  return ViewsTableCompanion{.id = postId,
                             .typeString = QStringLiteral("post"),
                             .viewedAt = now.toUTC(),
                             .meta = QString::fromUtf8(QJsonDocument(meta).toJson(QJsonDocument::Compact))};
}

}  // namespace quorvel
