/*
 * Turns a cached comment row into a model and back, with the mentions folded into one JSON text
 * column and the owner flattened into three columns. Reading is strict about that JSON, so one bad
 * mention stops the whole comment from being read. Writing takes the owner from the comment's flat
 * owner fields and ignores its owner object.
 */
#include "data/database/comment_conversions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace quorvel {

namespace {

// All or nothing: an exception at a later element discards the mentions already collected. For
// example, [5] parses as valid JSON and passes the array check, but fails at its first element.
QList<MentionModel> mentionsFromJson(const QString& text) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  // A failed parse also yields a document that is not an array, so this check comes first to
  // report the parser's own reason.
  if (error.error != QJsonParseError::NoError) {
    throw core::JsonError(QStringLiteral("CommentsTableData.mentionsJson: ") + error.errorString());
  }
  if (!document.isArray()) throw core::JsonError(QStringLiteral("CommentsTableData.mentionsJson: expected an array"));
  QList<MentionModel> mentions;
  for (const QJsonValue& element : document.array()) {
    if (!element.isObject()) {
      throw core::JsonError(QStringLiteral("CommentsTableData.mentionsJson: expected an object"));
    }
    mentions.append(MentionModel::fromJson(element.toObject()));
  }
  return mentions;
}

}  // namespace

CommentModel commentModelFromRow(const CommentsTableData& row) {
  QList<MentionModel> mentions;
  // The JSON parser rejects an empty text as an error, so an empty column must be caught here,
  // before the parse.
  if (row.mentionsJson && !row.mentionsJson->isEmpty()) mentions = mentionsFromJson(*row.mentionsJson);
  std::optional<ConnectionModel> owner;
  if (row.ownerId) {
    owner = ConnectionModel{.id = *row.ownerId,
                            .fullName = row.ownerFullName.value_or(QString()),
                            .profilePictureId = row.ownerProfilePictureId};
  }
  return CommentModel{.id = row.id,
                      .body = row.body.value_or(QString()),
                      .postId = row.postId,
                      .createdAt = row.createdAt,
                      .updatedAt = row.updatedAt,
                      .isUpdated = row.isUpdated,
                      .isEditable = row.isEditable,
                      .isDeleted = row.isDeleted,
                      .isLiked = row.isLiked,
                      .likeCount = static_cast<int>(row.likeCount),
                      .ownerId = row.ownerId,
                      .ownerFullName = row.ownerFullName,
                      .ownerProfilePictureId = row.ownerProfilePictureId,
                      .owner = owner,
                      .mentions = mentions};
}

CommentsTableCompanion toCommentsCompanion(const CommentModel& comment) {
  std::optional<QString> mentionsJson;
  // Without mentions the value stays unset and the column is written as NULL, which clears
  // mentions stored for this comment before.
  if (!comment.mentions().isEmpty()) {
    QJsonArray array;
    for (const MentionModel& mention : comment.mentions()) {
      // mentionsFromJson hands these objects to MentionModel::fromJson, so changing a key here
      // also affects how rows already stored are read.
      array.append(QJsonObject{{QStringLiteral("id"), mention.id()},
                               {QStringLiteral("full_name"), mention.fullName()},
                               {QStringLiteral("country"), mention.country()}});
    }
    mentionsJson = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
  }
  CommentsTableCompanion row{.id = comment.id(),
                             .body = comment.body(),
                             .createdAt = comment.createdAt(),
                             .updatedAt = comment.updatedAt(),
                             .isUpdated = comment.isUpdated(),
                             .isEditable = comment.isEditable(),
                             .isDeleted = comment.isDeleted(),
                             .isLiked = comment.isLiked(),
                             .likeCount = qint64(comment.likeCount()),
                             .ownerId = comment.ownerId(),
                             .ownerFullName = comment.ownerFullName(),
                             .ownerProfilePictureId = comment.ownerProfilePictureId(),
                             .mentionsJson = mentionsJson};
  // Without a post id the column stays out of the partial row, so an update keeps the stored post
  // id instead of overwriting it with NULL.
  if (comment.postId()) row.postId = *comment.postId();
  return row;
}

}  // namespace quorvel
