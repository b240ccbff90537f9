/*
 * Writes reactions into the cached post rows and reads a kind's count and flag from a post model.
 * Each reaction kind owns one pair of columns, and the methods select that pair with a switch over
 * the kind. setReaction changes one pair, while storeReactedPost writes a whole server answer but
 * can spare the pairs of other kinds.
 */
#include "data/services/post_reactions_local_repository.h"

#include "data/database/drift_database_provider.h"
#include "data/database/post_conversions.h"
#include "data/database/post_dao.h"

namespace quorvel {

const core::Provider<std::shared_ptr<PostReactionsLocalRepository>> postReactionsLocalRepositoryProvider(
    QStringLiteral("postReactionsLocalRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<PostReactionsLocalRepository>(ref.watch(postDaoProvider)); });

int PostReactionsLocalRepository::countOf(const PostModel& post, ReactionKind kind) {
  switch (kind) {
    case ReactionKind::praise:
      return post.praiseCount();
    case ReactionKind::prayer:
      return post.prayerCount();
    case ReactionKind::like:
      return post.likeCount();
  }
  // Reached only by a value outside the three kinds. Without a default case, compilers can warn
  // when a new kind is not handled.
  return 0;
}

bool PostReactionsLocalRepository::givenOf(const PostModel& post, ReactionKind kind) {
  switch (kind) {
    case ReactionKind::praise:
      return post.isPraised();
    case ReactionKind::prayer:
      return post.isPrayed();
    case ReactionKind::like:
      return post.isLiked();
  }
  return false;
}

// Passes the count on as given, adding nothing itself, so the caller supplies the new total. The
// count and flag of a kind go into one DAO call.
QCoro::Task<void> PostReactionsLocalRepository::setReaction(ReactionKind kind, QString postId, int count,
                                                            bool given) {
  std::shared_ptr<PostDao> dao = dao_;
  switch (kind) {
    case ReactionKind::praise: {
      auto task = dao->updatePostPraiseState(std::move(postId), count, given);
      co_await std::move(task);
      break;
    }
    case ReactionKind::prayer: {
      auto task = dao->updatePostPrayerState(std::move(postId), count, given);
      co_await std::move(task);
      break;
    }
    case ReactionKind::like: {
      auto task = dao->updatePostLikeState(std::move(postId), count, given);
      co_await std::move(task);
      break;
    }
  }
}

QCoro::Task<void> PostReactionsLocalRepository::storeReactedPost(PostModel post, QList<ReactionKind> leaveOut) {
  std::shared_ptr<PostDao> dao = dao_;
  PostsTableCompanion row = toPostsCompanion(post);
  // If a praise is answered while a like is under way, leaving out the like empties likeCount and
  // isLiked, so the answer's older like values do not overwrite the row. Both fields of a pair are
  // emptied together, or count and flag could disagree.
  for (ReactionKind kind : leaveOut) {
    switch (kind) {
      case ReactionKind::praise:
        row.praiseCount = {};
        row.isPraised = {};
        break;
      case ReactionKind::prayer:
        row.prayerCount = {};
        row.isPrayed = {};
        break;
      case ReactionKind::like:
        row.likeCount = {};
        row.isLiked = {};
        break;
    }
  }
  auto task = dao->upsertPost(std::move(row));
  co_await std::move(task);
}

}  // namespace quorvel
