#pragma once

#include "data/database/image_row_conversions.h"
#include "data/database/tables/app_tables.h"
#include "data/models/pending_post_model.h"
#include "data/models/post_model.h"

#include <QList>

namespace quorvel {

// Conversions between the cached post rows and the post models (images:
// image_row_conversions.h). Rows to
// models copy every field unchanged; models to partial rows carry every
// column, the implicit row id absent. A media row's post_id always comes from
// the post being cached, never from the model's own postId.

PostModel postModelFromRow(PostsTableData row);
ConnectionModel userSummaryFromRow(ConnectionsTableData row);
VideoModel videoModelFromRow(VideosTableData row);
FileModel fileModelFromRow(FilesTableData row);
AttachmentModel attachmentModelFromRow(AttachmentsTableData row);

PostsTableCompanion toPostsCompanion(const PostModel& post);
AttachmentsTableCompanion toAttachmentsCompanion(const AttachmentModel& attachment, const QString& postId);
FilesTableCompanion toFilesCompanion(const FileModel& file, const QString& postId);
VideosTableCompanion toVideosCompanion(const VideoModel& video, const QString& postId);
// profile_picture_id is the id of the model's picture object, NULL without one.
ConnectionsTableCompanion toConnectionsCompanion(const ConnectionModel& connection);

// The four media lists of a post as partial rows owned by it.
struct PostMediaRows {
  QList<ImagesTableCompanion> images;
  QList<VideosTableCompanion> videos;
  QList<FilesTableCompanion> files;
  QList<AttachmentsTableCompanion> attachments;
};
PostMediaRows postMediaRows(const PostModel& post);

// A pending post from its row and its attachment rows, in the order read:
// rows not yet uploaded become pending attachments, uploaded ones become
// attachments kept on the server.
PendingPostModel pendingPostModelFromRows(const PendingPostsTableData& row,
                                          const QList<PendingAttachmentsTableData>& attachments);

// The row of a newly picked file of a pending post (no attachment id).
PendingAttachmentsTableCompanion pendingAttachmentRow(qint64 pendingPostId, const PendingAttachmentModel& file);
// The row of an attachment kept from the post being edited: already uploaded,
// with an empty path and size 0.
PendingAttachmentsTableCompanion keptAttachmentRow(qint64 pendingPostId, const AttachmentModel& attachment);

}  // namespace quorvel
