/*
 * Serves a post's reactions page: one state logs which tab is shown, the other fills a tab's list.
 * The list learns its kind and post from the route arguments on attaching, then loadMore and retry
 * start load, which runs one request and writes the result back. loading_ is set before a request
 * and cleared when it ends, so one request runs at a time and pages are appended in order. A
 * failure sets failed_, which stops loadMore until retry clears it.
 */
#include "features/post/post_reactions_state.h"

#include "core/async/unawaited.h"
#include "data/services/post_reactions_service.h"
#include "data/services/post_view_remote_repository.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/post_reaction_like_route_args.h"
#include "env/navigation/args/post_reaction_praise_route_args.h"
#include "env/navigation/args/post_reaction_prayer_route_args.h"
#include "env/navigation/args/post_reaction_route_args.h"
#include "env/navigation/args/post_reaction_view_route_args.h"

#include <QJsonObject>

namespace quorvel {

void PostReactionsPageState::tabShown(int index) {
  const auto* args = this->args<PostReactionRouteArgs>();
  if (!args) return;
  const PostModel& post = args->post().get();
  struct Tab {
    const char* event;
    const char* description;
    int count;
  };
  // The rows stand in tab order, the same 0 to 3 that initialTab yields. The views row carries a
  // fixed 0 instead of a count from the post.
  const Tab tabs[] = {
      {"POST_REACTIONS_VIEW_LIKES", "viewed the post reactions likes tab", post.likeCount()},
      {"POST_REACTIONS_VIEW_PRAYER", "viewed the post reactions prayer tab", post.prayerCount()},
      {"POST_REACTIONS_VIEW_PRAISE", "viewed the post reactions praise tab", post.praiseCount()},
      {"POST_REACTIONS_VIEW_VIEWS", "viewed the post reactions views tab", 0},
  };
  if (index < 0 || index > 3) return;
  const Tab& tab = tabs[index];
  logEvent(QString::fromLatin1(tab.event), QString::fromLatin1(tab.description),
           {{QStringLiteral("post_id"), post.id()}, {QStringLiteral("count"), QString::number(tab.count)}});
}

int PostReactionsPageState::initialTab() const {
  const auto* args = this->args<PostReactionRouteArgs>();
  // A value out of range lands on the nearest tab: 7 becomes 3 and -1 becomes 0.
  return args ? std::clamp(args->initialTab(), 0, 3) : 0;
}

QVariantMap ReactionListState::personRow(const ProfileModel& person) {
  const std::optional<ProfileLocation> location = person.location();
  return {{QStringLiteral("id"), person.id()},
          {QStringLiteral("fullName"), person.fullName()},
          {QStringLiteral("pictureId"), person.profilePicture() ? person.profilePicture()->id() : QString()},
          {QStringLiteral("country"), location ? location->country() : QString()}};
}

void ReactionListState::onAttached() {
  PostViewsState::onAttached();
  if (const auto* a = args<PostReactionLikeRouteArgs>()) {
    kind_ = QStringLiteral("like");
    post_ = a->post().get();
  } else if (const auto* b = args<PostReactionPrayerRouteArgs>()) {
    kind_ = QStringLiteral("prayer");
    post_ = b->post().get();
  } else if (const auto* c = args<PostReactionPraiseRouteArgs>()) {
    kind_ = QStringLiteral("praise");
    post_ = c->post().get();
  } else if (const auto* d = args<PostReactionViewRouteArgs>()) {
    kind_ = QStringLiteral("views");
    post_ = d->post().get();
  } else {
    // kind_ stays empty here, which makes later calls of loadMore return without a request.
    return;
  }
  Q_EMIT changed();
  loadMore();
}

void ReactionListState::retry() {
  if (loading_ || !failed_ || !container()) return;
  loading_ = true;
  failed_ = false;
  Q_EMIT changed();
  // pagesLoaded_ grows only on success, so the page that failed is asked for again: with page 1
  // loaded and page 2 failed, this sends 2 and keeps the people already listed.
  core::unawaited(load(QPointer<ReactionListState>(this), container(), kind_, post_, pagesLoaded_ + 1, true),
                  QStringLiteral("Reactions: "));
}

void ReactionListState::loadMore() {
  if (loading_ || failed_ || !container() || kind_.isEmpty()) return;
  // Likes, prayers and praise stop after their single request. For views with lastPage_ at 3,
  // calls go through while 1 or 2 pages are loaded and stop at 3; the first page is asked for
  // whatever lastPage_ holds.
  if (pagesLoaded_ > 0 && (kind_ != QLatin1String("views") || pagesLoaded_ >= lastPage_)) return;
  loading_ = true;
  Q_EMIT changed();
  core::unawaited(load(QPointer<ReactionListState>(this), container(), kind_, post_, pagesLoaded_ + 1, false),
                  QStringLiteral("Reactions: "));
}

// Static, with the kind and post by value, so the coroutine can outlive the state; self is checked
// once the wait is over. container is a raw pointer and is read only before the wait.
QCoro::Task<void> ReactionListState::load(QPointer<ReactionListState> self, core::ProviderContainer* container,
                                          QString kind, PostModel post, int page, bool retried) {
  QList<ProfileModel> people;
  std::optional<Meta> meta;
  bool ok = true;
  try {
    if (kind == QLatin1String("views")) {
      std::shared_ptr<PostViewRemoteRepository> views = container->read(postViewRemoteRepositoryProvider);
      auto request = views->fetchPostViews(page, post.id());
      const MetaPage<ProfileModel> result = co_await std::move(request);
      people = result.items();
      meta = result.meta();
    } else {
      std::shared_ptr<PostReactionsService> service = container->read(postReactionsServiceProvider);
      auto request = kind == QLatin1String("like")     ? service->fetchLikes(post)
                     : kind == QLatin1String("prayer") ? service->fetchPrayers(post)
                                                       : service->fetchPraises(post);
      people = co_await std::move(request);
    }
  } catch (...) {
    ok = false;
  }
  if (!self) co_return;
  self->loading_ = false;
  if (!ok) {
    self->failed_ = true;
    if (retried && self->mounted()) self->toast(QStringLiteral("3_1_error_network_helptext"));
    Q_EMIT self->changed();
    co_return;
  }
  for (const ProfileModel& person : people) self->people_.append(personRow(person));
  self->pagesLoaded_ = page;
  // Only the views request brings meta; for the other kinds the total is the length of the list.
  if (meta) {
    self->lastPage_ = meta->lastPage();
    self->total_ = meta->total();
  } else {
    self->total_ = int(self->people_.size());
  }
  Q_EMIT self->changed();
}

void ReactionListState::openPerson(const QString& personId) {
  if (!router() || personId.isEmpty()) return;
  if (personId == userId()) {
    core::unawaited(router()->push(ProfileRoute()), QStringLiteral("Open profile: "));
  } else {
    core::unawaited(router()->push(ProfileViewRoute({.userId = personId})), QStringLiteral("Open profile: "));
  }
}

}  // namespace quorvel
