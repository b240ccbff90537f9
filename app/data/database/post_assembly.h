#pragma once

#include "core/db/sqlite_connection.h"
#include "data/database/tables/app_tables.h"
#include "data/models/comment_model.h"
#include "data/models/post_model.h"

#include <QList>

namespace quorvel {

// Turns cached rows into complete models on the database worker. A list of
// any length costs a fixed number of statements: the media, owners, channels
// and pictures of all rows are each read with one IN (...) query and joined
// here, keeping each post's media in storage order. The result equals what a
// row-by-row assembly gives: a post whose owner, channel or media rows are
// missing still comes out, without them.
class PostAssembly {
 public:
  static QList<PostModel> posts(core::db::SqliteConnection& connection, QList<PostsTableData> rows);
  // The same for the posts rows a query selects ("SELECT posts.* ..."), each
  // read straight into its model as the statement steps.
  static QList<PostModel> postsOf(core::db::SqliteConnection& connection, const QString& sql,
                                  const QVariantList& params);

  // Each row converted by commentModelFromRow (which may fail on stored
  // mentions); owners with a cached profile picture get it.
  static QList<CommentModel> comments(core::db::SqliteConnection& connection, const QList<CommentsTableData>& rows);
};

}  // namespace quorvel
