/*
 * Writes a reaction to the cached row first, then asks the server and stores the post it answers
 * with; on a failure, values are written back. react() carries this whole path, and toggle() only
 * picks its direction. The flights record which kinds are under way on a post, so a begin() needs
 * an end() with the same post and kind. When end() reports an overlap, the post is fetched and
 * stored once more. The three fetch methods go straight to the remote repository and touch neither
 * the cache nor the flights.
 */
#include "data/services/post_reactions_service.h"

#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "data/api/response_body.h"

#include <exception>

namespace quorvel {

namespace {

// Kept alive apart from the service: a rebuilt service must still see the reactions its
// predecessor started.
const core::Provider<std::shared_ptr<ReactionFlights>> reactionFlightsProvider(
    QStringLiteral("reactionFlightsProvider"), [](const core::Ref&) { return std::make_shared<ReactionFlights>(); },
    {.keepAlive = true});

// Both pointers refer to string literals, so the struct can be returned by value without owning
// anything.
struct AddedEvent {
  const char* name;
  const char* description;
};

AddedEvent addedEvent(ReactionKind kind) {
  switch (kind) {
    case ReactionKind::praise:
      return {"POST_REACTION_PRAISE", "reacted to a post with praise"};
    case ReactionKind::prayer:
      return {"POST_REACTION_PRAYER", "reacted to a post with prayer"};
    case ReactionKind::like:
      return {"POST_LIKE", "liked a post"};
  }
  // Reached only by a value outside the enumerators. As the switch has no default label, compilers
  // can warn when a new kind lacks its case.
  return {"POST_LIKE", "liked a post"};
}

}  // namespace

const core::Provider<std::shared_ptr<PostReactionsService>> postReactionsServiceProvider(
    QStringLiteral("postReactionsServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<PostReactionsService>(
          ref.watch(postReactionsRemoteRepositoryProvider), ref.watch(postReactionsLocalRepositoryProvider),
          ref.watch(analyticsServiceProvider), ref.read(reactionFlightsProvider));
    });

// The first reaction on a post creates its entry. The overlap mark stays once set: with praise
// begun and then like, ending praise returns false and ending like returns true. A second reaction
// of the same kind counts as an overlap too.
void ReactionFlights::begin(const QString& postId, ReactionKind kind) {
  Post& post = posts_[postId];
  if (!post.underWay.isEmpty()) post.overlapped = true;
  post.underWay.append(kind);
}

// Lists each other kind once. An unknown post gives an empty list, since value() returns a default
// entry without inserting one.
QList<ReactionKind> ReactionFlights::othersUnderWay(const QString& postId, ReactionKind kind) const {
  QList<ReactionKind> others;
  for (ReactionKind k : posts_.value(postId).underWay) {
    if (k != kind && !others.contains(k)) others.append(k);
  }
  return others;
}

bool ReactionFlights::end(const QString& postId, ReactionKind kind) {
  auto it = posts_.find(postId);
  if (it == posts_.end()) return false;
  // Takes out one occurrence only, so two likes under way on the same post need two calls of
  // end().
  it->underWay.removeOne(kind);
  if (!it->underWay.isEmpty()) return false;
  // Copied before the erase, which destroys the entry the iterator points to.
  const bool overlapped = it->overlapped;
  posts_.erase(it);
  return overlapped;
}

PostReactionsService::PostReactionsService(std::shared_ptr<PostReactionsRemoteRepository> remote,
                                           std::shared_ptr<PostReactionsLocalRepository> local,
                                           std::shared_ptr<AnalyticsService> analytics,
                                           std::shared_ptr<ReactionFlights> flights)
    : remote_(std::move(remote)), local_(std::move(local)), analytics_(std::move(analytics)),
      flights_(std::move(flights)) {}

QCoro::Task<PostModel> PostReactionsService::toggle(ReactionKind kind, PostModel post) {
  // Must be worked out before the post is moved into react().
  const bool add = !PostReactionsLocalRepository::givenOf(post, kind);
  return react(kind, add, std::move(post));
}

QCoro::Task<PostModel> PostReactionsService::react(ReactionKind kind, bool add, PostModel post) {
  // Everything used after an await is held here: the service may be rebuilt meanwhile.
  std::shared_ptr<PostReactionsRemoteRepository> remote = remote_;
  std::shared_ptr<PostReactionsLocalRepository> local = local_;
  std::shared_ptr<ReactionFlights> flights = flights_;
  const QString postId = post.id();

  if (add) {
    const AddedEvent event = addedEvent(kind);
    // Not awaited, so logging neither delays the reaction nor fails it. The event is sent before
    // the server has answered, and only for adding.
    core::unawaited(analytics_->logEvent(QLatin1String(event.name), QLatin1String(event.description),
                                         QJsonObject{{QStringLiteral("post_id"), postId}}),
                    QStringLiteral("Analytics "));
  }
  // Taken from the given post, not from the cached row. With a count of 4, adding writes 5 at
  // once, and a failed request puts 4 back.
  const int count = PostReactionsLocalRepository::countOf(post, kind);
  const bool given = PostReactionsLocalRepository::givenOf(post, kind);
  flights->begin(postId, kind);

  PostModel current = post;
  bool accepted = false;
  // A handler cannot contain co_await, so the exception is kept and the restoring write happens
  // after the try block.
  std::exception_ptr failure;
  try {
    auto optimistic = local->setReaction(kind, postId, add ? count + 1 : count - 1, add);
    co_await std::move(optimistic);
    auto request = add ? remote->add(kind, postId) : remote->remove(kind, postId);
    const QJsonObject body = co_await std::move(request);
    current = PostModel::fromJson(dataObject(body, "reaction"));
    // Set between reading the answer and storing it: an answer that cannot be read restores the
    // old values, while a failed store must not undo what the server accepted.
    accepted = true;
    // The other kinds are asked for after the answer has come, so reactions begun during the
    // request are included.
    auto store = local->storeReactedPost(current, flights->othersUnderWay(postId, kind));
    co_await std::move(store);
  } catch (...) {
    failure = std::current_exception();
  }

  std::exception_ptr restoreFailure;
  if (failure) {
    try {
      // Before the server accepted: the old values back. After: the server's
      // values of this kind, which the row may not hold yet.
      auto restore = accepted ? local->setReaction(kind, postId, PostReactionsLocalRepository::countOf(current, kind),
                                                   PostReactionsLocalRepository::givenOf(current, kind))
                              : local->setReaction(kind, postId, count, given);
      co_await std::move(restore);
    } catch (...) {
      // Held back rather than thrown here, because end() below must still run; otherwise this kind
      // would stay listed as under way on the post.
      restoreFailure = std::current_exception();
    }
  }

  if (flights->end(postId, kind)) {
    // Reactions on this post overlapped: each answer may have missed the
    // other's change, so the post is read once more as the server has it.
    try {
      auto request = remote->fetchPost(postId);
      const QJsonObject body = co_await std::move(request);
      const PostModel latest = PostModel::fromJson(dataObject(body, "GET /api/posts/{id}"));
      auto store = local->storeReactedPost(latest);
      co_await std::move(store);
      // A reaction that was not accepted still completes with the given post, even though the
      // cache now holds the newer one.
      if (accepted) current = latest;
    } catch (...) {
      // Only logged: the reaction itself is already settled, and the row keeps what the steps
      // above wrote.
      core::debugPrint(QStringLiteral("Reactions: reading the post again failed: ") +
                       core::errorText(std::current_exception()));
    }
  }
  if (restoreFailure) std::rethrow_exception(restoreFailure);
  co_return current;
}

QCoro::Task<QList<ProfileModel>> PostReactionsService::fetchLikes(PostModel post) {
  // The local copy keeps the repository alive while the request is awaited, even if the service
  // goes away.
  std::shared_ptr<PostReactionsRemoteRepository> remote = remote_;
  auto task = remote->fetchReactors(ReactionKind::like, post.id());
  co_return co_await std::move(task);
}

QCoro::Task<QList<ProfileModel>> PostReactionsService::fetchPraises(PostModel post) {
  std::shared_ptr<PostReactionsRemoteRepository> remote = remote_;
  auto task = remote->fetchReactors(ReactionKind::praise, post.id());
  co_return co_await std::move(task);
}

QCoro::Task<QList<ProfileModel>> PostReactionsService::fetchPrayers(PostModel post) {
  std::shared_ptr<PostReactionsRemoteRepository> remote = remote_;
  auto task = remote->fetchReactors(ReactionKind::prayer, post.id());
  co_return co_await std::move(task);
}

}  // namespace quorvel
