/*
 * Supplies the values the dashboard page shows and carries out what its tabs, buttons and menus
 * ask for. The constructor subscribes to the providers and starts the first loads; provider
 * changes come back as signals, many of them queued, and the getters then read the current values
 * from the container. Navigation, dialogs, snack messages and logged events go through the shell
 * scope. Work that waits and then returns to this object first checks a shared dead flag or a
 * guarded pointer, because the page may be closed in between.
 */
#include "shell/dashboard/dashboard_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/db/sql_condition.h"
#include "data/api/user_notifier.h"
#include "data/database/drift_database_provider.h"
#include "data/database/notification_providers.h"
#include "data/database/support_dao.h"
#include "data/services/auth_service.h"
#include "data/services/channel_providers.h"
#include "data/services/profile_service.h"
#include "data/services/analytics_service.h"
#include "features/feed/home_events.h"
#include "features/post/post_view_data.h"
#include "data/services/report_service.h"
#include "env/app_config.h"
#include "env/app_state_providers.h"
#include "env/navigation/args/channel_detail_route_args.h"
#include "env/navigation/args/channel_edit_route_args.h"
#include "data/services/messaging_banner_dispatcher.h"
#include "data/services/messaging_live.h"
#include "data/services/messenger_hub.h"
#include "shell/dashboard/dashboard_features.h"
#include "features/conversations/messaging_icon_count.h"
#include "shell/dashboard/nav_slots.h"
#include "shell/dashboard/shell_scope.h"
#include "env/event_provider.h"
#include "env/device_providers.h"
#include "env/localization.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>

namespace quorvel {

namespace {

constexpr auto kWelcomeDelay = std::chrono::milliseconds(500);
constexpr auto kNoticeDelay = std::chrono::seconds(3);
const QString kWelcomeKey = QStringLiteral("welcomePage");
const QString kDashboardName = QStringLiteral("DashboardPage");

// The switch has no default case, so a compiler can warn about a new slot without an icon; a value
// outside the enum gets an empty name.
QString slotIcon(NavSlot slot) {
  switch (slot) {
    case NavSlot::home:
      return QStringLiteral("home");
    case NavSlot::discover:
      return QStringLiteral("search");
    case NavSlot::pray:
      return QStringLiteral("pray");
    case NavSlot::videos:
      return QStringLiteral("videos");
    case NavSlot::global:
      return QStringLiteral("globe");
  }
  return {};
}

// Runs work on the next turn of the event loop while the state lives.
template <class F>
void later(QObject* owner, F&& work) {
  QTimer::singleShot(0, owner, std::forward<F>(work));
}

}  // namespace

DashboardState::DashboardState(ShellScope& scope, core::RouteNode* tabs, QObject* parent)
    : QObject(parent), scope_(scope), container_(scope.container()), tabs_(tabs) {
  // A configuration that throws when read leaves messaging off instead of stopping the page from
  // being built.
  try {
    messagingEnabled_ = appConfig().messagingEnabled();
  } catch (...) {
    messagingEnabled_ = false;
  }
  // The tabs node may be null. The page then stays on tab 0, and setActiveTab does nothing.
  if (tabs_) {
    connect(tabs_, &core::RouteNode::activeIndexChanged, this, [this] {
      Q_EMIT activeTabChanged();
      Q_EMIT navSlotsChanged();
    });
  }
  // The slot labels and the version line are texts of the current language.
  connect(&scope_.localization(), &Localization::localeChanged, this, [this] {
    Q_EMIT navSlotsChanged();
    Q_EMIT versionTextChanged();
  });
  startVisit();
}

// Waiting coroutines and timers hold weak copies of the flag. They find it either set or expired,
// and both mean the object must not be touched.
DashboardState::~DashboardState() {
  *dead_ = true;
  // A page that closes with its menu still open has to give the scroll controller back, as no
  // other call would do it.
  if (scrollClaimed_) menuHidden();
}

// Runs once, from the constructor; a second call would add a second set of subscriptions and start
// the loads again.
void DashboardState::startVisit() {
  // Views re-read the values after the change has settled (a stream may emit
  // while it is being built).
  auto changed = [this](void (DashboardState::*signal)()) {
    // The queued call is posted to this object, so Qt discards it if the page is destroyed before
    // it is delivered. The generic lambda fits providers of different value types.
    return [this, signal](const auto*, const auto&) { QMetaObject::invokeMethod(this, signal, Qt::QueuedConnection); };
  };
  subscriptions_.push_back(container_.listen(topBarVisibleProvider, changed(&DashboardState::topBarChanged)));
  // The older messenger's live events arrive while the dashboard is shown.
  subscriptions_.push_back(container_.listen(hubConnectionProvider, [](const auto*, const auto&) {}));
  subscriptions_.push_back(container_.listen(managedChannelsProvider, [this](const auto*, const auto&) {
    QMetaObject::invokeMethod(this, &DashboardState::channelsChanged, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &DashboardState::menuChanged, Qt::QueuedConnection);
  }));
  subscriptions_.push_back(container_.listen(myChannelsProvider, changed(&DashboardState::channelsChanged)));
  subscriptions_.push_back(container_.listen(videosAvailableProvider, changed(&DashboardState::navSlotsChanged)));
  subscriptions_.push_back(container_.listen(notificationCountProvider, changed(&DashboardState::countsChanged)));
  subscriptions_.push_back(container_.listen(messengerUnreadTotalProvider, changed(&DashboardState::countsChanged)));
  subscriptions_.push_back(container_.listen(messagingUnreadCountProvider, changed(&DashboardState::countsChanged)));
  // New-message banners follow the syncs while the dashboard is shown.
  subscriptions_.push_back(container_.listen(messagingBannerDispatcherProvider, [](const auto*, const auto&) {}));
  subscriptions_.push_back(container_.listen(joinRequestCountProvider, [this](const int*, const int&) {
    Q_EMIT countsChanged();
    Q_EMIT menuChanged();
  }));
  subscriptions_.push_back(container_.listen(reportCountProvider, changed(&DashboardState::menuChanged)));
  subscriptions_.push_back(container_.listen(ownProfileNameProvider, changed(&DashboardState::userChanged)));
  // A new user can change three things: the menu rows through permissions, the welcome through the
  // first name, and the watched profile through the id.
  subscriptions_.push_back(container_.listen(userProvider, [this](const auto*, const auto&) {
    Q_EMIT userChanged();
    Q_EMIT menuChanged();
    considerWelcome();
    watchOwnProfile();
  }));
  // The listener above reports changes only, so a user who is already signed in has to be picked
  // up by hand.
  watchOwnProfile();
  // Nothing reacts to these two values. The listeners keep the providers in use, so that a stored
  // return tab is still there when handleBack reads it.
  subscriptions_.push_back(container_.listen(tabReturnProvider, [](const auto*, const auto&) {}));
  subscriptions_.push_back(container_.listen(trackSignInProvider, [](const bool*, const bool&) {}));
  subscriptions_.push_back(
      container_.listen(eventProvider, [this](const EventData*, const EventData& next) { onEvent(int(next.type())); }));
  subscriptions_.push_back(container_.listen(notificationPermissionProvider, [this](const bool*, const bool& show) {
    if (!show) return;
    const std::weak_ptr<bool> dead = dead_;
    // The state returns to false before the signal goes out, so a later true is a change again and
    // can ask for another notice.
    timers_.push_back(core::clock().singleShot(kNoticeDelay, [this, dead] {
      if (dead.expired() || *dead.lock()) return;
      container_.notifier(notificationPermissionProvider).set(false);
      Q_EMIT notificationNoticeRequested();
    }));
  }));

  const auto features = container_.read(dashboardFeaturesProvider);

  // The first loads of the menus' channel lists, remembered while they run.
  // Nothing is captured: the lambda object is gone once this function
  // returns, while the load it starts goes on.
  auto track = [](DashboardState* self, std::weak_ptr<bool> dead, QCoro::Task<void> task,
                  bool DashboardState::*flag) -> QCoro::Task<void> {
    // A QCoro task runs at once up to its first suspension, so the menu already shows the loading
    // state when startVisit goes on.
    self->*flag = true;
    Q_EMIT self->menuChanged();
    try {
      co_await std::move(task);
    } catch (...) {
      core::debugPrint(QStringLiteral("Dashboard: channel refresh failed: ") +
                       core::errorText(std::current_exception()));
    }
    // From here on self may be dangling, so the flag is tested before any member is used.
    if (dead.expired() || *dead.lock()) co_return;
    // Reached after a failed load as well, because the catch above swallows the error; otherwise
    // the menu would show loading for good.
    self->*flag = false;
    Q_EMIT self->menuChanged();
  };
  auto managed = features->refreshManagedChannels();
  core::unawaited(track(this, dead_, std::move(managed), &DashboardState::managedChannelsLoading_),
                  QStringLiteral("Dashboard: "));
  auto mine = features->refreshMyChannels();
  core::unawaited(track(this, dead_, std::move(mine), &DashboardState::myChannelsLoading_),
                  QStringLiteral("Dashboard: "));
  core::unawaited(features->refreshJoinRequestCount(), QStringLiteral("Join request count failed: "));

  readWelcomeFlag();

  // Starts a turn later, so the page is fully constructed before this load can change the slots.
  later(this, [this] {
    const auto f = container_.read(dashboardFeaturesProvider);
    core::unawaited(f->refreshVideosAvailable(), QStringLiteral("Videos availability failed: "));
  });

  // The version text, without a suffix after a hyphen.
  later(this, [this] {
    auto read = [](DashboardState* self, std::weak_ptr<bool> dead) -> QCoro::Task<void> {
      const PackageInfo info = co_await self->container_.future(packageInfoLoaderProvider);
      if (dead.expired() || *dead.lock()) co_return;
      // Keeps what stands before the first hyphen: "4.12.0-beta" becomes "4.12.0", and a text
      // without a hyphen stays whole.
      self->versionText_ = info.version().section(QLatin1Char('-'), 0, 0);
      Q_EMIT self->versionTextChanged();
    };
    core::unawaited(read(this, dead_), QStringLiteral("Dashboard: version not read: "));
  });

  // The mark is cleared after logging, so a dashboard built later does not log the same sign-in
  // again. The write waits one turn to stay out of the construction.
  if (container_.read(trackSignInProvider)) {
    scope_.logEvent(QStringLiteral("SIGN_IN"), QStringLiteral("signed in to the app"));
    later(this, [this] { container_.notifier(trackSignInProvider).set(false); });
  }
}

// Looks for the stored welcome row. Its presence alone decides; the value in it is not examined.
// The result moves welcomeRead_ out of its initial state, and considerWelcome does nothing until
// that has happened.
void DashboardState::readWelcomeFlag() {
  auto read = [](DashboardState* self, std::weak_ptr<bool> dead) -> QCoro::Task<void> {
    bool found = false;
    try {
      auto dao = self->container_.read(supportDaoProvider);
      auto task = dao->getSingle<ConfigTableData>(core::db::SqlCondition::equals(QStringLiteral("key"), kWelcomeKey));
      found = (co_await std::move(task)).has_value();
    } catch (...) {
      // A failed read counts as a first visit.
      found = false;
    }
    if (dead.expired() || *dead.lock()) co_return;
    self->welcomeRead_ = found ? WelcomeRead::found : WelcomeRead::missing;
    Q_EMIT self->welcomeCheckedChanged();
    // The flag and the user's name can arrive in either order. This call covers the flag coming
    // last, the one in the user listener covers the name coming last.
    self->considerWelcome();
  };
  core::unawaited(read(this, dead_), QStringLiteral("Dashboard: "));
}

// Asks for the welcome when the row is known to be missing and the user has a first name. A user
// without a name yet is no refusal: the next user change tries again.
void DashboardState::considerWelcome() {
  if (welcomeRead_ != WelcomeRead::missing) return;
  const auto user = container_.read(userProvider);
  if (!user || user->firstName().isEmpty()) return;
  const std::weak_ptr<bool> dead = dead_;
  timers_.push_back(core::clock().singleShot(kWelcomeDelay, [this, dead] {
    if (dead.expired() || *dead.lock()) return;
    Q_EMIT welcomeRequested();
  }));
  // The container is passed as a parameter, not captured: the lambda object is gone when this
  // function returns, while the coroutine may still be suspended. It uses nothing of the page, so
  // the write can finish after the page closes.
  auto write = [](core::ProviderContainer& container) -> QCoro::Task<void> {
    auto dao = container.read(supportDaoProvider);
    auto task = dao->insertOrUpdate(ConfigTableCompanion{.key = kWelcomeKey, .value = QStringLiteral("true")});
    co_await std::move(task);
  };
  core::unawaited(write(container_), QStringLiteral("Dashboard: welcome flag not stored: "));
}

// The post events only choose a text key, and the call at the end translates and shows it. The
// channel case has a fixed text and returns early, as do events with nothing to show.
void DashboardState::onEvent(int type) {
  QString key;
  switch (EventType(type)) {
    case EventType::deletePost:
      key = QStringLiteral("5_4_delete_a_post_post_deletedConfirmation_helpText");
      break;
    case EventType::pinPost:
      key = QStringLiteral("4_5_post_menu_pinnedConfirmation_helpText");
      break;
    case EventType::unPinPost:
      key = QStringLiteral("4_5_post_menu_unpinnedConfirmation_helpText");
      break;
    case EventType::deleteChannel:
      scope_.snackBars()->showSnackMessage(QStringLiteral("The channel has been deleted"));
      return;
    default:
      return;
  }
  scope_.snackBars()->showSnackMessage(scope_.tr(key));
}

// A negative index, such as -1, is read as tab 0, so callers can rely on a value of at least 0.
int DashboardState::activeTab() const { return tabs_ ? std::max(0, tabs_->activeIndex()) : 0; }

// While the answer is unknown the videos count as available, so the slot is offered until a load
// says otherwise.
bool DashboardState::videosAvailable() const { return container_.read(videosAvailableProvider).value_or(true); }

QVariantList DashboardState::navSlots() const {
  QVariantList out;
  // The label is translated when the list is read, which is why a locale change has to announce
  // the slots as changed.
  for (NavSlot slot : visibleNavSlots(videosAvailable())) {
    out.append(QVariantMap{{QStringLiteral("name"), core::enumValueName(slot)},
                           {QStringLiteral("labelKey"), navSlotLabelKey(slot)},
                           {QStringLiteral("label"), scope_.tr(navSlotLabelKey(slot))},
                           {QStringLiteral("icon"), slotIcon(slot)}});
  }
  return out;
}

// A slot's position is not its tab index: pray is a slot without a tab, and the visible slots
// depend on whether videos are available. The qualifier selects the free function instead of this
// member.
int DashboardState::selectedSlotIndex() const { return quorvel::selectedSlotIndex(activeTab(), videosAvailable()); }

bool DashboardState::topBarVisible() const { return container_.read(topBarVisibleProvider); }
bool DashboardState::hasTopBar() const { return activeTab() != kVideosTab; }

// The videos tab has no top bar and falls to the default, which gives an empty key.
QString DashboardState::topBarTitleKey() const {
  switch (activeTab()) {
    case kHomeTab:
      return QStringLiteral("4_2_home_feed_pageTitle");
    case kDiscoverTab:
      return QStringLiteral("4_0_main_app_navigation_navigation_discover_label");
    case kGlobalTab:
      return QStringLiteral("21_0_global_stories_pageTitle");
    default:
      return {};
  }
}

// While the count is loading for the first time, or has failed without a value, the result is 0.
int DashboardState::notificationCount() const {
  const auto count = container_.read(notificationCountProvider);
  return count.hasValue() ? count.value() : 0;
}
int DashboardState::messengerUnread() const {
  return container_.read(messengerUnreadTotalProvider).valueOrNull().value_or(0);
}
QString DashboardState::messengerBadge() const { return unreadBadgeLabel(messengerUnread()); }
QString DashboardState::messagingBadge() const { return unreadBadgeLabel(messagingUnread()); }
int DashboardState::messagingUnread() const {
  return int(container_.read(messagingUnreadCountProvider).valueOrNull().value_or(0));
}
int DashboardState::joinRequestCount() const { return container_.read(joinRequestCountProvider); }
bool DashboardState::signedIn() const { return container_.read(userProvider).has_value(); }

bool DashboardState::showJoinRequestsRow() const { return joinRequestCount() > 0; }

bool DashboardState::showReportsRow() const {
  const auto user = container_.read(userProvider);
  // Without a signed-in user the row stays hidden, and the permission is not asked for.
  return user && user->hasPermission(Permission::view_moderation_reports);
}

bool DashboardState::showCreateChannelRow() const {
  const auto user = container_.read(userProvider);
  return user && user->hasPermission(Permission::create_channels);
}

// The card appears as soon as one of its parts has something to show. One join request is enough,
// even for a member with no permissions and no managed channels.
bool DashboardState::showModerationCard() const {
  return joinRequestCount() >= 1 || showReportsRow() || showCreateChannelRow() || showManagedChannels();
}

namespace {
QVariantList channelRows(const core::AsyncValue<QList<ChannelModel>>& list) {
  QVariantList rows;
  // An error gives no rows, even if the value still holds an earlier list. showManagedChannels
  // applies the same test, so it is true exactly when managedChannels returns rows.
  if (list.hasError() || !list.valueOrNull()) return rows;
  for (const ChannelModel& channel : *list.valueOrNull()) {
    rows.append(QVariantMap{
        {QStringLiteral("id"), channel.id()},
        {QStringLiteral("name"), channel.name()},
        {QStringLiteral("avatarImageId"), channel.avatarImageId().value_or(QString())},
        {QStringLiteral("avatarBlurHash"), channel.avatarImage() ? channel.avatarImage()->blurHash() : QString()},
        {QStringLiteral("status"), core::enumValueName(channel.status())},
        {QStringLiteral("unseenPostCount"), channel.unseenPostCount()},
        {QStringLiteral("unseenBadge"), unseenBadge(channel.unseenPostCount())},
    });
  }
  return rows;
}
}  // namespace

QVariantList DashboardState::managedChannels() const { return channelRows(container_.read(managedChannelsProvider)); }

QVariantList DashboardState::myChannels() const { return channelRows(container_.read(myChannelsProvider)); }

bool DashboardState::showManagedChannels() const {
  const auto list = container_.read(managedChannelsProvider);
  return !list.hasError() && list.valueOrNull() && !list.valueOrNull()->isEmpty();
}

void DashboardState::openChannel(const QString& channelId) {
  core::unawaited(scope_.router().push(core::RouteValue{.name = QStringLiteral("ChannelDetailRoute"),
                                                        .args = ChannelDetailRouteArgs{.channelId = channelId}}),
                  QStringLiteral("Navigation: "));
}

// The edit page needs the whole channel, so it is looked up by id in the loaded list. A list that
// has not loaded, or an id that is not in it, opens nothing.
void DashboardState::editChannel(const QString& channelId) {
  const auto list = container_.read(managedChannelsProvider);
  if (!list.valueOrNull()) return;
  for (const ChannelModel& channel : *list.valueOrNull()) {
    if (channel.id() != channelId) continue;
    core::unawaited(scope_.router().push(core::RouteValue{.name = QStringLiteral("ChannelEditRoute"),
                                                          .args = ChannelEditRouteArgs{.channel = channel}}),
                    QStringLiteral("Navigation: "));
    return;
  }
}

// A count of 12 gives "12"; zero and an unknown count give an empty text, so no number is shown
// for them.
QString DashboardState::reportCountText() const {
  const auto count = container_.read(reportCountProvider).valueOrNull();
  return count && *count >= 1 ? QString::number(*count) : QString();
}

// Until the package information has been read, the label is filled with an empty version;
// versionTextChanged then brings the real one.
QString DashboardState::versionLabel() const {
  return scope_.tr(QStringLiteral("4_3_home_app_menu_appMenu_appVersion_label"),
                   {{QStringLiteral("version"), versionText_}});
}

// Keeps one profile stream running for the signed-in member. It is called on every user change,
// but only a different id does anything: an edited name keeps the stream, a sign-out ends it, and
// another member replaces it.
void DashboardState::watchOwnProfile() {
  const auto user = container_.read(userProvider);
  const QString id = user ? user->id() : QString();
  if (id == ownProfileUserId_) return;
  // Taken before the id is overwritten. On the first call it is false, so a name that is already
  // in the provider stays until the stream reports.
  const bool hadMember = !ownProfileUserId_.isEmpty();
  ownProfileUserId_ = id;
  // Dropping the old subscription first keeps the previous member's profile from being written
  // over the cleared values.
  ownProfileWatch_ = {};
  // Another member's name and picture go with them.
  if (hadMember) {
    profilePictureId_.clear();
    container_.notifier(ownProfileNameProvider).set(std::nullopt);
  }
  if (id.isEmpty()) return;
  core::unawaited(runOwnProfileWatch(QPointer<DashboardState>(this), id), QStringLiteral("Own profile: "));
}

// Works through a guarded pointer because the page can be destroyed while the stream is being
// opened. The user id is a copy of its own, so it stays valid and can be compared after the wait.
QCoro::Task<void> DashboardState::runOwnProfileWatch(QPointer<DashboardState> self, QString userId) {
  if (!self) co_return;
  std::shared_ptr<ProfileService> service = self->container_.read(profileServiceProvider);
  auto load = service->watchOwnProfile(userId);
  core::Stream<std::optional<ProfileModel>> stream = co_await std::move(load);
  // The member may also have changed during the wait. If member A's stream opens after a switch to
  // B, it is dropped here, so it cannot replace B's watch.
  if (!self || self->ownProfileUserId_ != userId) co_return;
  DashboardState* state = self.data();
  // The listener can hold a plain pointer because the subscription is a member and goes away with
  // the object.
  state->ownProfileWatch_ = stream.listen(
      [state](const std::optional<ProfileModel>& profile) {
        // No row yet: what is known stays.
        if (!profile) return;
        // The explicit picture id comes first, then the id of the attached picture; with neither,
        // the text is empty, which also removes an earlier picture.
        const QString picture = profile->profilePictureId().value_or(
            profile->profilePicture() ? profile->profilePicture()->id() : QString());
        state->profilePictureId_ = picture;
        state->container_.notifier(ownProfileNameProvider).set(profile->fullName());
        Q_EMIT state->userChanged();
      },
      [](const std::exception_ptr&) {});
}

QString DashboardState::profileName() const { return container_.read(ownProfileNameProvider).value_or(QString()); }
bool DashboardState::hasProfile() const { return container_.read(ownProfileNameProvider).has_value(); }

bool DashboardState::isWide(double width) { return isWideDashboard(width); }

void DashboardState::setActiveTab(int index) {
  if (tabs_) scope_.router().setActiveTab(tabs_, index);
}

// Handles a press in the footer. The top bar is shown first, so this happens even for a position
// without a slot. Pressing global from home refreshes notifications, resets the action button and
// switches the tab, leaving the feed filters alone; pressing it again clears the filters and
// refreshes the page.
void DashboardState::selectSlot(int position) {
  showTopBar(container_);
  const std::optional<NavSlot> slot = navSlotAt(position, videosAvailable());
  if (!slot) return;
  scope_.logEvent(QStringLiteral("FOOTER_NAVIGATION"), QStringLiteral("pressed the footer navigation"),
                  QJsonObject{{QStringLiteral("button"), core::enumValueName(*slot)}});
  // Pray opens a page above the tabs. It returns here, so the active tab, the return tab and the
  // action button stay as they were.
  if (*slot == NavSlot::pray) {
    Q_EMIT keyboardDismissRequested();
    scope_.pushRoute(QStringLiteral("PrayersRoute"));
    return;
  }
  // The optional is read without a test, which relies on every slot but pray having a tab. A new
  // slot without one must return before this line.
  const int tab = *tabIndexOfSlot(*slot);
  // Has to be computed before setActiveTab below; afterwards the pressed tab would always count as
  // the active one.
  const bool retap = tab == activeTab();
  // Choosing a tab by hand cancels a pending return, so the back action does not jump to a tab
  // left earlier.
  container_.notifier(tabReturnProvider).set(std::nullopt);
  if (!retap) resetActionFab(container_);
  const auto features = container_.read(dashboardFeaturesProvider);
  // For home only a second press refreshes, and refreshHome includes the notifications. Arriving
  // at home from another tab starts neither.
  if (*slot != NavSlot::home) {
    core::unawaited(features->refreshNotifications(), QStringLiteral("Notifications refresh failed: "));
  } else if (retap) {
    core::unawaited(refreshHome(container_, scope_.router()), QStringLiteral("Home refresh failed: "));
  }
  // Runs on every press of discover, both when switching to it and when it is already active.
  if (*slot == NavSlot::discover) incrementDiscoverReset(container_);
  if (*slot == NavSlot::global && retap) {
    // Region and topic are cleared before the refresh key changes, so the reload sees no filter.
    container_.notifier(feedRegionProvider).set(std::nullopt);
    container_.notifier(feedTopicProvider).set(std::nullopt);
    refreshDashboardIfVisible(container_, scope_.router());
  }
  setActiveTab(tab);
  core::unawaited(features->refreshJoinRequestCount(), QStringLiteral("Join request count failed: "));
  Q_EMIT keyboardDismissRequested();
}

// Returns true when the back action was used up by a tab change. On home with videos stored, the
// first call goes to videos and clears the stored tab, the second goes home, and the third returns
// false.
bool DashboardState::handleBack() {
  const int active = activeTab();
  std::optional<int> ret = container_.read(tabReturnProvider);
  // A stored tab equal to the active one would lead nowhere, so it counts as none. The fallback is
  // home, unless home is already active.
  if (!ret || *ret == active) ret = active != kHomeTab ? std::optional<int>(kHomeTab) : std::nullopt;
  if (!ret) return false;
  container_.notifier(tabReturnProvider).set(std::nullopt);
  showTopBar(container_);
  setActiveTab(*ret);
  return true;
}

void DashboardState::back() {
  // The route is popped only when no tab change took the action.
  if (!handleBack()) scope_.router().pop();
}

// Translates the view's numbers into a scroll notice: a positive direction is forward, a negative
// one reverse, and 0 idle. A user scroll with direction -1 at offset 120 on the home tab hides the
// bar; no decision leaves it as it is.
void DashboardState::scrolled(bool userScroll, bool vertical, int direction, double offset) {
  ScrollNotice notice{.kind = userScroll ? ScrollNoticeKind::userScroll : ScrollNoticeKind::update,
                      .vertical = vertical,
                      .direction = direction > 0   ? ScrollDirection::forward
                                   : direction < 0 ? ScrollDirection::reverse
                                                   : ScrollDirection::idle,
                      .offset = offset};
  if (auto decision = topBarDecision(activeTab(), notice)) setTopBarVisible(container_, *decision);
}

void DashboardState::openMessagingInbox() { scope_.pushRoute(QStringLiteral("MessagingInboxRoute")); }

void DashboardState::openNotifications() {
  scope_.logEvent(QStringLiteral("NOTIFICATIONS_ICON"), QStringLiteral("pressed the \"notifications\" icon"),
                  QJsonObject{{QStringLiteral("count"), QString::number(notificationCount())}});
  scope_.pushRoute(QStringLiteral("NotificationsRoute"));
}

void DashboardState::openMessenger() {
  scope_.logEvent(QStringLiteral("MESSAGES_ICON"), QStringLiteral("pressed the \"messages\" icon"),
                  QJsonObject{{QStringLiteral("count"), QString::number(messengerUnread())}});
  scope_.pushRoute(QStringLiteral("InboxRoute"));
}

// Reloads what the menu lists each time it opens. These loads do not set the loading flags, which
// belong to the first loads in startVisit, so rows already there stay without a loading state.
void DashboardState::appMenuOpened() {
  scope_.logEvent(QStringLiteral("APP_MENU"), QStringLiteral("viewed the \"App\" menu"));
  const auto features = container_.read(dashboardFeaturesProvider);
  core::unawaited(features->refreshManagedChannels(), QStringLiteral("Managed channels refresh failed: "));
  core::unawaited(features->refreshMyChannels(), QStringLiteral("My channels refresh failed: "));
  core::unawaited(features->refreshJoinRequestCount(), QStringLiteral("Join request count failed: "));
}

void DashboardState::settingsMenuOpening() {
  scope_.logEvent(QStringLiteral("SETTINGS_MENU"), QStringLiteral("viewed the \"Settings\" menu"));
}

void DashboardState::menuShown() {
  // A repeated call is ignored; otherwise the dashboard's own name could be stored as the previous
  // owner and the real one lost.
  if (scrollClaimed_) return;
  scrollClaimed_ = true;
  previousScrollOwner_ = container_.read(primaryScrollControllerProvider);
  // The previous owner is read at once, but the new one is written a turn later, so that providers
  // do not change while the menu is being built.
  later(this, [this] { container_.notifier(primaryScrollControllerProvider).set(kDashboardName); });
}

void DashboardState::menuHidden() {
  if (!scrollClaimed_) return;
  scrollClaimed_ = false;
  if (!previousScrollOwner_) return;
  // Copies are taken because the destructor calls this function too, and the object is gone by the
  // time the timer fires.
  const std::optional<QString> previous = previousScrollOwner_;
  core::ProviderContainer* container = &container_;
  // The container outlives the page; the write runs after the current build.
  QTimer::singleShot(0, &container_, [container, previous] {
    container->notifier(primaryScrollControllerProvider).set(previous);
  });
}

void DashboardState::openJoinRequests() { scope_.pushRoute(QStringLiteral("ChannelJoinRequestRoute")); }
void DashboardState::openReports() { scope_.pushRoute(QStringLiteral("ModerationReportsRoute")); }
void DashboardState::openCreateChannel() { scope_.pushRoute(QStringLiteral("ChannelCreateRoute")); }
void DashboardState::addChannel() {
  core::unawaited(addChannelFlow(), QStringLiteral("Adding a channel failed: "));
}

QCoro::Task<void> DashboardState::addChannelFlow() {
  // Everything used after the page closes is taken now: the dashboard may be
  // gone by then.
  QPointer<SnackBarController> snackBars = scope_.snackBars();
  const QString added = scope_.tr(QStringLiteral("19_1_signUp_ChannelCode_channelAdded"));
  std::shared_ptr<DashboardFeatures> features = container_.read(dashboardFeaturesProvider);
  auto page = scope_.router().pushForResult(core::RouteValue{.name = QStringLiteral("ChannelCodeJoinRoute")});
  const std::optional<QVariant> result = co_await std::move(page);
  // Only a real boolean true counts as a channel added. The type is tested first because QVariant
  // also converts other values, such as the number 1, to true. A page closed without a result ends
  // here quietly.
  if (!result || result->typeId() != QMetaType::Bool || !result->toBool()) co_return;
  auto refresh = features->refreshMyChannels();
  // The message comes after the reload, so the new channel can already be in the list when it
  // appears. If the reload throws, no message is shown and the error goes to addChannel.
  co_await std::move(refresh);
  if (snackBars) snackBars->showSnackMessage(added);
}

void DashboardState::openHelpCenter() {
  scope_.logEvent(QStringLiteral("OPEN_FAQ"), QStringLiteral("viewed the \"FAQ\" page"));
  scope_.openExternal(scope_.links().websitePage(QStringLiteral("/support/faq")));
}

void DashboardState::openContactSupport() { scope_.pushRoute(QStringLiteral("ContactSupportRoute")); }

void DashboardState::openPrivacyPolicy() { scope_.openExternal(scope_.links().websitePage(QStringLiteral("/legal"))); }

void DashboardState::welcomeClosed() {
  // refreshHome ends with the notification check, so the notice can follow the welcome but does
  // not have to wait for the next visit.
  core::unawaited(refreshHome(container_, scope_.router()), QStringLiteral("Home refresh failed: "));
}

void DashboardState::openOwnProfile() {
  scope_.logEvent(QStringLiteral("PROFILE_VIEW_OWN"), QStringLiteral("viewed their own profile"));
  scope_.pushRoute(QStringLiteral("ProfileRoute"));
}

void DashboardState::sharePressed() {
  HomeEvents events(container_.read(analyticsServiceProvider));
  core::unawaited(events.shareButton(), QStringLiteral("Feed event: "));
}

void DashboardState::openInvites() {
  scope_.logEvent(QStringLiteral("SEE_YOUR_INVITES_MENU"), QStringLiteral("tapped to see their invites"));
  scope_.pushRoute(QStringLiteral("InviteOthersRoute"));
}

void DashboardState::confirmSignOut() {
  // The confirm handler captures the scope and not this object, because it runs later, when the
  // page may already be gone.
  ShellScope* scope = &scope_;
  scope_.dialogs()->showConfirmDialog(
      {.title = scope_.tr(QStringLiteral("4_3_home_app_menu_appMenu_signOut_menuItem")),
       .text = scope_.tr(QStringLiteral("4_3_home_app_menu_appMenu_signOutConfirmation_helpText")),
       .cancelLabel = scope_.tr(QStringLiteral("4_1_common_labels_and_buttons_common_no_label")),
       .confirmLabel = scope_.tr(QStringLiteral("4_1_common_labels_and_buttons_common_yes_label")),
       .onConfirm =
           [scope](DialogState& dialog) {
             dialog.close();
             auto auth = scope->container().read(authServiceProvider);
             // The sign-out is started but not awaited, so the message below appears without
             // waiting for it to finish.
             core::unawaited(auth->signOut(), QStringLiteral("Sign-out failed: "));
             scope->snackBars()->showSnackMessage(
                 scope->tr(QStringLiteral("2_1_authentication_authentication_signedOut_helpText")));
           },
       .destructive = true});
}

// Sizes the welcome dialog by window width. A 500x800 window is filled with square corners;
// 900x1000 gives 400x860 with padding 16 and radius 24; 1400x1000 gives 400x1000 without padding
// and radius 24. The limits are exclusive, so a width of exactly 600 still fills the window.
QVariantMap DashboardState::welcomeDialogGeometry(double windowWidth, double windowHeight) {
  const bool wide = windowWidth > 600;
  const bool extraWide = windowWidth > 1200;
  double width = windowWidth;
  double height = windowHeight;
  double padding = 0;
  if (extraWide) {
    width = 400;
  } else if (wide) {
    width = 400;
    height = 860;
    padding = 16;
  }
  return {{QStringLiteral("width"), width},
          {QStringLiteral("height"), height},
          {QStringLiteral("padding"), padding},
          {QStringLiteral("radius"), wide || extraWide ? 24 : 0}};
}

}  // namespace quorvel
