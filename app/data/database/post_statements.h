#pragma once

#include "core/db/write_context.h"
#include "data/database/tables/app_tables.h"
#include "data/models/pending_post_model.h"
#include "data/models/post_model.h"

#include <QStringList>

namespace quorvel {

// The write bodies of the post cache, run on the database worker inside a
// write. PostDao runs each as a transaction of its own; a caller that caches
// a whole page runs several of them inside one transaction, where a failure
// of any rolls back all of them.
class PostStatements {
 public:
  static void upsertPosts(core::db::WriteContext& context, const QList<PostsTableCompanion>& posts);
  static void clearFeed(core::db::WriteContext& context, const QString& feedKey);
  // One (key, post id) row per id, in list order; a listed pair stays one row.
  static void addPostsToFeed(core::db::WriteContext& context, const QString& feedKey, const QStringList& postIds);

  // Deletes the post's rows of the kind, then writes the given rows.
  static void replacePostAttachments(core::db::WriteContext& context, const QString& postId,
                                     const QList<AttachmentsTableCompanion>& rows);
  static void replacePostFiles(core::db::WriteContext& context, const QString& postId,
                               const QList<FilesTableCompanion>& rows);
  static void replacePostVideos(core::db::WriteContext& context, const QString& postId,
                                const QList<VideosTableCompanion>& rows);
  static void replacePostImages(core::db::WriteContext& context, const QString& postId,
                                const QList<ImagesTableCompanion>& rows);

  // The media of a full post as the server sent it: each of the four kinds is
  // replaced by the post's list, an empty list included, so media the server
  // no longer lists stop showing.
  static void savePostMedia(core::db::WriteContext& context, const PostModel& post);

  // The pending post's row, then its newly picked files, then the attachments
  // kept from the post being edited; ids of the attachment rows follow this
  // writing order.
  static void insertPendingPost(core::db::WriteContext& context, const PendingPostsTableCompanion& row,
                                const QList<PendingAttachmentModel>& pickedFiles,
                                const QList<AttachmentModel>& keptAttachments);
};

}  // namespace quorvel
