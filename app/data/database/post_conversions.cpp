/*
 * Translates posts, their media, connections and pending posts between table rows and models,
 * without touching the database itself. A post is spread over several tables: one function yields
 * its own row, another the rows of its media, and PostAssembly joins them again on reading.
 * Pending posts keep files still to upload and attachments already uploaded in one table, where
 * isUploaded tells them apart. The conversions for writing and reading must agree on that flag.
 */
#include "data/database/post_conversions.h"

namespace quorvel {

// Taking the row by value lets a caller that owns it move its texts into the model, while a caller
// holding a shared row passes a copy. The counts are narrowed from 64 bits to int, so stored
// values must fit that range. Media, channel and owner stay unset here; PostAssembly fills them in
// afterwards, using channelId and ownerId for the lookup.
PostModel postModelFromRow(PostsTableData row) {
  return PostModel{
      .id = std::move(row.id),
      .typeString = std::move(row.typeString),
      .body = std::move(row.body),
      .createdAt = row.createdAt,
      .isEditable = row.isEditable,
      .isDeletable = row.isDeletable,
      .isPinnable = row.isPinnable,
      .commentCount = static_cast<int>(row.commentCount),
      .likeCount = static_cast<int>(row.likeCount),
      .isLiked = row.isLiked,
      .prayerCount = static_cast<int>(row.prayerCount),
      .isPrayed = row.isPrayed,
      .praiseCount = static_cast<int>(row.praiseCount),
      .isPraised = row.isPraised,
      .isOwner = row.isOwner,
      .isFeed = row.isFeed,
      .isViewed = row.isViewed,
      .isFirstPost = row.isFirstPost,
      .isSecondPost = row.isSecondPost,
      .pinnedAt = std::move(row.pinnedAt),
      .ownerId = std::move(row.ownerId),
      .channelId = std::move(row.channelId),
  };
}

// Only the id of the picture is carried over. PostAssembly collects these ids, reads the images in
// one query and sets profilePicture where a row was found.
ConnectionModel userSummaryFromRow(ConnectionsTableData row) {
  return ConnectionModel{.id = std::move(row.id), .fullName = std::move(row.fullName), .profilePictureId = std::move(row.profilePictureId)};
}

VideoModel videoModelFromRow(VideosTableData row) {
  return VideoModel{.id = std::move(row.id),
                    .blurHash = std::move(row.blurHash),
                    .ratio = row.ratio,
                    .createdAt = row.createdAt,
                    .updatedAt = row.updatedAt,
                    .postId = std::move(row.postId)};
}

FileModel fileModelFromRow(FilesTableData row) {
  return FileModel{.id = std::move(row.id), .name = std::move(row.name), .size = row.size, .mimeType = std::move(row.mimeType), .postId = std::move(row.postId)};
}

// The attachment's own id and attachmentId are separate values and both are kept; order is
// narrowed to int.
AttachmentModel attachmentModelFromRow(AttachmentsTableData row) {
  return AttachmentModel{.id = std::move(row.id),
                         .attachmentType = std::move(row.attachmentType),
                         .attachmentId = std::move(row.attachmentId),
                         .order = static_cast<int>(row.order),
                         .postId = std::move(row.postId)};
}

// Owner and channel are written as ids only, and the media lists are left out: postMediaRows
// produces those rows, so storing a complete post takes both functions. Widening the counts to
// qint64 loses nothing.
PostsTableCompanion toPostsCompanion(const PostModel& post) {
  return PostsTableCompanion{
      .id = post.id(),
      .typeString = post.typeString(),
      .body = post.body(),
      .createdAt = post.createdAt(),
      .isEditable = post.isEditable(),
      .isDeletable = post.isDeletable(),
      .isPinnable = post.isPinnable(),
      .commentCount = qint64(post.commentCount()),
      .likeCount = qint64(post.likeCount()),
      .isLiked = post.isLiked(),
      .prayerCount = qint64(post.prayerCount()),
      .isPrayed = post.isPrayed(),
      .praiseCount = qint64(post.praiseCount()),
      .isPraised = post.isPraised(),
      .isOwner = post.isOwner(),
      .isFeed = post.isFeed(),
      .isViewed = post.isViewed(),
      .isFirstPost = post.isFirstPost(),
      .isSecondPost = post.isSecondPost(),
      .pinnedAt = post.pinnedAt(),
      .ownerId = post.ownerId(),
      .channelId = post.channelId(),
  };
}

// The post id comes from the parameter, not from the model's own postId: an attachment that names
// post "a" but is converted for post "b" is written under "b". Files and videos follow the same
// rule.
AttachmentsTableCompanion toAttachmentsCompanion(const AttachmentModel& attachment, const QString& postId) {
  return AttachmentsTableCompanion{.id = attachment.id(),
                                   .attachmentType = attachment.attachmentType(),
                                   .attachmentId = attachment.attachmentId(),
                                   .order = qint64(attachment.order()),
                                   .postId = postId};
}

FilesTableCompanion toFilesCompanion(const FileModel& file, const QString& postId) {
  return FilesTableCompanion{
      .id = file.id(), .name = file.name(), .size = file.size(), .mimeType = file.mimeType(), .postId = postId};
}

VideosTableCompanion toVideosCompanion(const VideoModel& video, const QString& postId) {
  return VideosTableCompanion{.id = video.id(),
                              .blurHash = video.blurHash(),
                              .ratio = video.ratio(),
                              .createdAt = video.createdAt(),
                              .updatedAt = video.updatedAt(),
                              .postId = postId};
}

ConnectionsTableCompanion toConnectionsCompanion(const ConnectionModel& connection) {
  // The id written below is taken from the loaded picture, and the connection's own
  // profilePictureId is not consulted. A connection that has the id but no picture model therefore
  // gives an empty id.
  const std::optional<ImageModel>& picture = connection.profilePicture();
  return ConnectionsTableCompanion{
      .id = connection.id(),
      .fullName = connection.fullName(),
      .profilePictureId = picture ? std::optional<QString>(picture->id()) : std::nullopt};
}

// Gathers the rows of all four media kinds under this post's id, each list in the order of the
// model. A kind without media gives an empty list.
PostMediaRows postMediaRows(const PostModel& post) {
  PostMediaRows rows;
  // Images need an owner kind besides the id, unlike the other media, which are tied to the post
  // by its id alone.
  for (const ImageModel& image : post.images()) rows.images.append(toImagesCompanion(image, ImageOwner{ImageOwnerKind::post, post.id()}));
  for (const VideoModel& video : post.videos()) rows.videos.append(toVideosCompanion(video, post.id()));
  for (const FileModel& file : post.files()) rows.files.append(toFilesCompanion(file, post.id()));
  for (const AttachmentModel& attachment : post.attachments())
    rows.attachments.append(toAttachmentsCompanion(attachment, post.id()));
  return rows;
}

// Splits the attachment rows into two lists by isUploaded, each in input order. The order numbers
// are copied, not renumbered, so positions across both lists survive: rows 0 (uploaded), 1 (not
// uploaded) and 2 (uploaded) give pending {1} and kept {0, 2}.
PendingPostModel pendingPostModelFromRows(const PendingPostsTableData& row,
                                          const QList<PendingAttachmentsTableData>& attachments) {
  QList<PendingAttachmentModel> pending;
  QList<AttachmentModel> kept;
  for (const PendingAttachmentsTableData& attachment : attachments) {
    if (!attachment.isUploaded) {
      pending.append(PendingAttachmentModel{.id = attachment.attachmentId,
                                            .order = static_cast<int>(attachment.order),
                                            .type = attachment.type,
                                            .path = attachment.path,
                                            .size = attachment.size,
                                            .name = attachment.name,
                                            .thumbnailPath = attachment.thumbnailPath,
                                            .uploadUrl = attachment.uploadUrl,
                                            .isUploaded = attachment.isUploaded});
    } else {
      // The row holds a single id for an uploaded attachment, so it serves as both id and
      // attachmentId. An attachment with id "a1" and attachmentId "f9", stored through
      // keptAttachmentRow, comes back with "f9" in both. A missing id, like a missing postId
      // below, becomes an empty string.
      const QString attachmentId = attachment.attachmentId.value_or(QString());
      kept.append(AttachmentModel{.id = attachmentId,
                                  .attachmentType = attachment.type,
                                  .attachmentId = attachmentId,
                                  .order = static_cast<int>(attachment.order),
                                  .postId = row.postId.value_or(QString())});
    }
  }
  return PendingPostModel{.id = row.id,
                          .postId = row.postId,
                          .type = row.type,
                          .body = row.body,
                          .channelId = row.channelId,
                          .options = row.options,
                          .pendingAttachments = pending,
                          .attachments = kept};
}

// The flag is copied from the file and decides where the row lands when read back: with false it
// returns to the pending list, with its path, size and upload URL. The file's id is not part of
// the row built here.
PendingAttachmentsTableCompanion pendingAttachmentRow(qint64 pendingPostId, const PendingAttachmentModel& file) {
  return PendingAttachmentsTableCompanion{.pendingPostId = pendingPostId,
                                          .order = qint64(file.order()),
                                          .type = file.type(),
                                          .path = file.path(),
                                          .size = file.size(),
                                          .name = file.name(),
                                          .thumbnailPath = file.thumbnailPath(),
                                          .uploadUrl = file.uploadUrl(),
                                          .isUploaded = file.isUploaded()};
}

// Counterpart of the uploaded branch in pendingPostModelFromRows. The empty path and zero size are
// fillers which that branch does not read, and isUploaded must be true or the entry would come
// back as a file still to upload.
PendingAttachmentsTableCompanion keptAttachmentRow(qint64 pendingPostId, const AttachmentModel& attachment) {
  return PendingAttachmentsTableCompanion{.pendingPostId = pendingPostId,
                                          .order = qint64(attachment.order()),
                                          .type = attachment.attachmentType(),
                                          .path = QString(),
                                          .size = qint64(0),
                                          .attachmentId = attachment.attachmentId(),
                                          .isUploaded = true};
}

}  // namespace quorvel
