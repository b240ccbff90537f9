/*
 * Builds companions for posts, images, videos, files and attachments, with fixed values for
 * whatever a test does not vary. The media builders take the id of the post they belong to, and an
 * attachment carries both a media id and a post id, so one post id ties the set together. Nothing
 * here writes to a database, so inserting the rows, and in which order, is left to the caller.
 */
#pragma once

// Small row builders shared by the post and comment tests.
#include "data/database/tables/app_tables.h"

#include <QDateTime>

namespace quorvel::testing {

// Times as the server sends them, and as the database reads them back: in UTC.
inline QDateTime at(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

// The body is derived from the id, so "p1" gives "body of p1" and rows can be told apart by it.
// createdAt counts seconds, not milliseconds.
inline PostsTableCompanion postRow(const QString& id, qint64 createdAt, std::optional<QString> ownerId = std::nullopt,
                                   std::optional<QString> channelId = std::nullopt) {
  return PostsTableCompanion{.id = id,
                             .typeString = QStringLiteral("post"),
                             .body = QStringLiteral("body of ") + id,
                             .createdAt = at(createdAt),
                             .ownerId = ownerId,
                             .channelId = channelId};
}

inline ImagesTableCompanion postImage(const QString& id, const QString& postId) {
  return ImagesTableCompanion{.id = id, .fileId = id + QStringLiteral("-file"), .blurHash = QStringLiteral("LKO2"),
                              .ratio = 1.5, .postId = postId};
}

// Leaves postId unset, for an image that belongs to no post.
inline ImagesTableCompanion looseImage(const QString& id) {
  return ImagesTableCompanion{.id = id, .fileId = id + QStringLiteral("-file"), .blurHash = QStringLiteral("LKO2"),
                              .ratio = 1.0};
}

inline VideosTableCompanion postVideo(const QString& id, const QString& postId) {
  return VideosTableCompanion{.id = id, .blurHash = QStringLiteral("V"), .ratio = 0.5, .postId = postId};
}

inline FilesTableCompanion postFile(const QString& id, const QString& postId) {
  return FilesTableCompanion{.id = id, .name = id + QStringLiteral(".pdf"), .size = 1024,
                             .mimeType = QStringLiteral("application/pdf"), .postId = postId};
}

// mediaId lands in attachmentId, which is separate from the row's own id.
inline AttachmentsTableCompanion postAttachment(const QString& id, const QString& type, const QString& mediaId,
                                                int order, const QString& postId) {
  return AttachmentsTableCompanion{
      .id = id, .attachmentType = type, .attachmentId = mediaId, .order = qint64(order), .postId = postId};
}

}  // namespace quorvel::testing
