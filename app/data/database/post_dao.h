#pragma once

#include "data/database/database_accessor.h"
#include "data/database/tables/app_tables.h"

namespace quorvel {

// The statements of posts, their media, feed indexes, pending posts, comments, drafts and views.
class PostDao : public DatabaseAccessor {
 public:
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
};

}  // namespace quorvel
