#include "data/database/post_dao.h"

#include "data/database/app_database.h"

namespace quorvel {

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

}  // namespace quorvel
