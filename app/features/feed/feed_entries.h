#pragma once

#include "data/models/post_model.h"

#include <QList>

namespace quorvel {

// One item of the All tab: a single post, or a group of three or more posts
// of one owner in one channel shown as a carousel, in feed order.
struct FeedEntry {
  QList<PostModel> posts;
  bool isGroup() const { return posts.size() >= 3; }
};

// Folds runs of consecutive posts with the same owner and the same channel
// (two absent ids count as equal) into groups when a run has three or more
// posts; shorter runs stay single posts. A pinned post is always single and
// ends the run before it.
QList<FeedEntry> groupConsecutivePosts(const QList<PostModel>& posts);

}  // namespace quorvel
