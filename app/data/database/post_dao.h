#pragma once

#include "core/reactive/stream.h"
#include "data/database/database_accessor.h"
#include "data/database/tables/app_tables.h"
#include "data/models/comment_model.h"
#include "data/models/pending_post_model.h"
#include "data/models/post_model.h"

#include <QStringList>

#include <chrono>
#include <optional>

namespace quorvel {

// The statements of posts, their media, feed indexes, pending posts, comments,
// drafts and views, and the watched post and comment lists built on them.
// Every operation passes a database error to its caller; none retries or logs.
class PostDao : public DatabaseAccessor {
 public:
  // Writes that follow each other within this period yield one assembly of
  // a watched list, made this long after the last of them.
  static constexpr std::chrono::milliseconds kListQuietPeriod{50};

  explicit PostDao(AppDatabase& database);

  const PostsTable& posts() const;
  const PostFeedIndexesTable& postFeedIndexes() const;
  const AttachmentsTable& attachments() const;
  const FilesTable& files() const;
  const VideosTable& videos() const;
  const ImagesTable& images() const;
  const PendingPostsTable& pendingPosts() const;
  const PendingAttachmentsTable& pendingAttachments() const;
  const CommentsTable& comments() const;
  const PostDraftCommentsTable& postDraftComments() const;
  const ViewsTable& views() const;

  // --- Posts and feeds ---
  QCoro::Task<void> upsertPost(PostsTableCompanion post);
  QCoro::Task<void> upsertPosts(QList<PostsTableCompanion> posts);
  QCoro::Task<void> clearFeed(QString feedKey);
  QCoro::Task<void> addPostsToFeed(QString feedKey, QStringList postIds);
  // The feed, media and other child rows go with the post by cascade.
  QCoro::Task<void> deletePostRow(QString postId);
  QCoro::Task<int> countChannelPosts(QString channelId);

  // --- Post media: each replaces the post's rows of its kind in one transaction ---
  QCoro::Task<void> replacePostAttachments(QString postId, QList<AttachmentsTableCompanion> rows);
  QCoro::Task<void> replacePostFiles(QString postId, QList<FilesTableCompanion> rows);
  QCoro::Task<void> replacePostVideos(QString postId, QList<VideosTableCompanion> rows);
  QCoro::Task<void> replacePostImages(QString postId, QList<ImagesTableCompanion> rows);
  // All four kinds of a full server post in one transaction, empty lists included.
  QCoro::Task<void> savePostMedia(PostModel post);
  QCoro::Task<QList<AttachmentsTableData>> getPostAttachments(QString postId);
  QCoro::Task<QList<FilesTableData>> getPostFiles(QString postId);
  QCoro::Task<QList<VideosTableData>> getPostVideos(QString postId);
  QCoro::Task<QList<ImagesTableData>> getPostImages(QString postId);

  // --- Pending posts ---
  QCoro::Task<void> upsertPendingPostRow(PendingPostsTableCompanion row);
  // The pending post's row and all its attachment rows in one transaction, so
  // that an upload never starts on part of it.
  QCoro::Task<void> insertPendingPost(PendingPostsTableCompanion row, QList<PendingAttachmentModel> pickedFiles,
                                      QList<AttachmentModel> keptAttachments);
  QCoro::Task<std::optional<PendingPostsTableData>> getPendingPost(qint64 id);
  QCoro::Task<QList<PendingAttachmentsTableData>> getPendingAttachments(qint64 pendingPostId);
  QCoro::Task<void> deleteAllPendingPosts();
  // Keeps what an upload achieved with the attachment row (found by pending
  // post, order and path), so that a later run does not send it again: the
  // server's id of a finished file, or a video's upload address and uid
  // (`uploaded` once the video is processed and registered).
  QCoro::Task<void> recordPendingUpload(qint64 pendingPostId, int order, QString path, QString attachmentId,
                                        std::optional<QString> uploadUrl, bool uploaded);

  // --- Comments and comment drafts ---
  QCoro::Task<void> upsertCommentRow(CommentsTableCompanion row);
  QCoro::Task<void> upsertComments(QList<CommentsTableCompanion> rows);
  QCoro::Task<void> deleteComment(QString commentId);
  // Adds one in a single statement; the posts watchers hear of it even when
  // the post is not cached.
  QCoro::Task<void> incrementCommentCount(QString postId);
  // An empty text deletes the post's draft; any other text, blanks included,
  // is stored unchanged.
  QCoro::Task<void> saveDraftComment(QString postId, QString text);
  QCoro::Task<std::optional<PostDraftCommentsTableData>> getDraftComment(QString postId);
  QCoro::Task<void> deleteDraftComment(QString postId);

  // --- Reactions, pins and viewed flags ---
  QCoro::Task<void> updatePostPraiseState(QString postId, int count, bool praised);
  QCoro::Task<void> updatePostPrayerState(QString postId, int count, bool prayed);
  QCoro::Task<void> updatePostLikeState(QString postId, int count, bool liked);
  QCoro::Task<void> setPinnedAt(QString postId, std::optional<QDateTime> pinnedAt);
  QCoro::Task<void> clearPostPinnedAt(QString postId);
  QCoro::Task<void> setPostPinnedAtNow(QString postId);
  QCoro::Task<void> markPostViewedRow(QString postId);
  // One UPDATE for the whole list; an empty list issues no statement.
  QCoro::Task<void> markPostRowsViewed(QStringList postIds);

  // --- Views queue ---
  QCoro::Task<void> insertViewRow(ViewsTableCompanion row);
  // Insert-or-update of each row in one batch; an empty list issues no statement.
  QCoro::Task<void> insertViewRows(QList<ViewsTableCompanion> rows);

  // --- Watched rows ---
  // The posts of a feed: pinned first (latest pin first), then newest first,
  // ties by id, descending.
  core::Stream<QList<PostsTableData>> watchFeedPosts(const QString& feedKey) const;
  // The feed's rows in that order, read once on the worker's connection.
  static QList<PostsTableData> selectFeedPosts(core::db::SqliteConnection& connection, const QString& feedKey);
  // The feed's posts as models, assembled in the same read: each row is read
  // straight into its model as the feed query steps.
  static QList<PostModel> selectFeedPostModels(core::db::SqliteConnection& connection, const QString& feedKey);
  core::Stream<QList<PostsTableData>> watchChannelPosts(const QString& channelId) const;
  static QList<PostsTableData> selectChannelPosts(core::db::SqliteConnection& connection, const QString& channelId);
  core::Stream<std::optional<PostsTableData>> watchPostRow(const QString& postId) const;
  // The number of cached images; consecutive equal counts pass once.
  core::Stream<int> watchImageCount() const;
  core::Stream<std::optional<PendingPostsTableData>> watchLatestPendingPost() const;
  // Oldest first; comments without a creation time come first.
  core::Stream<QList<CommentsTableData>> watchPostComments(const QString& postId) const;
  static QList<CommentsTableData> selectPostComments(core::db::SqliteConnection& connection, const QString& postId);

  // --- Rows to models ---
  // Each row with its media, channel and owner, in row order.
  QCoro::Task<QList<PostModel>> mapPostRowsToModels(QList<PostsTableData> rows);

  // The watched lists as models: again after every write to their rows and
  // after every change in the number of cached images, debounced by
  // kListQuietPeriod, then read and assembled one list at a time in arrival
  // order, rows and models in one read. A watch's first list is read by its
  // first run and handed on after the quiet period as it is, unless a table
  // it is made from was written meanwhile.
  core::Stream<QList<PostModel>> watchFeedPostModels(const QString& feedKey) const;
  core::Stream<QList<PostModel>> watchChannelPostModels(const QString& channelId) const;
  core::Stream<std::optional<PostModel>> watchPost(const QString& postId) const;
  core::Stream<QList<CommentModel>> watchPostCommentModels(const QString& postId) const;
  // The newest pending post with the attachment rows read when it is emitted.
  core::Stream<std::optional<PendingPostModel>> watchLatestPendingPostModel() const;

};

}  // namespace quorvel
