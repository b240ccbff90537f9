#pragma once

#include "data/database/tables/app_tables.h"
#include "data/models/comment_model.h"

namespace quorvel {

// A cached comment as a model: a NULL body reads as ""; the owner exists only
// with an owner id (a NULL name reads as "" there, while the comment's own
// ownerFullName stays as stored); the mentions are parsed from mentions_json
// (NULL or "" gives none). A mentions_json that is not a JSON array of
// objects, or a mention without an id, fails with core::JsonError.
CommentModel commentModelFromRow(const CommentsTableData& row);

// Every column from the model, post_id only when the model has a post id;
// mentions_json holds the mentions as objects with "id", "full_name" and
// "country", NULL without mentions.
CommentsTableCompanion toCommentsCompanion(const CommentModel& comment);

}  // namespace quorvel
