/*
 * Turns changes of the post cache into table writes that all go through the caller's WriteContext,
 * so no method here opens or commits a transaction. For media, savePostMedia splits a model into
 * four row lists and passes them to the replace methods, which share one template that validates,
 * deletes and writes. Feed membership lives in index rows, so filling or clearing a feed leaves
 * the posts themselves alone.
 */
#include "data/database/post_statements.h"

#include "core/db/table_statements.h"
#include "data/database/post_conversions.h"

namespace quorvel {

using core::db::SqlCondition;
using core::db::TableStatements;
using core::db::WriteContext;

namespace {
// Companion is deduced from the list, while Row has to be named by the caller because it picks the
// table to delete from. An empty list passes validation and ends as a plain delete.
template <typename Row, typename Companion>
void replaceOfPost(WriteContext& context, const QString& postId, const QList<Companion>& rows) {
  // Checked before anything is deleted, so a bad row leaves the old ones.
  for (const Companion& row : rows) core::db::RowCodec::validate(row, true);
  // postId selects only what is deleted. The new rows are written with the post id they carry
  // themselves, so callers must build them for this same post.
  TableStatements::deleteWhere(context, Row::tableSpec(), SqlCondition::equals(QStringLiteral("post_id"), postId));
  TableStatements::insertOrUpdateAll(context, rows);
}
}  // namespace

void PostStatements::upsertPosts(WriteContext& context, const QList<PostsTableCompanion>& posts) {
  TableStatements::insertOrUpdateAll(context, posts);
}

void PostStatements::clearFeed(WriteContext& context, const QString& feedKey) {
  TableStatements::deleteWhere(context, PostFeedIndexesTableData::tableSpec(),
                               SqlCondition::equals(QStringLiteral("feed_key"), feedKey));
}

void PostStatements::addPostsToFeed(WriteContext& context, const QString& feedKey, const QStringList& postIds) {
  QList<PostFeedIndexesTableCompanion> rows;
  rows.reserve(postIds.size());
  for (const QString& postId : postIds) rows.append({.feedKey = feedKey, .postId = postId});
  TableStatements::insertOrUpdateAll(context, rows);
}

void PostStatements::replacePostAttachments(WriteContext& context, const QString& postId,
                                            const QList<AttachmentsTableCompanion>& rows) {
  replaceOfPost<AttachmentsTableData>(context, postId, rows);
}

void PostStatements::replacePostFiles(WriteContext& context, const QString& postId,
                                      const QList<FilesTableCompanion>& rows) {
  replaceOfPost<FilesTableData>(context, postId, rows);
}

void PostStatements::replacePostVideos(WriteContext& context, const QString& postId,
                                       const QList<VideosTableCompanion>& rows) {
  replaceOfPost<VideosTableData>(context, postId, rows);
}

void PostStatements::replacePostImages(WriteContext& context, const QString& postId,
                                       const QList<ImagesTableCompanion>& rows) {
  replaceOfPost<ImagesTableData>(context, postId, rows);
}

// The media tables declare post_id as a reference to posts, so with foreign keys enforced the
// post's own row has to be written before this runs.
void PostStatements::savePostMedia(WriteContext& context, const PostModel& post) {
  const PostMediaRows rows = postMediaRows(post);
  replacePostImages(context, post.id(), rows.images);
  replacePostVideos(context, post.id(), rows.videos);
  replacePostFiles(context, post.id(), rows.files);
  replacePostAttachments(context, post.id(), rows.attachments);
}

void PostStatements::insertPendingPost(WriteContext& context, const PendingPostsTableCompanion& row,
                                       const QList<PendingAttachmentModel>& pickedFiles,
                                       const QList<AttachmentModel>& keptAttachments) {
  TableStatements::insertOrUpdate(context, row);
  // The attachment rows take their parent id from the given row, as the result of the insert is
  // not read. The caller therefore has to choose the id beforehand: a row with id 42 gives
  // attachments that point at 42.
  const qint64 pendingPostId = row.id.value().value_or(0);
  QList<PendingAttachmentsTableCompanion> picked;
  for (const PendingAttachmentModel& file : pickedFiles) picked.append(pendingAttachmentRow(pendingPostId, file));
  QList<PendingAttachmentsTableCompanion> kept;
  for (const AttachmentModel& attachment : keptAttachments)
    kept.append(keptAttachmentRow(pendingPostId, attachment));
  TableStatements::insertOrUpdateAll(context, picked);
  TableStatements::insertOrUpdateAll(context, kept);
}

}  // namespace quorvel
