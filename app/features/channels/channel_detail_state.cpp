/*
 * Keeps one channel's page up to date from two sides: listeners on the local cache supply the
 * channel, its posts and the pending post, while runRefresh() asks the server and keeps mainly
 * cursors, load states and the invitation. Missed posts are held here instead, page by page, with
 * live counts laid over them. The coroutines are static and take a QPointer to the page, which
 * they test after waiting; those of the missed list also share an Alive token that ends with the
 * list. Membership actions run after a confirmation where one is asked, and finish by refreshing
 * the page if it is still mounted.
 */
#include "features/channels/channel_detail_state.h"

#include "core/async/fire_and_forget.h"
#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "data/database/channel_local_repository.h"
#include "data/database/drift_database_provider.h"
#include "data/database/post_dao.h"
#include "data/database/post_providers.h"
#include "data/database/support_dao.h"
#include "data/services/analytics_service.h"
#include "data/services/channel_providers.h"
#include "data/services/channel_service.h"
#include "data/services/post_service.h"
#include "data/services/view_service.h"
#include "env/app_state_providers.h"
#include "env/navigation/app_routes.h"
#include "features/channels/channel_tiles.h"
#include "features/compose/post_create_success_state.h"

namespace quorvel {

namespace {

const QString kRouteName = QStringLiteral("ChannelDetailRoute");

void passOn(QCoro::Task<void> task) {
  // No caller waits for these tasks; the text labels whatever failure they end with.
  core::unawaited(std::move(task), QStringLiteral("Channel page: "));
}

// Runs an action whose failure goes to the application's error guard.
core::detail::FireAndForget guardedChannelTask(QCoro::Task<void> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    AccountPageState::passToErrorGuard(std::current_exception());
  }
}

// An exception_ptr can be inspected only by throwing it again. The pointer must not be null, since
// rethrowing a null one is undefined.
bool isNotFound(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const core::RequestError& e) {
    return e.status() == 404;
  } catch (...) {
    return false;
  }
}

// Separates failures of a request, which runRefresh() swallows, from all others, which it throws
// on.
bool isRequestError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const core::RequestError&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

ChannelDetailState::ChannelDetailState(QObject* parent)
    : PostViewsState(parent), rows_(new PostListModel(this)), missedRows_(new PostListModel(this)) {}

ChannelDetailState::~ChannelDetailState() {
  // Coroutines hold their own share of the token, so the flag outlives the page and tells them
  // that the list has ended.
  if (missedAlive_) missedAlive_->alive = false;
}

void ChannelDetailState::onAttached() {
  PostViewsState::onAttached();
  core::ProviderContainer* c = container();
  const auto* a = args<ChannelDetailRouteArgs>();
  // Attaching again with the same channel must stop here: the subscriptions below are appended,
  // and a second round would deliver each change twice.
  if (!c || !a || channelId_ == a->channelId()) return;
  channelId_ = a->channelId();
  using Row = core::AsyncValue<std::optional<ChannelModel>>;
  subscriptions_.push_back(c->listen(
      channelProvider(channelId_),
      [this](const Row*, const Row& next) {
        // Loading and error states carry no new row here, so the last known channel stays on
        // screen.
        if (next.hasValue()) setChannel(next.value());
      },
      true));
  using Posts = core::AsyncValue<QList<PostModel>>;
  subscriptions_.push_back(c->listen(
      channelPostsProvider(channelId_),
      [this](const Posts*, const Posts& next) {
        // The whole AsyncValue is kept, not just the list, because allState() has to tell an error
        // from a list that has not arrived.
        cached_ = next;
        if (next.hasValue()) rememberAll(next.value());
        rebuildPosts();
      },
      true));
  using Pending = core::AsyncValue<std::optional<PendingPostModel>>;
  subscriptions_.push_back(c->listen(
      pendingPostProvider,
      [this](const Pending*, const Pending& next) {
        pending_ = next.hasValue() ? next.value() : std::nullopt;
        Q_EMIT pendingChanged();
      },
      true));
  // This listener omits the final true that the three above pass; the first refresh is the
  // explicit call at the end of this method.
  subscriptions_.push_back(c->listen(channelRefreshProvider, [this](const auto*, const auto&) { refresh(); }));
  // The counts and the member's own reactions of the missed posts follow the cache.
  liveWatch_ = c->read(postDaoProvider)
                   ->watchChannelPostModels(channelId_)
                   .debounce(std::chrono::milliseconds(50))
                   .listen([this](const QList<PostModel>& posts) {
                     // The map is built anew each time, so a post that has left the cache loses
                     // its entry and its row falls back to the counts it was loaded with.
                     live_.clear();
                     for (const PostModel& post : posts) live_.insert(post.id(), post);
                     rebuildMissed();
                   });
  Q_EMIT attached();
  refresh();
}

OpenPostOptions ChannelDetailState::openOptions() const { return OpenPostOptions{.channelId = channelId_}; }

void ChannelDetailState::setChannel(std::optional<ChannelModel> channel) {
  // An equal channel stops here, which spares the page a rebuild when the cache reports a row
  // without changes.
  if (channel_ == channel) return;
  // Membership is derived from channel_, so the old answer has to be taken before the assignment.
  const bool wasMember = memberView();
  channel_ = std::move(channel);
  Q_EMIT channelChanged();
  // The blocks and the create button are computed from the channel as well, so their signals go
  // out along with its own.
  Q_EMIT blocksChanged();
  Q_EMIT pendingChanged();
  if (wasMember != memberView()) {
    // startMissed() does nothing for a non-member. If the missed filter was chosen before the
    // channel arrived or was joined, the list starts here instead.
    if (memberView() && filter_ == ChannelFilterType::missed) startMissed();
    rebuildPosts();
  }
}

QVariantMap ChannelDetailState::channelMap() const {
  if (!channel_) return {};
  const ChannelModel& c = *channel_;
  const std::optional<LocationModel> location = c.location();
  return {{QStringLiteral("id"), c.id()},
          {QStringLiteral("name"), c.name()},
          {QStringLiteral("description"), c.description()},
          {QStringLiteral("privateChannel"), c.parseGroupPrivacy() == GroupPrivacy::privateGroup},
          {QStringLiteral("memberCount"), c.memberCount()},
          {QStringLiteral("hasLocation"), location.has_value()},
          {QStringLiteral("address"), c.locationAddress().value_or(QString())},
          {QStringLiteral("coverImageId"), c.coverImage() ? c.coverImage()->id() : QString()},
          {QStringLiteral("coverBlurHash"), c.coverImage() ? c.coverImage()->blurHash() : QString()},
          {QStringLiteral("canEdit"), c.canEdit()},
          {QStringLiteral("canJoin"), c.canJoin()},
          {QStringLiteral("canPost"), c.canPost()},
          {QStringLiteral("canLeave"), c.canLeave()},
          {QStringLiteral("hasPendingRequest"), c.hasPendingRequest()},
          {QStringLiteral("isDefault"), c.isDefault()},
          {QStringLiteral("isSubscribed"), c.isSubscribed()},
          {QStringLiteral("initials"), channelInitials(c.name())}};
}

// A default channel counts as membership even if it cannot be left.
bool ChannelDetailState::memberView() const { return channel_ && (channel_->canLeave() || channel_->isDefault()); }

QStringList ChannelDetailState::blocks() const {
  QStringList shown;
  if (!channel_) return shown;
  const ChannelModel& c = *channel_;
  const bool isPrivate = c.parseGroupPrivacy() == GroupPrivacy::privateGroup;
  const bool invited = invitation_.has_value();
  // At most one of the first three blocks appears, and an invitation suppresses all three. A
  // joinable public channel without a request gives "join"; once an invitation is found the same
  // channel gives "invitation" alone. The "invite" block at the end is decided independently of
  // the invitation.
  if (isPrivate && c.canJoin() && !c.hasPendingRequest() && !invited) shown << QStringLiteral("request");
  if (!isPrivate && c.canJoin() && !c.hasPendingRequest() && !invited) shown << QStringLiteral("join");
  if (isPrivate && c.hasPendingRequest() && !invited) shown << QStringLiteral("pending");
  if (invited) shown << QStringLiteral("invitation");
  if (c.canEdit() && !c.canJoin() && c.canLeave()) shown << QStringLiteral("invite");
  return shown;
}

QVariantMap ChannelDetailState::invitation() const {
  if (!invitation_) return {};
  const ChannelInvitationModel& i = *invitation_;
  // The initials are the first two characters of the whole name, upper-cased, not one from each
  // word: "river stone" gives "RI".
  return {{QStringLiteral("id"), i.id},
          {QStringLiteral("fromName"), i.fromName},
          {QStringLiteral("groupName"), i.groupName},
          {QStringLiteral("publicChannel"), i.groupPrivacy == QLatin1String("public")},
          {QStringLiteral("createdAt"), i.createdAt},
          {QStringLiteral("pictureId"), i.fromProfilePicture ? i.fromProfilePicture->id() : QString()},
          {QStringLiteral("blurHash"), i.fromProfilePicture ? i.fromProfilePicture->blurHash() : QString()},
          {QStringLiteral("initials"), i.fromName.left(2).toUpper()}};
}

bool ChannelDetailState::membersOpenable() const {
  // The member list of a private channel opens just for someone who could leave it; any other
  // channel opens it for everybody.
  return channel_ && (channel_->parseGroupPrivacy() != GroupPrivacy::privateGroup || channel_->canLeave());
}

QStringList ChannelDetailState::menuRows() const {
  QStringList rows;
  if (!channel_) return rows;
  const ChannelModel& c = *channel_;
  if (c.canEdit()) rows << QStringLiteral("edit");
  if (c.canJoin()) rows << QStringLiteral("join");
  // While the channel can be joined neither notification row is shown; otherwise exactly one is. A
  // subscribed member who may edit and leave, but not join, gets edit, notificationsOff and leave.
  if (!c.isSubscribed() && !c.canJoin()) rows << QStringLiteral("notificationsOn");
  if (c.isSubscribed() && !c.canJoin()) rows << QStringLiteral("notificationsOff");
  if (c.canLeave()) rows << QStringLiteral("leave");
  return rows;
}

bool ChannelDetailState::showJoinMenu() const {
  return channel_ && channel_->parseGroupPrivacy() == GroupPrivacy::publicGroup && channel_->canJoin();
}

bool ChannelDetailState::showCreateButton() const {
  // A pending post hides the button whichever channel it belongs to, while the upload banner below
  // appears just for a post of this channel.
  return channel_ && (channel_->canLeave() || channel_->isDefault()) && !pending_ && channel_->canPost();
}

bool ChannelDetailState::showUploadBanner() const { return pending_ && pending_->channelId() == channelId_; }

void ChannelDetailState::setRefreshing(bool refreshing) {
  if (refreshing_ == refreshing) return;
  refreshing_ = refreshing;
  Q_EMIT refreshingChanged();
}

// --- The refresh ---

void ChannelDetailState::refresh() {
  core::ProviderContainer* c = container();
  if (!c || channelId_.isEmpty() || !mounted()) return;
  setRefreshing(true);
  // The token is the one of the moment: a missed list opened after this call is not loaded by this
  // refresh but by its own first request.
  passOn(runRefresh(this, c, channelId_, missedAlive_));
}

QCoro::Task<void> ChannelDetailState::runRefresh(QPointer<ChannelDetailState> self, core::ProviderContainer* container,
                                                 QString channelId, std::shared_ptr<Alive> missed) {
  try {
    // Queued views are sent before the unread page is requested, so the server can take them into
    // account in its answer.
    auto flush = container->read(viewServiceProvider)->flushViews();
    co_await std::move(flush);
  } catch (...) {
    // Views that fail to go stay queued for the next send.
  }
  if (!self) co_return;
  std::shared_ptr<ChannelService> channels = container->read(channelServiceProvider);
  std::shared_ptr<ChannelInvitationService> invitations = container->read(channelInvitationServiceProvider);
  std::shared_ptr<ChannelMemberService> members = container->read(channelMemberServiceProvider);
  // Only an empty cache needs the loading state. With cached posts, allState() answers "posts"
  // whatever firstPage_ holds.
  if (self->cached_.hasValue() && self->cached_.value().isEmpty()) self->firstPage_ = QStringLiteral("loading");
  Q_EMIT self->postsChanged();

  // The five together (each task starts at once); the answers are waited for in turn.
  auto fetch = channels->fetchChannel(channelId);
  auto page = channels->fetchChannelPostsPage(channelId, QString());
  // The unread request exists only while the missed list is open, hence the optional task that is
  // tested again before it is awaited.
  std::optional<QCoro::Task<Cursor<PostModel>>> unread;
  if (missed && missed->alive) unread.emplace(channels->fetchUnreadPostsPage(channelId, QString()));
  auto invitation = invitations->fetchInvitation(channelId);
  core::unawaited(container->read(analyticsServiceProvider)
                      ->logEvent(QStringLiteral("CHANNEL_VIEW"), QStringLiteral("viewed a channel"),
                                 QJsonObject{{QStringLiteral("channel_id"), channelId}}),
                  QStringLiteral("Analytics CHANNEL_VIEW failed: "));
  // The member pictures are fetched once per page, beside the refresh.
  if (self->memberPictures_.isNull()) {
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine's frame. The lambda object itself is gone at the end of this block, while the
    // coroutine may still be waiting, so captures would dangle.
    auto pictures = [](QPointer<ChannelDetailState> self, std::shared_ptr<ChannelMemberService> members,
                       QString channelId) -> QCoro::Task<void> {
      auto fetch = members->fetchMemberListPictures(channelId);
      const QList<ImageModel> images = co_await std::move(fetch);
      if (!self) co_return;
      QVariantList shown;
      for (const ImageModel& image : images) {
        shown.append(QVariantMap{{QStringLiteral("id"), image.id()}, {QStringLiteral("blurHash"), image.blurHash()}});
      }
      // The value is set by an answer alone, so a failed fetch leaves it null and the next refresh
      // asks again.
      self->memberPictures_ = shown;
      Q_EMIT self->memberPicturesChanged();
    };
    core::unawaited(pictures(self, members, channelId), QStringLiteral("Channel member pictures: "));
  }

  // Each answer has its own try block, so one failure neither skips the remaining answers nor
  // loses their results. What to do about failures is decided once, after all of them are in.
  std::exception_ptr failure;
  // If the channel fetch fails with 500 and the invitation with 404, the 404 is kept; with 500 and
  // then 403 the 500 stays.
  auto note = [&failure](std::exception_ptr error) {
    // A 404 wins over any other failure; else the first one is kept.
    if (!failure || (isNotFound(error) && !isNotFound(failure))) failure = error;
  };
  try {
    // The returned value is not used here: the channel shown comes through the listener set in
    // onAttached(). The wait serves to learn of a failure.
    co_await std::move(fetch);
  } catch (...) {
    note(std::current_exception());
  }
  try {
    const Cursor<PostModel> first = co_await std::move(page);
    if (self) {
      // Only the cursor is taken from the page, since the rows come from the cached posts. It goes
      // back to the second page, so loadMore() starts over from there after each refresh.
      self->cursor_ = first.nextPageKey();
      self->firstPage_ = QStringLiteral("done");
    }
  } catch (...) {
    if (self) self->firstPage_ = QStringLiteral("error");
    note(std::current_exception());
  }
  if (unread) {
    try {
      const Cursor<PostModel> first = co_await std::move(*unread);
      // The list may have been closed, or closed and reopened, during the wait. The token belongs
      // to the list that the request was made for, so a late answer cannot fill a newer one.
      if (self && missed->alive) {
        self->missedCursor_ = first.nextPageKey();
        // The first page replaces the list along with its cursor, so pages appended before the
        // refresh are dropped and can be loaded again.
        self->missed_ = first.items();
        self->missedStatus_ = QStringLiteral("ready");
        self->rebuildMissed();
      }
    } catch (...) {
      // The status is left alone, so posts already on screen stay there when just the refresh
      // fails.
      note(std::current_exception());
    }
  }
  try {
    const std::optional<ChannelInvitationModel> found = co_await std::move(invitation);
    if (self) {
      // An empty answer is stored too, and that is what removes the invitation block after it was
      // accepted or declined.
      self->invitation_ = found;
      Q_EMIT self->blocksChanged();
    }
  } catch (...) {
    note(std::current_exception());
  }
  if (!self) co_return;
  // Reached whether or not requests failed, so the refresh indicator ends in both cases. The
  // rebuild after it publishes the new firstPage_ as well.
  self->setRefreshing(false);
  self->rebuildPosts();
  if (!failure) co_return;
  if (isNotFound(failure)) {
    // The channel no longer answers to its id, so its page gives way to the not-found page,
    // provided it is still mounted.
    if (self->router() && self->mounted()) {
      auto replace = self->router()->replace(NotFoundRoute());
      co_await std::move(replace);
    }
    co_return;
  }
  // Other request failures keep the cache on screen.
  if (!isRequestError(failure)) std::rethrow_exception(failure);
}

// --- All posts ---

QString ChannelDetailState::allState() const {
  // A value outranks an error: cached posts stay visible even if the provider reports a failure as
  // well. With an empty cached list firstPage_ decides, so "empty" or "firstPost" appears only
  // when no first page is loading or has failed.
  if (cached_.hasError() && !cached_.hasValue()) return QStringLiteral("error");
  if (!cached_.hasValue()) return QStringLiteral("loading");
  if (!cached_.value().isEmpty()) return QStringLiteral("posts");
  if (firstPage_ == QLatin1String("loading")) return QStringLiteral("loading");
  if (firstPage_ == QLatin1String("error")) return QStringLiteral("error");
  return channel_ && channel_->canPost() ? QStringLiteral("firstPost") : QStringLiteral("empty");
}

void ChannelDetailState::rebuildPosts() {
  QList<QVariantMap> rows;
  // Someone who is not a member gets no rows, even if posts are in the cache; setChannel() calls
  // this again when membership changes.
  if (cached_.hasValue() && memberView()) {
    for (const PostModel& post : cached_.value()) {
      // The key is built from the post id, so a row keeps its identity across rebuilds. The prefix
      // differs from that of the missed list, where the same post can appear too.
      rows.append({{QStringLiteral("key"), QStringLiteral("channel_detail_page_") + post.id()},
                   {QStringLiteral("post"), viewData(post)}});
    }
  }
  rows_->setRows(rows);
  Q_EMIT postsChanged();
}

void ChannelDetailState::loadMore() {
  core::ProviderContainer* c = container();
  // A missing cursor means that no first page has arrived with a next key, and an empty one that
  // there is nothing further. A non-zero pageLoad_ means that a page is on its way.
  if (!c || pageLoad_ != 0 || !cursor_ || cursor_->isEmpty() || !mounted()) return;
  // Serials only count up, so the number names this load alone and runPage() can tell whether it
  // is still the current one.
  pageLoad_ = ++pageSerial_;
  Q_EMIT postsChanged();
  passOn(runPage(this, c, channelId_, *cursor_, pageLoad_));
}

QCoro::Task<void> ChannelDetailState::runPage(QPointer<ChannelDetailState> self, core::ProviderContainer* container,
                                              QString channelId, QString cursor, int serial) {
  std::shared_ptr<ChannelService> service = container->read(channelServiceProvider);
  std::optional<Cursor<PostModel>> page;
  try {
    auto fetch = service->fetchChannelPostsPage(channelId, cursor);
    page = co_await std::move(fetch);
  } catch (...) {
    // A failed page only ends the load: the next build of the last post tries again.
  }
  // Just the load whose serial is still in pageLoad_ may move the cursor or mark the loading as
  // finished.
  if (!self || self->pageLoad_ != serial) co_return;
  // After a failure the cursor stays where it was, so the next attempt asks for the same page.
  if (page) self->cursor_ = page->nextPageKey();
  self->pageLoad_ = 0;
  Q_EMIT self->postsChanged();
}

void ChannelDetailState::retryPosts() {
  core::ProviderContainer* c = container();
  if (!c) return;
  // refresh() fetches from the server but does not reset the provider, so a failed provider is
  // invalidated first.
  if (cached_.hasError()) c->invalidate(channelPostsProvider(channelId_));
  refresh();
}

// --- Filters and missed posts ---

void ChannelDetailState::selectFilter(const QString& name) {
  const std::optional<ChannelFilterType> chosen = core::enumFromName<ChannelFilterType>(name);
  core::ProviderContainer* c = container();
  // An unknown name or the filter already chosen ends here, so repeated taps neither restart the
  // list nor log another event.
  if (!chosen || *chosen == filter_ || !c) return;
  filter_ = *chosen;
  Q_EMIT filterChanged();
  if (filter_ == ChannelFilterType::missed) {
    startMissed();
  } else {
    stopMissed();
  }
  // The unseen count is taken at the moment of the switch, because reading the missed posts marks
  // the channel as seen later on.
  passOn(runSelectFilter(this, c, channelId_, filter_, channel_ ? channel_->unseenPostCount() : 0));
}

QCoro::Task<void> ChannelDetailState::runSelectFilter(QPointer<ChannelDetailState> self,
                                                      core::ProviderContainer* container, QString channelId,
                                                      ChannelFilterType filter, qint64 unseen) {
  std::shared_ptr<SupportDao> support = container->read(supportDaoProvider);
  std::shared_ptr<AnalyticsService> analytics = container->read(analyticsServiceProvider);
  std::shared_ptr<PostDao> posts = container->read(postDaoProvider);
  auto read = support->getConfig(QStringLiteral("missedDialogShown"));
  // Any stored value counts as shown; its content is not looked at.
  const bool shown = (co_await std::move(read)).has_value();
  // A page that has gone by now gets neither the dialog nor the analytics event.
  if (!self || !self->mounted()) co_return;
  if (!shown && filter == ChannelFilterType::missed) {
    DialogState::Info info;
    info.iconName = QStringLiteral("check");
    info.title = AccountPageState::tr(QStringLiteral("4_2_home_feed_filter_tabs_home_viewMissedPosts_DialogTitle"));
    info.text = AccountPageState::tr(QStringLiteral("4_2_home_feed_filter_tabs_home_viewMissedPosts_DialogMessage"));
    info.primaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_got_it_button_label"));
    info.showSecondary = true;
    info.secondaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_not_now_button_label"));
    std::shared_ptr<ChannelService> service = container->read(channelServiceProvider);
    // Only the primary button stores the flag. After the secondary one the dialog appears again
    // the next time the missed filter is chosen. The service is captured by itself, so the button
    // does not depend on the page.
    info.onPrimary = [service](DialogState& dialog) {
      core::unawaited(service->setMissedDialogShown(), QStringLiteral("Channels: missed dialog flag: "));
      dialog.close();
    };
    info.onSecondary = [](DialogState& dialog) { dialog.close(); };
    self->showInfoDialog(QStringLiteral("missedPosts"), std::move(info));
  }
  qint64 count = unseen;
  // For the "all" filter the event carries the number of posts counted by the DAO, for another
  // filter the unseen count. With 40 posts counted and 3 unseen, switching to "all" logs 40 and
  // switching to "missed" logs 3.
  if (filter == ChannelFilterType::all) {
    auto counting = posts->countChannelPosts(channelId);
    count = co_await std::move(counting);
  }
  core::unawaited(analytics->logEvent(QStringLiteral("CHANNEL_FILTER"),
                                 QStringLiteral("switched channel post filter to ") + core::enumValueName(filter),
                                 QJsonObject{{QStringLiteral("channel_id"), channelId},
                                             {QStringLiteral("posts_count"), double(count)}}),
                  QStringLiteral("Analytics CHANNEL_FILTER failed: "));
}

void ChannelDetailState::startMissed() {
  core::ProviderContainer* c = container();
  // One list runs at a time, and for members only. A non-member's call leaves no token behind, so
  // setChannel() can start the list later.
  if (!c || (missedAlive_ && missedAlive_->alive) || !memberView()) return;
  // Each start makes a new token. Requests of an earlier list hold the old one, which stays false,
  // and so cannot write into this list.
  missedAlive_ = std::make_shared<Alive>();
  missedStatus_ = QStringLiteral("loading");
  missed_.clear();
  missedLoadingMore_ = false;
  rebuildMissed();
  passOn(runMissedFirst(this, c, channelId_, missedAlive_));
}

void ChannelDetailState::stopMissed() {
  // The flag has to be cleared before the pointer is dropped: running requests keep their own
  // share, and a reset alone would tell them nothing.
  if (missedAlive_) missedAlive_->alive = false;
  missedAlive_.reset();
  missed_.clear();
  rebuildMissed();
}

void ChannelDetailState::retryMissed() {
  // Stopping comes first, because startMissed() returns at once while a live token exists.
  stopMissed();
  startMissed();
}

QCoro::Task<void> ChannelDetailState::runMissedFirst(QPointer<ChannelDetailState> self,
                                                     core::ProviderContainer* container, QString channelId,
                                                     std::shared_ptr<Alive> alive) {
  std::shared_ptr<ChannelService> service = container->read(channelServiceProvider);
  try {
    auto fetch = service->fetchUnreadPostsPage(channelId, QString());
    const Cursor<PostModel> page = co_await std::move(fetch);
    // Both tests are needed: the page may be gone, or it may still be there with this list closed.
    if (!self || !alive->alive) co_return;
    self->missed_ = page.items();
    self->missedCursor_ = page.nextPageKey();
    self->missedStatus_ = QStringLiteral("ready");
  } catch (...) {
    // A late failure of a closed list must not put the error state on the list that followed it.
    if (!self || !alive->alive) co_return;
    self->missedStatus_ = QStringLiteral("error");
  }
  self->rebuildMissed();
}

void ChannelDetailState::loadMoreMissed() {
  core::ProviderContainer* c = container();
  // One page at a time: a second call while one runs would append it twice.
  if (!c || !missedAlive_ || missedLoadingMore_ || !missedCursor_ || missedCursor_->isEmpty() || !mounted()) return;
  // Set before the task starts, so a second call made while the request runs is turned away by the
  // test above.
  missedLoadingMore_ = true;
  passOn(runMissedMore(this, c, channelId_, *missedCursor_, missedAlive_));
}

QCoro::Task<void> ChannelDetailState::runMissedMore(QPointer<ChannelDetailState> self,
                                                    core::ProviderContainer* container, QString channelId,
                                                    QString cursor, std::shared_ptr<Alive> alive) {
  std::shared_ptr<ChannelService> service = container->read(channelServiceProvider);
  std::optional<Cursor<PostModel>> page;
  try {
    auto fetch = service->fetchUnreadPostsPage(channelId, cursor);
    page = co_await std::move(fetch);
  } catch (...) {
    // The list and its cursor stay as they were.
  }
  // The loading flag needs no reset on this way out, since startMissed() clears it for the next
  // list.
  if (!self || !alive->alive) co_return;
  // Cleared after a failure too; otherwise the list could not load any further page.
  self->missedLoadingMore_ = false;
  if (!page) co_return;
  self->missed_.append(page->items());
  self->missedCursor_ = page->nextPageKey();
  self->rebuildMissed();
}

void ChannelDetailState::missedEndSeen() {
  core::ProviderContainer* c = container();
  if (!c || !missedAlive_ || !mounted()) return;
  QList<PostModel> unviewed;
  for (const PostModel& post : missed_) {
    // Of five loaded posts with two viewed, three are sent. Once they are marked, reaching the end
    // again finds none and sends nothing.
    if (!post.isViewed()) unviewed.append(post);
  }
  if (unviewed.isEmpty()) return;
  passOn(runMarkViewed(this, c, channelId_, unviewed, missedAlive_));
}

QCoro::Task<void> ChannelDetailState::runMarkViewed(QPointer<ChannelDetailState> self,
                                                    core::ProviderContainer* container, QString channelId,
                                                    QList<PostModel> unviewed, std::shared_ptr<Alive> alive) {
  auto mark = container->read(postServiceProvider)->markPostsViewed(unviewed);
  // If this throws, everything below is skipped and the posts stay unviewed here, so the next time
  // the end is seen they are sent again.
  co_await std::move(mark);
  if (!self || !alive->alive) co_return;
  for (PostModel& post : self->missed_) {
    // with() gives back a changed copy, which has to be assigned to take the old post's place in
    // the list.
    if (!post.isViewed()) post = post.with(&PostModel::isViewed, true);
  }
  self->rebuildMissed();
  auto seen = container->read(channelServiceProvider)->markChannelSeen(channelId);
  // The channel is marked as seen after its posts, so a failure in marking them does not leave the
  // channel seen with unread posts.
  co_await std::move(seen);
  if (!self || !alive->alive) co_return;
  try {
    auto flush = container->read(viewServiceProvider)->flushViews();
    co_await std::move(flush);
  } catch (...) {
    // The views stay queued for the next send.
  }
}

QString ChannelDetailState::missedState() const {
  // "ready" only says that a page has arrived; whether it held posts decides between the two
  // results. Loading and error pass through unchanged.
  if (missedStatus_ == QLatin1String("ready")) return missed_.isEmpty() ? QStringLiteral("allRead") : QStringLiteral("posts");
  return missedStatus_;
}

QString ChannelDetailState::missedEnd() const {
  // No cursor gives "marker", an empty one "end" and one with text "more". Only in the last case
  // does loadMoreMissed() send a request.
  if (!missedCursor_) return QStringLiteral("marker");
  return missedCursor_->isEmpty() ? QStringLiteral("end") : QStringLiteral("more");
}

void ChannelDetailState::rebuildMissed() {
  QList<QVariantMap> rows;
  for (const PostModel& loaded : missed_) {
    PostModel post = loaded;
    // A post loaded with 4 likes that the cache now has with 5 is shown with 5. One that the cache
    // lacks keeps its loaded numbers. The viewed flag is not taken from the cache, and missed_
    // itself is left unchanged.
    const auto it = live_.constFind(post.id());
    if (it != live_.constEnd()) {
      post = post.with(&PostModel::commentCount, it->commentCount())
                 .with(&PostModel::likeCount, it->likeCount())
                 .with(&PostModel::isLiked, it->isLiked())
                 .with(&PostModel::prayerCount, it->prayerCount())
                 .with(&PostModel::isPrayed, it->isPrayed())
                 .with(&PostModel::praiseCount, it->praiseCount())
                 .with(&PostModel::isPraised, it->isPraised());
    }
    // The copy with the live counts is the one remembered, so it agrees with the row on screen.
    remember(post);
    rows.append({{QStringLiteral("key"), QStringLiteral("channel_detail_missed_") + post.id()},
                 {QStringLiteral("post"), viewData(post)}});
  }
  missedRows_->setRows(rows);
  Q_EMIT missedChanged();
}

// --- Membership actions ---

void ChannelDetailState::popToPage() {
  // The dialog and the menu close before pages are popped, so the loop is left with the pages
  // above the channel page.
  closeDialog();
  Q_EMIT closeMenuRequested();
  core::StackRouter* stack = router();
  if (!stack) return;
  while (stack->top() && stack->top()->name() != kRouteName) {
    // A refused pop would leave the same page on top and the loop without an end.
    if (!stack->pop()) break;
  }
}

void ChannelDetailState::refreshAfterAction() {
  if (mounted()) refresh();
}

// Shared by the actions that ask first. The four texts are translation keys, and kind names the
// dialog. The action starts when the member confirms and is given a pointer that may turn null
// while it waits.
void ChannelDetailState::confirm(const QString& kind, const char* title, const char* text, const char* cancel,
                                 const char* confirmKey, bool destructive,
                                 std::function<QCoro::Task<void>(QPointer<ChannelDetailState>)> action) {
  DialogState::Confirm question{.title = AccountPageState::tr(QLatin1String(title)),
                                .text = AccountPageState::tr(QLatin1String(text)),
                                .cancelLabel = AccountPageState::tr(QLatin1String(cancel)),
                                .confirmLabel = AccountPageState::tr(QLatin1String(confirmKey)),
                                .destructive = destructive};
  QPointer<ChannelDetailState> self(this);
  question.onConfirm = [self, action](DialogState&) {
    // The action's captures live in the closure that the dialog owns. Each action therefore copies
    // them into its own locals before its first wait, and a new action has to do the same.
    if (self) guardedChannelTask(action(self));
  };
  showConfirmDialog(kind, std::move(question));
}

void ChannelDetailState::join(bool fromMenu) {
  core::ProviderContainer* c = container();
  if (!c || !channel_) return;
  const QString id = channelId_;
  // fromMenu merely selects the destructive look of the dialog; the request and what follows it
  // are the same from either place.
  confirm(QStringLiteral("join"), "6_6_channels_page_view_channel_as_invitee_channel_joinInviteConfirm_title",
          "6_6_channels_page_view_channel_as_invitee_channel_joinInviteConfirm_helpText",
          "4_1_common_labels_and_buttons_common_cancel_buttonText", "6_1_channel_join_a_channel_channel_joinChannel_button",
          fromMenu, [c, id](QPointer<ChannelDetailState> self) -> QCoro::Task<void> {
            // The dialog holding this closure may close while the action runs.
            core::ProviderContainer* const container = c;
            const QString channelId = id;
            std::shared_ptr<ChannelService> channels = container->read(channelServiceProvider);
            auto join = container->read(channelInvitationServiceProvider)->join(channelId);
            co_await std::move(join);
            // The lists are refreshed before the page is tested, because they change even if the
            // member has already left the page.
            refreshChannelLists(channels);
            if (!self) co_return;
            self->popToPage();
            self->refreshAfterAction();
          });
}

void ChannelDetailState::requestToJoin() {
  core::ProviderContainer* c = container();
  if (!c || !channel_) return;
  const QString id = channelId_;
  confirm(QStringLiteral("requestToJoin"), "6_1_channel_join_a_channel_channel_joinChannelConfirm_title",
          "6_1_channel_join_a_channel_channel_joinChannelConfirm_helpText",
          "4_1_common_labels_and_buttons_common_cancel_buttonText",
          "6_1_channel_join_a_channel_channel_joinChannelConfirm_label", true,
          [c, id](QPointer<ChannelDetailState> self) -> QCoro::Task<void> {
            // The dialog holding this closure may close while the action runs.
            core::ProviderContainer* const container = c;
            const QString channelId = id;
            auto request = container->read(channelJoinRequestServiceProvider)->requestToJoin(channelId);
            // The page is popped to and refreshed only after success. A failure goes to the error
            // guard and leaves the dialog as it is.
            co_await std::move(request);
            if (!self) co_return;
            self->popToPage();
            self->refreshAfterAction();
          });
}

void ChannelDetailState::cancelRequest() {
  core::ProviderContainer* c = container();
  if (!c || !channel_) return;
  // No question is asked here, so the task is started directly. The lambda takes everything as
  // parameters, since the lambda object does not live as long as the coroutine.
  auto action = [](core::ProviderContainer* c, QString id, QPointer<ChannelDetailState> self) -> QCoro::Task<void> {
    auto cancel = c->read(channelJoinRequestServiceProvider)->cancelRequest(id);
    co_await std::move(cancel);
    if (!self) co_return;
    self->popToPage();
    self->refreshAfterAction();
  };
  guardedChannelTask(action(c, channelId_, this));
}

void ChannelDetailState::acceptInvitation() {
  core::ProviderContainer* c = container();
  if (!c || !invitation_) return;
  auto action = [](core::ProviderContainer* c, qint64 id, QPointer<ChannelDetailState> self) -> QCoro::Task<void> {
    auto accept = c->read(channelInvitationServiceProvider)->accept(id);
    co_await std::move(accept);
    // invitation_ is not cleared by hand: the refresh fetches it again along with the channel, and
    // the blocks follow from both.
    if (self) self->refreshAfterAction();
  };
  guardedChannelTask(action(c, invitation_->id, this));
}

void ChannelDetailState::declineInvitation() {
  core::ProviderContainer* c = container();
  if (!c || !invitation_) return;
  // The id is copied before the question is shown, since a refresh may replace or remove
  // invitation_ while the dialog is open.
  const qint64 invitationId = invitation_->id;
  confirm(QStringLiteral("decline"), "6_6_channels_page_view_channel_as_invitee_channel_decline_confirmation_title",
          "6_6_channels_page_view_channel_as_invitee_channel_decline_confirmation_helpText",
          "4_1_common_labels_and_buttons_common_no_label", "4_1_common_labels_and_buttons_common_yes_label", true,
          [c, invitationId](QPointer<ChannelDetailState> self) -> QCoro::Task<void> {
            // The dialog holding this closure closes first.
            core::ProviderContainer* const container = c;
            const qint64 invitation = invitationId;
            // The dialog closes, then the page, before the decline is sent.
            if (self) {
              self->closeDialog();
              core::StackRouter* stack = self->router();
              core::RouteNode* node = self->routeNode();
              // popToPage() stops at the channel page, whereas here the page goes as well, so the
              // test is whether its own node is still on the stack.
              while (stack && node && routeOnStack(*stack, *node)) {
                if (!stack->pop()) break;
              }
            }
            // Sent whether or not the page still exists, as the copied id and the container are
            // all it needs.
            auto decline = container->read(channelInvitationServiceProvider)->decline(invitation);
            co_await std::move(decline);
            if (self) self->refreshAfterAction();
          });
}

void ChannelDetailState::notificationsOn() {
  core::ProviderContainer* c = container();
  if (!c || !channel_) return;
  const QString id = channelId_;
  confirm(QStringLiteral("notificationsOn"), "6_2_turn_on_channel_notifications_channel_notificationsOnConfirm_title",
          "6_2_turn_on_channel_notifications_channel_notificationsOnConfirm_helpText",
          "4_1_common_labels_and_buttons_common_no_label", "4_1_common_labels_and_buttons_common_yes_label", false,
          [c, id](QPointer<ChannelDetailState> self) -> QCoro::Task<void> {
            // The dialog holding this closure may close while the action runs.
            core::ProviderContainer* const container = c;
            const QString channelId = id;
            auto subscribe = container->read(channelSubscriptionServiceProvider)->subscribe(channelId);
            co_await std::move(subscribe);
            if (!self) co_return;
            self->popToPage();
            // The refresh brings the new subscription state, which turns the menu row from
            // notificationsOn to notificationsOff.
            self->refreshAfterAction();
          });
}

void ChannelDetailState::notificationsOff() {
  core::ProviderContainer* c = container();
  if (!c || !channel_) return;
  const QString id = channelId_;
  confirm(QStringLiteral("notificationsOff"), "6_2_turn_on_channel_notifications_channel_notificationsOffConfirm_title",
          "6_2_turn_off_channel_notifications_channel_notificationsOffConfirm_helpText",
          "4_1_common_labels_and_buttons_common_no_label", "4_1_common_labels_and_buttons_common_yes_label", true,
          [c, id](QPointer<ChannelDetailState> self) -> QCoro::Task<void> {
            // The dialog holding this closure may close while the action runs.
            core::ProviderContainer* const container = c;
            const QString channelId = id;
            auto unsubscribe = container->read(channelSubscriptionServiceProvider)->unsubscribe(channelId);
            // On failure nothing is popped or refreshed, and the menu keeps offering to turn
            // notifications off.
            co_await std::move(unsubscribe);
            if (!self) co_return;
            self->popToPage();
            self->refreshAfterAction();
          });
}

void ChannelDetailState::leave() {
  core::ProviderContainer* c = container();
  if (!c || !channel_) return;
  const QString id = channelId_;
  confirm(QStringLiteral("leave"), "6_3_leave_a_channel_channel_leaveChannelConfirm_title",
          "6_3_leave_a_channel_channel_leaveChannelConfirm_helpText",
          "4_1_common_labels_and_buttons_common_cancel_buttonText",
          "6_3_leave_a_channel_channel_leaveChannelConfirm_label", false,
          [c, id](QPointer<ChannelDetailState> self) -> QCoro::Task<void> {
            // The dialog holding this closure may close while the action runs.
            core::ProviderContainer* const container = c;
            const QString channelId = id;
            // Unlike in join(), the dialog and menu close before the request is sent, so a failure
            // is reported with the channel page already in front.
            if (self) self->popToPage();
            std::shared_ptr<ChannelService> channels = container->read(channelServiceProvider);
            auto leave = container->read(channelInvitationServiceProvider)->leave(channelId);
            co_await std::move(leave);
            auto fetch = channels->fetchChannel(channelId);
            // The channel is fetched again after leaving and before the lists are refreshed. This
            // happens even without a page, whereas the refresh at the end needs one that is still
            // mounted.
            co_await std::move(fetch);
            refreshChannelLists(channels);
            if (self) self->refreshAfterAction();
          });
}

void ChannelDetailState::editChannel() {
  core::StackRouter* stack = router();
  // The permission is tested here as well as in menuRows(), since the channel can change while the
  // menu is open.
  if (!stack || !channel_ || !channel_->canEdit()) return;
  core::unawaited(stack->push(ChannelEditRoute({.channel = *channel_})), QStringLiteral("Channel edit: "));
  Q_EMIT closeMenuRequested();
}

void ChannelDetailState::invitePeople() {
  core::StackRouter* stack = router();
  if (!stack || !channel_) return;
  core::unawaited(stack->push(ChannelInviteRoute({.channel = *channel_})), QStringLiteral("Channel invite: "));
}

void ChannelDetailState::openMembers() {
  core::StackRouter* stack = router();
  // membersOpenable() is false without a channel, so the channel can be dereferenced below.
  if (!stack || !membersOpenable()) return;
  core::unawaited(stack->push(ChannelMembersRoute({.channel = *channel_})), QStringLiteral("Channel members: "));
}

void ChannelDetailState::startPost(const QString& type) {
  // The same condition that shows the create button is tested again, because a pending post may
  // have appeared since it was drawn.
  if (!channel_ || !router() || !showCreateButton()) return;
  // The picker is used for its way of starting a post and is not shown. Its router and channel
  // have to be set before the start.
  PostTypePickerState picker;
  picker.setRouterObject(router());
  picker.channel = channel_;
  picker.startPostOfType(type);
}

}  // namespace quorvel
