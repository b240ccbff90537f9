/*
 * Reads and writes cached posts with their media, feeds, comments, drafts, pending posts and
 * views, and offers streams that are read again after writes. Simple writes are single helper
 * calls, while work that must succeed or fail as a whole runs in a transaction whose closure calls
 * PostStatements. Rows become models through PostAssembly or the conversions, inside the read that
 * fetched them where a list is watched. The watched post and comment models share one pipeline: a
 * query decides on the worker whether a write matters, a quiet period gathers bursts, and then the
 * list from the first run is handed on or a new one is read. Watches follow table names, not
 * single rows.
 */
#include "data/database/post_dao.h"

#include "core/async/clock.h"
#include "core/db/table_statements.h"
#include "core/db/watched_query.h"
#include "data/database/app_database.h"
#include "data/database/post_assembly.h"
#include "data/database/post_conversions.h"
#include "data/database/post_statements.h"

namespace quorvel {

using core::db::OrderingTerm;
using core::db::SqlCondition;
using core::db::SqliteConnection;
using core::db::TableStatements;
using core::db::TableUpdate;
using core::db::UpdateKind;
using core::db::WriteContext;

namespace {
SqlCondition byId(const QString& id) { return SqlCondition::equals(QStringLiteral("id"), id); }
// Media and comment rows point to their post through post_id; posts, comments and drafts are found
// by their own id with byId.
SqlCondition byPostId(const QString& postId) { return SqlCondition::equals(QStringLiteral("post_id"), postId); }

// The number of cached images, as watchImageCount reads it, read in place
// from the stepped statement: a watched list asks it on every run that may
// have changed it.
qint64 imageCountIn(SqliteConnection& connection) {
  // Built once and reused, since this query runs again after each write to the images table.
  static const QString sql = QStringLiteral("SELECT COUNT(\"images\".\"id\") FROM \"images\"");
  qint64 count = 0;
  // The count stays 0 if the cursor yields no row or a NULL, so the caller needs no separate case
  // for an empty table.
  connection.query(sql, {}, [&count](const core::db::ResultCursor& cursor) {
    if (!cursor.isNull(0)) count = cursor.integer(0);
  });
  return count;
}

// What the watch of a post list hands over: on its first run, the models
// read and assembled in that run; after a write that touched its rows or
// changed the number of cached images, word that the list is due again;
// after a write to the tables its models are made from alone, word that a
// first list not yet handed on is out of date.
template <typename Models>
struct PostListUpdate {
  // First carries models; Due and Stale carry none. Due goes on through the quiet period to a new
  // read, while Stale is dropped on the way and only discards a first list still waiting.
  enum class Kind { First, Due, Stale };
  Kind kind = Kind::Due;
  std::optional<Models> models;
};

// Wraps a finished list in a task, so that both branches of the asyncMap step below return the
// same type. A QCoro task starts running at once, so the value is copied into the result before
// this call returns and the reference need not outlive it.
template <typename T>
QCoro::Task<T> postListReady(const T& value) {
  co_return value;
}

// A watched list of models, read again after every write to the rows'
// tables and after a write that changed the number of cached images (so that
// images cached after their posts redraw them), at most one list per quiet
// period, read after it. Each list is one read on the worker, the rows
// stepped straight into their models: a write only marks the list due, and
// nothing is read twice. The first list of a watch is read on the worker by
// its first run: unless something it is made from (`modelTables`, the
// images) is written within the quiet period, it is handed on as it is.
template <typename Models>
core::Stream<Models> watchedPostList(std::shared_ptr<core::db::Database> database, const QStringList& rowTables,
                                     const QStringList& modelTables,
                                     std::function<Models(SqliteConnection&)> readModels) {
  using Update = PostListUpdate<Models>;
  // The images table is watched for every list, whatever the caller names, because the image count
  // decides whether a list is due. The check below keeps it from being listed twice.
  static const QString images = QStringLiteral("images");
  QStringList tables = rowTables + modelTables;
  if (!tables.contains(images)) tables.append(images);
  // Only the row tables make a list due by themselves. The set is copied into the query, which
  // runs after this function has returned.
  const QSet<QString> rowSet(rowTables.cbegin(), rowTables.cend());
  // A factory rather than a query: each call creates its own lastCount, so every query it makes
  // begins with a First update and shares no count with another run of the stream.
  auto makeQuery = [rowSet, readModels]() -> core::db::Database::ChangeQuery<Update> {
    // The image count the list was last due with; none before the first run.
    auto lastCount = std::make_shared<std::optional<qint64>>();
    return [rowSet, readModels, lastCount](SqliteConnection& connection,
                                           const QSet<QString>& touched) -> std::optional<Update> {
      // Must be taken before lastCount is set further down; afterwards the first run would look
      // like any later one and no models would be read.
      const bool first = !lastCount->has_value();
      // A write to a model table alone, such as videos, leaves this false. It then ends as Stale
      // unless the image count has changed too.
      bool due = first || touched.intersects(rowSet);
      if (first || touched.contains(images)) {
        // Counted only when images were written, or on the first run to get a starting value.
        // Example: with 12 images cached, replacing one leaves 12 and the list is not due, while
        // adding one gives 13 and it is. An empty lastCount differs from any number.
        const qint64 count = imageCountIn(connection);
        if (*lastCount != count) due = true;
        *lastCount = count;
      }
      // The models are read on the same connection and in the same run as the image count, so the
      // count remembered belongs to the state this first list shows.
      if (first) return Update{.kind = Update::Kind::First, .models = readModels(connection)};
      // Later runs read no models. They only classify the write, so a burst of ten writes costs
      // ten cheap checks and not ten assemblies.
      return Update{.kind = due ? Update::Kind::Due : Update::Kind::Stale, .models = std::nullopt};
    };
  };
  // The first list while it may still be handed on as it is. Touched on the
  // UI thread only; a new run of the stream starts from its watch's first
  // update, which sets it.
  auto ready = std::make_shared<std::optional<Models>>();
  // The order of the steps matters. The filter sees each update and keeps `ready` in step with it,
  // the debounce lets the last one of a burst through, the map takes what is still ready, and the
  // last step supplies the list.
  return core::db::WatchedQuery<Update>::ofChanges(database, tables, makeQuery)
      .stream()
      .where([ready](const Update& update) {
        // The predicate also does the bookkeeping, because this is the last step that sees Stale
        // updates and those the debounce will swallow. A First stores its list; anything later
        // discards it.
        if (update.kind == Update::Kind::First) {
          *ready = update.models;
        } else {
          ready->reset();
        }
        // Stale is dropped before the debounce, so it neither starts nor extends a quiet period.
        // Example: First at 0 ms and a write to channels at 20 ms still fire at 50 ms, but with
        // nothing ready, so the list is read anew. A write to posts at 20 ms is Due and moves that
        // to 70 ms.
        return update.kind != Update::Kind::Stale;
      })
      .debounce(PostDao::kListQuietPeriod)
      .map([ready](const Update&) {
        // Moving out of an optional leaves it holding a moved-from value, so it is reset
        // explicitly; otherwise the next update could take an emptied list for a ready one.
        std::optional<Models> models = std::move(*ready);
        ready->reset();
        return models;
      })
      .asyncMap([database, readModels](const std::optional<Models>& models) -> QCoro::Task<Models> {
        // Tests the outer optional only. For watchPost the list type is itself an optional: an
        // empty outer one means "read now", while a filled outer one with an empty inner one is a
        // finished answer, namely that the post is not cached.
        if (models) return postListReady(*models);
        return database->read(readModels);
      });
}

// The tables the assembly of a post reads besides its row and the images.
const QStringList& postModelTables() {
  // A write to one of these tables does not make a list due; it only invalidates a first list not
  // yet handed on. The images table is left out because watchedPostList adds it and judges it by
  // count.
  static const QStringList tables{QStringLiteral("videos"), QStringLiteral("files"), QStringLiteral("attachments"),
                                  QStringLiteral("channels"), QStringLiteral("connections")};
  return tables;
}
}  // namespace

PostDao::PostDao(AppDatabase& database) : DatabaseAccessor(database) {}

const PostsTable& PostDao::posts() const { return attachedDatabase().posts(); }
const PostFeedIndexesTable& PostDao::postFeedIndexes() const { return attachedDatabase().postFeedIndexes(); }
const AttachmentsTable& PostDao::attachments() const { return attachedDatabase().attachments(); }
const FilesTable& PostDao::files() const { return attachedDatabase().files(); }
const VideosTable& PostDao::videos() const { return attachedDatabase().videos(); }
const ImagesTable& PostDao::images() const { return attachedDatabase().images(); }
const PendingPostsTable& PostDao::pendingPosts() const { return attachedDatabase().pendingPosts(); }
const PendingAttachmentsTable& PostDao::pendingAttachments() const { return attachedDatabase().pendingAttachments(); }
const CommentsTable& PostDao::comments() const { return attachedDatabase().comments(); }
const PostDraftCommentsTable& PostDao::postDraftComments() const { return attachedDatabase().postDraftComments(); }
const ViewsTable& PostDao::views() const { return attachedDatabase().views(); }

// --- Posts and feeds ---

QCoro::Task<void> PostDao::upsertPost(PostsTableCompanion post) {
  // Parameters here are taken by value because a coroutine keeps them in its own frame across a
  // suspension; a reference could outlive the caller's argument.
  auto task = insertOrUpdate(std::move(post));
  co_await std::move(task);
}

QCoro::Task<void> PostDao::upsertPosts(QList<PostsTableCompanion> posts) {
  auto task = insertOrUpdateAll(std::move(posts));
  co_await std::move(task);
}

QCoro::Task<void> PostDao::clearFeed(QString feedKey) {
  // The key is moved into the closure, which then owns what it needs however late the transaction
  // runs. The other transactions below are built the same way; after the move the parameter must
  // not be used again.
  auto task = transaction([feedKey = std::move(feedKey)](WriteContext& context) {
    PostStatements::clearFeed(context, feedKey);
  });
  co_await std::move(task);
}

QCoro::Task<void> PostDao::addPostsToFeed(QString feedKey, QStringList postIds) {
  auto task = transaction([feedKey = std::move(feedKey), postIds = std::move(postIds)](WriteContext& context) {
    PostStatements::addPostsToFeed(context, feedKey, postIds);
  });
  co_await std::move(task);
}

QCoro::Task<void> PostDao::deletePostRow(QString postId) {
  auto task = deleteWhere<PostsTableData>(byId(postId));
  co_await std::move(task);
}

QCoro::Task<int> PostDao::countChannelPosts(QString channelId) {
  auto task = engine().read([channelId = std::move(channelId)](SqliteConnection& connection) {
    // The ids are counted in SQL, so no post row is loaded. A channel without cached posts gives
    // 0.
    const QVariant count = connection.selectValue(
        QStringLiteral("SELECT COUNT(\"posts\".\"id\") FROM \"posts\" WHERE \"posts\".\"channel_id\" = ?"), {channelId});
    return count.isNull() ? 0 : count.toInt();
  });
  co_return co_await std::move(task);
}

// --- Post media ---

QCoro::Task<void> PostDao::replacePostAttachments(QString postId, QList<AttachmentsTableCompanion> rows) {
  auto task = transaction([postId = std::move(postId), rows = std::move(rows)](WriteContext& context) {
    PostStatements::replacePostAttachments(context, postId, rows);
  });
  co_await std::move(task);
}

QCoro::Task<void> PostDao::replacePostFiles(QString postId, QList<FilesTableCompanion> rows) {
  auto task = transaction([postId = std::move(postId), rows = std::move(rows)](WriteContext& context) {
    PostStatements::replacePostFiles(context, postId, rows);
  });
  co_await std::move(task);
}

QCoro::Task<void> PostDao::replacePostVideos(QString postId, QList<VideosTableCompanion> rows) {
  auto task = transaction([postId = std::move(postId), rows = std::move(rows)](WriteContext& context) {
    PostStatements::replacePostVideos(context, postId, rows);
  });
  co_await std::move(task);
}

QCoro::Task<void> PostDao::replacePostImages(QString postId, QList<ImagesTableCompanion> rows) {
  auto task = transaction([postId = std::move(postId), rows = std::move(rows)](WriteContext& context) {
    PostStatements::replacePostImages(context, postId, rows);
  });
  co_await std::move(task);
}

QCoro::Task<void> PostDao::savePostMedia(PostModel post) {
  // The whole model moves into the closure, so all four media lists written come from the same
  // post value.
  auto task =
      transaction([post = std::move(post)](WriteContext& context) { PostStatements::savePostMedia(context, post); });
  co_await std::move(task);
}

QCoro::Task<QList<AttachmentsTableData>> PostDao::getPostAttachments(QString postId) {
  auto task = get<AttachmentsTableData>(byPostId(postId));
  co_return co_await std::move(task);
}

QCoro::Task<QList<FilesTableData>> PostDao::getPostFiles(QString postId) {
  auto task = get<FilesTableData>(byPostId(postId));
  co_return co_await std::move(task);
}

QCoro::Task<QList<VideosTableData>> PostDao::getPostVideos(QString postId) {
  auto task = get<VideosTableData>(byPostId(postId));
  co_return co_await std::move(task);
}

QCoro::Task<QList<ImagesTableData>> PostDao::getPostImages(QString postId) {
  auto task = get<ImagesTableData>(byPostId(postId));
  co_return co_await std::move(task);
}

// --- Pending posts ---

QCoro::Task<void> PostDao::upsertPendingPostRow(PendingPostsTableCompanion row) {
  auto task = insertOrUpdate(std::move(row));
  co_await std::move(task);
}

QCoro::Task<void> PostDao::insertPendingPost(PendingPostsTableCompanion row, QList<PendingAttachmentModel> pickedFiles,
                                             QList<AttachmentModel> keptAttachments) {
  auto task = transaction([row = std::move(row), pickedFiles = std::move(pickedFiles),
                           keptAttachments = std::move(keptAttachments)](WriteContext& context) {
    PostStatements::insertPendingPost(context, row, pickedFiles, keptAttachments);
  });
  co_await std::move(task);
}

QCoro::Task<std::optional<PendingPostsTableData>> PostDao::getPendingPost(qint64 id) {
  // Built here and not with byId, because a pending post's id is an integer and byId compares with
  // text.
  auto task = getSingle<PendingPostsTableData>(SqlCondition::equals(QStringLiteral("id"), id));
  co_return co_await std::move(task);
}

QCoro::Task<QList<PendingAttachmentsTableData>> PostDao::getPendingAttachments(qint64 pendingPostId) {
  auto task =
      get<PendingAttachmentsTableData>(SqlCondition::equals(QStringLiteral("pending_post_id"), pendingPostId));
  co_return co_await std::move(task);
}

QCoro::Task<void> PostDao::deleteAllPendingPosts() {
  auto task = deleteWhere<PendingPostsTableData>({});
  co_await std::move(task);
}

QCoro::Task<void> PostDao::recordPendingUpload(qint64 pendingPostId, int order, QString path, QString attachmentId,
                                               std::optional<QString> uploadUrl, bool uploaded) {
  // COALESCE keeps the stored address when none is passed: with "u1" stored, a call without
  // uploadUrl binds NULL and leaves "u1", while a call with "u2" replaces it. The attachment id
  // and the uploaded flag are overwritten on every call. The values below must stay in the order
  // ?1 to ?6, and "order" is quoted because it is an SQL keyword. If no row matches, for example
  // because the pending post is gone, nothing changes and no row is created. The table is named
  // explicitly so that watchLatestPendingPostModel reads the attachments again.
  auto task = customUpdate(
      QStringLiteral("UPDATE pending_attachments SET attachment_id = ?1, upload_url = COALESCE(?2, upload_url), "
                     "is_uploaded = ?3 WHERE pending_post_id = ?4 AND \"order\" = ?5 AND path = ?6"),
      {attachmentId, uploadUrl ? QVariant(*uploadUrl) : QVariant(), qint64(uploaded ? 1 : 0), pendingPostId,
       qint64(order), path},
      {TableUpdate{QStringLiteral("pending_attachments"), UpdateKind::Update}});
  co_await std::move(task);
}

// --- Comments and comment drafts ---

QCoro::Task<void> PostDao::upsertCommentRow(CommentsTableCompanion row) {
  auto task = insertOrUpdate(std::move(row));
  co_await std::move(task);
}

QCoro::Task<void> PostDao::upsertComments(QList<CommentsTableCompanion> rows) {
  auto task = insertOrUpdateAll(std::move(rows));
  co_await std::move(task);
}

QCoro::Task<void> PostDao::deleteComment(QString commentId) {
  auto task = deleteWhere<CommentsTableData>(byId(commentId));
  co_await std::move(task);
}

QCoro::Task<void> PostDao::incrementCommentCount(QString postId) {
  // The sum is computed inside the database, so two calls in a row cannot overwrite each other: a
  // count of 4 becomes 6, whereas reading first and writing back could store 5 twice.
  auto task = customUpdate(QStringLiteral("UPDATE posts SET comment_count = comment_count + ?1 WHERE id = ?2"),
                           {qint64(1), postId}, {TableUpdate{QStringLiteral("posts"), UpdateKind::Update}});
  co_await std::move(task);
}

QCoro::Task<void> PostDao::saveDraftComment(QString postId, QString text) {
  if (text.isEmpty()) {
    auto task = deleteWhere<PostDraftCommentsTableData>(byId(postId));
    co_await std::move(task);
  } else {
    // A draft's id is the id of its post, so a post has at most one draft and saving again
    // replaces the text.
    auto task = insertOrUpdate(PostDraftCommentsTableCompanion{.id = postId, .comment = text});
    co_await std::move(task);
  }
}

QCoro::Task<std::optional<PostDraftCommentsTableData>> PostDao::getDraftComment(QString postId) {
  auto task = getSingle<PostDraftCommentsTableData>(byId(postId));
  co_return co_await std::move(task);
}

QCoro::Task<void> PostDao::deleteDraftComment(QString postId) {
  auto task = deleteWhere<PostDraftCommentsTableData>(byId(postId));
  co_await std::move(task);
}

// --- Reactions, pins and viewed flags ---

QCoro::Task<void> PostDao::updatePostPraiseState(QString postId, int count, bool praised) {
  // Only the two columns named here are set, and the count is stored as given, not added to the
  // old one. As an update it changes nothing for a post that is not cached, where an upsert would
  // create a row. The prayer and like versions follow the same pattern.
  auto task = update(PostsTableCompanion{.praiseCount = qint64(count), .isPraised = praised}, byId(postId));
  co_await std::move(task);
}

QCoro::Task<void> PostDao::updatePostPrayerState(QString postId, int count, bool prayed) {
  auto task = update(PostsTableCompanion{.prayerCount = qint64(count), .isPrayed = prayed}, byId(postId));
  co_await std::move(task);
}

QCoro::Task<void> PostDao::updatePostLikeState(QString postId, int count, bool liked) {
  auto task = update(PostsTableCompanion{.likeCount = qint64(count), .isLiked = liked}, byId(postId));
  co_await std::move(task);
}

QCoro::Task<void> PostDao::setPinnedAt(QString postId, std::optional<QDateTime> pinnedAt) {
  // pinned_at is both the flag and the sort key: a post without a value counts as unpinned, and
  // the time orders the pinned ones among themselves.
  auto task = update(PostsTableCompanion{.pinnedAt = pinnedAt}, byId(postId));
  co_await std::move(task);
}

QCoro::Task<void> PostDao::clearPostPinnedAt(QString postId) {
  auto task = setPinnedAt(std::move(postId), std::nullopt);
  co_await std::move(task);
}

QCoro::Task<void> PostDao::setPostPinnedAtNow(QString postId) {
  // Takes the time from the shared clock object, so a fresh pin normally sorts ahead of the
  // earlier ones.
  auto task = setPinnedAt(std::move(postId), core::clock().now());
  co_await std::move(task);
}

QCoro::Task<void> PostDao::markPostViewedRow(QString postId) {
  auto task = update(PostsTableCompanion{.isViewed = true}, byId(postId));
  co_await std::move(task);
}

QCoro::Task<void> PostDao::markPostRowsViewed(QStringList postIds) {
  // Returns before building the condition, since an empty id list has no row to mark.
  if (postIds.isEmpty()) co_return;
  auto task = update(PostsTableCompanion{.isViewed = true}, SqlCondition::in(QStringLiteral("id"), postIds));
  co_await std::move(task);
}

// --- Views queue ---

QCoro::Task<void> PostDao::insertViewRow(ViewsTableCompanion row) {
  auto task = insertOrUpdate(std::move(row));
  co_await std::move(task);
}

QCoro::Task<void> PostDao::insertViewRows(QList<ViewsTableCompanion> rows) {
  if (rows.isEmpty()) co_return;
  auto task = insertOrUpdateAll(std::move(rows));
  co_await std::move(task);
}

// --- Watched rows ---

namespace {
// The feed query, its one parameter the feed key.
const QString& feedPostsSql() {
  // Selects the columns of posts alone, so that the joined index columns do not get into the row.
  // The inner join leaves out index entries whose post is not cached. SQLite treats NULL as the
  // smallest value, so descending order puts unpinned posts last: with A pinned at 10:00, B pinned
  // at 12:00 and C unpinned, the result is B, A, C. The id at the end gives posts with equal times
  // a fixed order.
  static const QString sql = QStringLiteral(
      "SELECT \"posts\".* FROM \"posts\" INNER JOIN \"post_feed_indexes\" "
      "ON \"post_feed_indexes\".\"post_id\" = \"posts\".\"id\" "
      "WHERE \"post_feed_indexes\".\"feed_key\" = ? "
      "ORDER BY \"posts\".\"pinned_at\" DESC, \"posts\".\"created_at\" DESC, \"posts\".\"id\" DESC");
  return sql;
}

// The channel query: the posts of the channel, pinned first, then newest.
SqlCondition ofChannel(const QString& channelId) {
  // Shared by selectChannelPosts and watchChannelPostModels, as is the order below, so that rows
  // and models of a channel cannot drift apart.
  return SqlCondition::equals(QStringLiteral("channel_id"), channelId);
}
const QList<OrderingTerm>& channelPostsOrder() {
  // The flag true means descending. Unpinned posts have a NULL pinned_at and therefore follow the
  // pinned ones, as in the feed query.
  static const QList<OrderingTerm> order{OrderingTerm{QStringLiteral("pinned_at"), true},
                                         OrderingTerm{QStringLiteral("created_at"), true}};
  return order;
}
}  // namespace

QList<PostsTableData> PostDao::selectFeedPosts(SqliteConnection& connection, const QString& feedKey) {
  return TableStatements::selectRows<PostsTableData>(connection, feedPostsSql(), {feedKey});
}

QList<PostModel> PostDao::selectFeedPostModels(SqliteConnection& connection, const QString& feedKey) {
  return PostAssembly::postsOf(connection, feedPostsSql(), {feedKey});
}

core::Stream<QList<PostsTableData>> PostDao::watchFeedPosts(const QString& feedKey) const {
  // Both tables are watched because adding a post to a feed, or clearing the feed, changes the
  // result without a write to posts. The key is captured by value, since the reader outlives this
  // call.
  return watchQuery<QList<PostsTableData>>(
      {QStringLiteral("posts"), QStringLiteral("post_feed_indexes")},
      [feedKey](SqliteConnection& connection) { return selectFeedPosts(connection, feedKey); });
}

QList<PostsTableData> PostDao::selectChannelPosts(SqliteConnection& connection, const QString& channelId) {
  return TableStatements::select<PostsTableData>(connection, ofChannel(channelId), channelPostsOrder());
}

core::Stream<QList<PostsTableData>> PostDao::watchChannelPosts(const QString& channelId) const {
  return watchQuery<QList<PostsTableData>>(
      {QStringLiteral("posts")},
      [channelId](SqliteConnection& connection) { return selectChannelPosts(connection, channelId); });
}

core::Stream<std::optional<PostsTableData>> PostDao::watchPostRow(const QString& postId) const {
  return watchSingle<PostsTableData>(byId(postId));
}

core::Stream<int> PostDao::watchImageCount() const {
  // A write to images can leave their number as it was, for instance when one image replaces
  // another; distinct then holds back the repeated value.
  return watchQuery<int>({QStringLiteral("images")},
                         [](SqliteConnection& connection) { return int(imageCountIn(connection)); })
      .distinct();
}

core::Stream<std::optional<PendingPostsTableData>> PostDao::watchLatestPendingPost() const {
  // Descending by id, so the row with the highest id is taken as the latest.
  return watchSingle<PendingPostsTableData>({}, {OrderingTerm{QStringLiteral("id"), true}});
}

QList<CommentsTableData> PostDao::selectPostComments(SqliteConnection& connection, const QString& postId) {
  // The flag false means ascending. NULL sorts lowest in SQLite, which is why comments without a
  // creation time lead the list.
  return TableStatements::select<CommentsTableData>(connection, byPostId(postId),
                                                    {OrderingTerm{QStringLiteral("created_at"), false}});
}

core::Stream<QList<CommentsTableData>> PostDao::watchPostComments(const QString& postId) const {
  return watchQuery<QList<CommentsTableData>>(
      {QStringLiteral("comments")},
      [postId](SqliteConnection& connection) { return selectPostComments(connection, postId); });
}

// --- Rows to models ---

QCoro::Task<QList<PostModel>> PostDao::mapPostRowsToModels(QList<PostsTableData> rows) {
  // The row fields are taken as passed in, but media, channel and owner are read now, so a row
  // fetched earlier is combined with the present state of the other tables.
  auto task = engine().read(
      [rows = std::move(rows)](SqliteConnection& connection) { return PostAssembly::posts(connection, rows); });
  co_return co_await std::move(task);
}

core::Stream<QList<PostModel>> PostDao::watchFeedPostModels(const QString& feedKey) const {
  // The shared engine is captured by the stream's closures, which keeps the database object alive
  // for as long as the stream may still read from it.
  return watchedPostList<QList<PostModel>>(
      sharedEngine(), {QStringLiteral("posts"), QStringLiteral("post_feed_indexes")}, postModelTables(),
      [feedKey](SqliteConnection& connection) { return selectFeedPostModels(connection, feedKey); });
}

core::Stream<QList<PostModel>> PostDao::watchChannelPostModels(const QString& channelId) const {
  // The channel query as TableStatements::select writes it.
  const SqlCondition where = ofChannel(channelId);
  // PostAssembly::postsOf takes SQL text and parameters, not a condition, so the statement is put
  // together here from the same filter and order as the row query. The parameters come from the
  // same condition as the text, so placeholders and values match; both are copied into the reader.
  const QString sql = QStringLiteral("SELECT * FROM \"posts\" WHERE ") + where.sql() + QStringLiteral(" ORDER BY ") +
                      OrderingTerm::clause(channelPostsOrder());
  return watchedPostList<QList<PostModel>>(
      sharedEngine(), {QStringLiteral("posts")}, postModelTables(),
      [sql, params = where.params()](SqliteConnection& connection) {
        return PostAssembly::postsOf(connection, sql, params);
      });
}

core::Stream<std::optional<PostModel>> PostDao::watchPost(const QString& postId) const {
  // Watching is per table, so a write to any post makes this one due as well and it is read again
  // after the quiet period.
  return watchedPostList<std::optional<PostModel>>(
      sharedEngine(), {QStringLiteral("posts")}, postModelTables(),
      [postId](SqliteConnection& connection) -> std::optional<PostModel> {
        std::optional<PostsTableData> row = TableStatements::selectOne<PostsTableData>(connection, byId(postId));
        // A missing post is a proper result and is handed on as an empty optional, so a listener
        // also learns that the post was deleted.
        if (!row) return std::nullopt;
        // The assembly yields one model for each row, so a list of one row makes first() valid.
        return PostAssembly::posts(connection, {std::move(*row)}).first();
      });
}

core::Stream<QList<CommentModel>> PostDao::watchPostCommentModels(const QString& postId) const {
  // No model tables are given, yet images are still watched, because watchedPostList adds them;
  // comments are thus redrawn when the number of cached images changes.
  return watchedPostList<QList<CommentModel>>(
      sharedEngine(), {QStringLiteral("comments")}, {}, [postId](SqliteConnection& connection) {
        return PostAssembly::comments(connection, selectPostComments(connection, postId));
      });
}

core::Stream<std::optional<PendingPostModel>> PostDao::watchLatestPendingPostModel() const {
  // The post and its attachment rows are read together, and a write to
  // either table reads them again.
  return watchQuery<std::optional<PendingPostModel>>(
      {QStringLiteral("pending_posts"), QStringLiteral("pending_attachments")},
      [](SqliteConnection& connection) -> std::optional<PendingPostModel> {
        // Reads the same row as watchLatestPendingPost, but within this run, so the attachments
        // fetched next belong to exactly this post.
        const std::optional<PendingPostsTableData> row =
            TableStatements::selectOne<PendingPostsTableData>(connection, {}, {OrderingTerm{QStringLiteral("id"), true}});
        // Without a pending post the stream emits an empty optional and the attachments are not
        // queried.
        if (!row) return std::nullopt;
        const QList<PendingAttachmentsTableData> attachments = TableStatements::select<PendingAttachmentsTableData>(
            connection, SqlCondition::equals(QStringLiteral("pending_post_id"), row->id));
        return pendingPostModelFromRows(*row, attachments);
      });
}

}  // namespace quorvel
