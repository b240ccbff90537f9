/*
 * Folds a feed-ordered list of posts into entries in one pass. Neighbours with equal owner and
 * channel gather in a run, which is flushed when the match breaks, a pinned post arrives or the
 * list ends.
 */
#include "features/feed/feed_entries.h"

namespace quorvel {

namespace {

std::optional<QString> ownerIdOf(const PostModel& post) {
  return post.owner() ? std::optional<QString>(post.owner()->id()) : std::nullopt;
}
std::optional<QString> channelIdOf(const PostModel& post) {
  return post.channel() ? std::optional<QString>(post.channel()->id()) : std::nullopt;
}

// Leaves the run empty, so flushing an empty run, as for an empty list, adds nothing.
void flush(QList<PostModel>& run, QList<FeedEntry>& entries) {
  if (run.size() >= 3) {
    entries.append(FeedEntry{.posts = run});
  } else {
    for (const PostModel& post : run) entries.append(FeedEntry{.posts = {post}});
  }
  run.clear();
}

}  // namespace

QList<FeedEntry> groupConsecutivePosts(const QList<PostModel>& posts) {
  QList<FeedEntry> entries;
  QList<PostModel> run;
  for (const PostModel& post : posts) {
    if (post.pinnedAt()) {
      flush(run, entries);
      entries.append(FeedEntry{.posts = {post}});
      continue;
    }
    // Comparing with the first post is enough, since every member of the run already matched it.
    if (!run.isEmpty() &&
        (ownerIdOf(run.first()) != ownerIdOf(post) || channelIdOf(run.first()) != channelIdOf(post))) {
      flush(run, entries);
    }
    run.append(post);
  }
  flush(run, entries);
  return entries;
}

}  // namespace quorvel
