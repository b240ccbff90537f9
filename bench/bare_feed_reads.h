#pragma once

// The reads of the watched "all" feed, as bare SQL: the rows, then the
// media, owners with pictures and channels with pictures of all of them.
// The bare counterpart of the benchmarks that read the feed into models.
inline const char* const kBareFeedReads[] = {
    "SELECT posts.* FROM posts INNER JOIN post_feed_indexes ON post_feed_indexes.post_id = posts.id "
    "WHERE post_feed_indexes.feed_key = 'all' ORDER BY posts.pinned_at DESC, posts.created_at DESC, posts.id DESC",
    "SELECT images.* FROM images INNER JOIN post_feed_indexes ON post_feed_indexes.post_id = images.post_id "
    "WHERE post_feed_indexes.feed_key = 'all'",
    "SELECT videos.* FROM videos INNER JOIN post_feed_indexes ON post_feed_indexes.post_id = videos.post_id "
    "WHERE post_feed_indexes.feed_key = 'all'",
    "SELECT files.* FROM files INNER JOIN post_feed_indexes ON post_feed_indexes.post_id = files.post_id "
    "WHERE post_feed_indexes.feed_key = 'all'",
    "SELECT attachments.* FROM attachments INNER JOIN post_feed_indexes "
    "ON post_feed_indexes.post_id = attachments.post_id WHERE post_feed_indexes.feed_key = 'all'",
    "SELECT connections.*, images.* FROM connections LEFT JOIN images ON images.id = connections.profile_picture_id "
    "WHERE connections.id IN (SELECT owner_id FROM posts INNER JOIN post_feed_indexes "
    "ON post_feed_indexes.post_id = posts.id WHERE post_feed_indexes.feed_key = 'all')",
    "SELECT channels.*, avatar.*, cover.* FROM channels LEFT JOIN images AS avatar ON avatar.id = "
    "channels.avatar_image_id LEFT JOIN images AS cover ON cover.id = channels.cover_image_id WHERE channels.id IN "
    "(SELECT channel_id FROM posts INNER JOIN post_feed_indexes ON post_feed_indexes.post_id = posts.id "
    "WHERE post_feed_indexes.feed_key = 'all')"};

