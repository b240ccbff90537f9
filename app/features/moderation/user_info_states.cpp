/*
 * Feeds the pages about one member: the profile header, the information cards and menu, the
 * activity history, the invites and the recovery code. A page takes the member from its route args
 * when it is attached, starts its loading coroutines through run() and announces results by
 * signals, on which the getters are read again. Coroutines that write to a page are static and
 * hold it by QPointer, because it can be destroyed while a request is running; they test the
 * pointer after waiting and before touching members. The recovery code page keeps no copy of its
 * data and reads the provider in each getter.
 */
#include "features/moderation/user_info_states.h"

#include "core/http/request_error.h"
#include "core/log/log.h"
#include "data/services/analytics_service.h"
#include "data/services/profile_channel_service.h"
#include "data/services/profile_service.h"
#include "data/services/recovery_code_provider.h"
#include "data/services/user_info_invites_service.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/user_info_activity_history_route_args.h"
#include "env/navigation/args/user_info_invites_route_args.h"
#include "env/navigation/args/user_info_recovery_code_route_args.h"
#include "env/navigation/args/user_info_route_args.h"
#include "features/moderation/user_info_texts.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Rethrows the stored exception to find its type. The server's own message is shown only for a
// RequestError with status 422 whose body is an object with a string "message"; everything else
// ends in the fixed sentence. The catch-all keeps the rethrown exception from leaving this
// function.
QString userInfoSignOutFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const core::RequestError& failure) {
    const QJsonValue message = failure.data().toObject().value(QLatin1String("message"));
    if (failure.status() == 422 && failure.data().isObject() && message.isString()) return message.toString();
  } catch (...) {
  }
  return QStringLiteral("Could not sign this user out. Please try again.");
}

// The picture is the avatar, else the cover, else an empty id. A privacy value other than "public"
// gets the private label.
QVariantMap userInfoChannelRow(const ChannelModel& channel) {
  return {{QStringLiteral("id"), channel.id()},
          {QStringLiteral("name"), channel.name()},
          {QStringLiteral("pictureId"), channel.avatarImageId().value_or(channel.coverImageId().value_or(QString()))},
          {QStringLiteral("subtitle"),
           AccountPageState::tr(channel.privacyString() == QLatin1String("public")
                          ? QStringLiteral("4_1_common_labels_and_buttons_common_public_label")
                          : QStringLiteral("4_1_common_labels_and_buttons_common_private_channel_label"))}};
}

}  // namespace

// The header ------------------------------------------------------------

void UserInfoPageState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  run(follow(this, c, memberId()));
}

// Waits for the profile stream, then keeps listening so the header follows later changes. The
// loading flag is cleared on both paths, otherwise a failed request would leave the page loading
// for good.
QCoro::Task<void> UserInfoPageState::follow(QPointer<UserInfoPageState> self, core::ProviderContainer* container,
                                            QString id) {
  std::shared_ptr<ProfileService> service = container->read(profileServiceProvider);
  core::Stream<std::optional<ProfileModel>> stream;
  try {
    stream = co_await service->watchProfile(id);
  } catch (...) {
    if (self) {
      self->profileLoading_ = false;
      Q_EMIT self->profileChanged();
    }
    // Passed on after the page is updated, so the failure still reaches run().
    throw;
  }
  if (!self) co_return;
  self->profileLoading_ = false;
  // The subscription is kept in watch_, and the callback tests the pointer itself because it runs
  // long after this coroutine has moved on.
  self->watch_ = stream.listen([self](const std::optional<ProfileModel>& profile) {
    if (!self) return;
    self->profile_ = profile;
    Q_EMIT self->profileChanged();
  });
  // Announces the end of loading even if the stream has not delivered a profile yet.
  Q_EMIT self->profileChanged();
}

QVariantMap UserInfoPageState::header() const {
  // The same keys are present with and without a profile, so the reader of the map needs no
  // separate case.
  if (!profile_) {
    return {{QStringLiteral("name"), QStringLiteral("Name not entered")},
            {QStringLiteral("initialsName"), QString()},
            {QStringLiteral("pictureId"), QString()},
            {QStringLiteral("location"), QStringLiteral("No location entered")},
            {QStringLiteral("phone"), QString()}};
  }
  const ProfileModel& p = *profile_;
  // Trimming removes the joining space when one of the names is empty: "" and "Diaz" give "Diaz".
  // A location without an address gives an empty text; "No location entered" is for a profile with
  // no location at all.
  return {{QStringLiteral("name"), p.fullName().isEmpty() ? QStringLiteral("Name not entered") : p.fullName()},
          {QStringLiteral("initialsName"), (p.firstName() + QLatin1Char(' ') + p.lastName()).trimmed()},
          {QStringLiteral("pictureId"), p.profilePictureId().value_or(QString())},
          {QStringLiteral("location"), p.location() ? p.locationAddress().value_or(QString())
                                                    : QStringLiteral("No location entered")},
          {QStringLiteral("phone"), p.phoneNumber().value_or(QString())}};
}

// The information page ----------------------------------------------------

QString UserInfoState::memberId() const {
  const auto* a = args<UserInfoRouteArgs>();
  return a ? a->userId() : QString();
}

void UserInfoState::onAttached() {
  // Starts the header's profile stream, on which infoRows() and the block entry of the menu also
  // depend; leaving this call out would keep both without a profile.
  UserInfoPageState::onAttached();
  if (core::ProviderContainer* c = container()) run(loadAll(this, c, memberId()));
}

// Loads the five cards side by side. QCoro tasks start when they are created, so all requests are
// under way before the first co_await below, and a slow one does not hold up the others' cards.
QCoro::Task<void> UserInfoState::loadAll(QPointer<UserInfoState> self, core::ProviderContainer* container, QString id) {
  std::shared_ptr<ProfileService> profiles = container->read(profileServiceProvider);
  std::shared_ptr<ProfileChannelService> channels = container->read(profileChannelServiceProvider);
  std::shared_ptr<UserInfoInvitesService> invites = container->read(userInfoInvitesServiceProvider);
  // Each part shows on its own; a failure only empties its own card.
  auto settle = [](auto task, auto& slot, QPointer<UserInfoState> page) -> QCoro::Task<void> {
    try {
      auto value = co_await std::move(task);
      if (page) slot.value = std::move(value);
    } catch (...) {
    }
    if (!page) co_return;
    slot.done = true;
    Q_EMIT page->loaded();
  };
  // `self` is used here without a test because this coroutine has not waited yet and is still
  // running inside onAttached().
  auto stats = settle(profiles->fetchProfileStats(id), self->stats_, self);
  auto admin = settle(channels->adminGroups(id), self->admin_, self);
  auto member = settle(channels->memberGroups(id), self->member_, self);
  auto waiting = settle(channels->waitingGroups(id), self->waiting_, self);
  auto people = settle(invites->fetchProfileInvitees(id), self->invitees_, self);
  // The order of waiting has no effect on what is shown, as settle() has already published each
  // result by itself. It also swallows exceptions, so one failed request does not end the
  // sequence.
  co_await std::move(stats);
  co_await std::move(admin);
  co_await std::move(member);
  co_await std::move(waiting);
  co_await std::move(people);
}

// A row appears only when the profile has its value, so the list can have zero to four rows, and
// has none before the profile arrives.
QVariantList UserInfoState::infoRows() const {
  QVariantList rows;
  if (!profile()) return rows;
  const ProfileModel& p = *profile();
  if (p.blockedAt()) {
    // formatInfoDateTime() takes a text, so the time is first written in ISO form with
    // milliseconds.
    rows.append(QVariantMap{{QStringLiteral("title"), QStringLiteral("Blocked by")},
                            {QStringLiteral("value"), p.blockedByName().value_or(QString()) + QStringLiteral(" \u2022 ") +
                                                          formatInfoDateTime(p.blockedAt()->toString(Qt::ISODateWithMs))},
                            {QStringLiteral("error"), true}});
  }
  if (p.invitorName()) {
    QString value = *p.invitorName();
    // Gives "Ana Diaz - Leeds", or just the name when the location is missing or empty.
    if (p.invitorLocation() && !p.invitorLocation()->isEmpty()) value += QStringLiteral(" - ") + *p.invitorLocation();
    // An empty profileId marks a row that leads nowhere: the inviter has no id, or the id equals
    // userId().
    const bool tappable = p.invitorId() && !p.invitorId()->isEmpty() && *p.invitorId() != userId();
    rows.append(QVariantMap{{QStringLiteral("title"), label(QStringLiteral("8_0_view_profile_profile_invitedBy_header"))},
                            {QStringLiteral("value"), value},
                            {QStringLiteral("profileId"), tappable ? *p.invitorId() : QString()}});
  }
  if (p.createdAt()) {
    rows.append(QVariantMap{{QStringLiteral("title"), label(QStringLiteral("8_0_view_profile_profile_userInfo_dateJoined"))},
                            {QStringLiteral("value"), formatInfoDate(*p.createdAt())}});
  }
  if (p.lastActiveAt()) {
    rows.append(QVariantMap{{QStringLiteral("title"), label(QStringLiteral("8_0_view_profile_profile_userInfo_lastActive"))},
                            {QStringLiteral("value"), formatInfoDate(*p.lastActiveAt())}});
  }
  return rows;
}

// Unlike the lists, the statistics report a failure as a state of its own: `done` without a value
// means the request failed.
QString UserInfoState::statsState() const {
  if (!stats_.done) return QStringLiteral("loading");
  return stats_.value ? QStringLiteral("loaded") : QStringLiteral("failed");
}

QVariantMap UserInfoState::stats() const {
  if (!stats_.value) return {};
  const ProfileStatsModel& s = *stats_.value;
  return {{QStringLiteral("prayer"), s.prayerCount()},         {QStringLiteral("praise"), s.praiseCount()},
          {QStringLiteral("obedience"), s.obedienceCount()},   {QStringLiteral("salvation"), s.salvationCount()},
          {QStringLiteral("baptism"), s.baptismCount()},       {QStringLiteral("post"), s.postCount()}};
}

// A failed request and an empty list both give "empty". The "rows" key exists only in the "loaded"
// state, so check the state before reading it.
QVariantMap UserInfoState::channelList(const Loaded<QList<ChannelModel>>& list) {
  if (!list.done) return {{QStringLiteral("state"), QStringLiteral("loading")}};
  if (!list.value || list.value->isEmpty()) return {{QStringLiteral("state"), QStringLiteral("empty")}};
  QVariantList rows;
  for (const ChannelModel& channel : *list.value) rows.append(userInfoChannelRow(channel));
  return {{QStringLiteral("state"), QStringLiteral("loaded")}, {QStringLiteral("rows"), rows}};
}

// Follows the same three states as channelList(), with a failure again shown as "empty".
QVariantMap UserInfoState::invitees() const {
  if (!invitees_.done) return {{QStringLiteral("state"), QStringLiteral("loading")}};
  if (!invitees_.value || invitees_.value->isEmpty()) return {{QStringLiteral("state"), QStringLiteral("empty")}};
  QVariantList rows;
  for (const InviteeModel& invitee : *invitees_.value) {
    rows.append(QVariantMap{{QStringLiteral("id"), invitee.id()},
                            {QStringLiteral("name"), invitee.fullName()},
                            {QStringLiteral("pictureId"), invitee.profilePicture() ? invitee.profilePicture()->id() : QString()},
                            {QStringLiteral("subtitle"), invitee.location() ? invitee.location()->address() : QString()}});
  }
  return {{QStringLiteral("state"), QStringLiteral("loaded")}, {QStringLiteral("rows"), rows}};
}

// The permissions tested are those of user(), while the choice between block and unblock comes
// from the viewed profile. Until that profile has loaded, or when it has no blockedAt, the entry
// is "block". Without a user the menu is empty.
QVariantList UserInfoState::menuItems() const {
  const std::optional<UserModel> me = user();
  QVariantList items;
  if (!me) return items;
  // The action names must match those compared in act(), which ignores a name it does not know.
  auto add = [&](const char* action, const QString& text) {
    items.append(QVariantMap{{QStringLiteral("action"), QLatin1String(action)}, {QStringLiteral("label"), text}});
  };
  if (me->hasPermission(Permission::view_invites)) add("invites", QStringLiteral("See invites"));
  if (me->hasPermission(Permission::generate_recovery_code)) add("recoveryCode", QStringLiteral("Get recovery code"));
  if (me->hasPermission(Permission::view_user_info)) add("history", QStringLiteral("View activity history"));
  if (me->hasPermission(Permission::moderate_profile)) {
    if (profile() && profile()->blockedAt()) {
      add("unblock", QStringLiteral("Unblock user"));
    } else {
      add("block", QStringLiteral("Block user"));
    }
    add("signOut", QStringLiteral("Sign user out"));
  }
  return items;
}

void UserInfoState::act(const QString& action) {
  const QString id = memberId();
  // The profile may not have arrived yet; the next page then receives empty names, and it takes
  // them from its args rather than loading them.
  const QString fullName = profile() ? profile()->fullName() : QString();
  if (action == QLatin1String("invites")) {
    push(core::RouteValue{.name = QStringLiteral("UserInfoInvitesRoute"),
                          .args = UserInfoInvitesRouteArgs{.userId = id,
                                                           .userFirstName = profile() ? profile()->firstName() : QString(),
                                                           .userFullName = fullName}});
  } else if (action == QLatin1String("recoveryCode")) {
    push(core::RouteValue{.name = QStringLiteral("UserInfoRecoveryCodeRoute"),
                          .args = UserInfoRecoveryCodeRouteArgs{.userId = id, .userFullName = fullName}});
  } else if (action == QLatin1String("history")) {
    push(core::RouteValue{.name = QStringLiteral("UserInfoActivityHistoryRoute"),
                          .args = UserInfoActivityHistoryRouteArgs{.userId = id, .userFullName = fullName}});
  } else if (action == QLatin1String("block") || action == QLatin1String("unblock")) {
    confirmBlock(action == QLatin1String("block"));
  } else if (action == QLatin1String("signOut")) {
    confirmSignOut();
  }
}

void UserInfoState::confirmBlock(bool block) {
  core::ProviderContainer* c = container();
  if (!c) return;
  const QString id = memberId();
  showConfirmDialog(
      block ? QStringLiteral("block") : QStringLiteral("unblock"),
      DialogState::Confirm{
          .title = block ? QStringLiteral("Block this user?") : QStringLiteral("Unblock this user?"),
          .text = block ? QStringLiteral("Are you sure you want to block this user?\nThey will be logged out and no "
                                         "longer be able to access the Quorvel app.")
                        : QStringLiteral("Are you sure you want to unblock this user?\nThey will be able to access the "
                                         "Quorvel app again."),
          .cancelLabel = QStringLiteral("Go back"),
          .confirmLabel = block ? QStringLiteral("Block") : QStringLiteral("Unblock"),
          .onConfirm = [c, id, block](DialogState& dialog) {
            // Closes the dialog before the request starts, so it does not stay open while the
            // server answers. The callback holds the container and the id but not the page, so the
            // request is sent even if the page has gone by then.
            dialog.close();
            run(setBlocked(c, id, block));
          },
          .destructive = true});
}

// Changes nothing on the page itself: the blocked row and the menu entry follow the profile that
// follow() receives. A failure leaves through run(), as it is not caught here.
QCoro::Task<void> UserInfoState::setBlocked(core::ProviderContainer* container, QString id, bool block) {
  std::shared_ptr<ProfileService> service = container->read(profileServiceProvider);
  if (block) {
    co_await service->blockUser(id);
  } else {
    co_await service->unblockUser(id);
  }
}

void UserInfoState::confirmSignOut() {
  core::ProviderContainer* c = container();
  if (!c) return;
  // The callback needs the page for its messages, unlike the one in confirmBlock(), and the page
  // may be destroyed before the user confirms.
  QPointer<UserInfoState> self(this);
  const QString id = memberId();
  showConfirmDialog(QStringLiteral("signOut"),
                    DialogState::Confirm{.title = QStringLiteral("Sign this user out?"),
                                         .text = QStringLiteral("Are you sure you want to sign this user out? They will "
                                                                "be signed out on all of their devices."),
                                         .cancelLabel = QStringLiteral("Go back"),
                                         .confirmLabel = QStringLiteral("Sign out"),
                                         .onConfirm = [self, c, id](DialogState& dialog) {
                                           dialog.close();
                                           run(signOut(self, c, id));
                                         },
                                         .destructive = true});
}

QCoro::Task<void> UserInfoState::signOut(QPointer<UserInfoState> self, core::ProviderContainer* container, QString id) {
  std::shared_ptr<ProfileService> service = container->read(profileServiceProvider);
  // The failure is kept rather than handled at once, so that one test of the page below covers
  // both outcomes.
  std::exception_ptr failure;
  try {
    co_await service->signOutProfile(id);
  } catch (...) {
    failure = std::current_exception();
  }
  // The request may outlast the page. Neither message is shown once the page is destroyed or no
  // longer mounted, even if signing out failed.
  if (!self || !self->mounted()) co_return;
  if (failure) {
    self->snackBars()->showToastMessage(userInfoSignOutFailure(failure));
  } else {
    const QString name = self->profile() ? self->profile()->fullName() : QString();
    self->snackBars()->showSnackMessage(name + QStringLiteral(" has been signed out"));
  }
}

// The activity history -------------------------------------------------------

QString UserInfoActivityHistoryState::memberId() const {
  const auto* a = args<UserInfoActivityHistoryRouteArgs>();
  return a ? a->userId() : QString();
}

void UserInfoActivityHistoryState::onAttached() {
  // Starts the header's stream; the history is loaded separately, so either can arrive first.
  UserInfoPageState::onAttached();
  if (core::ProviderContainer* c = container()) run(load(this, c, memberId()));
}

QCoro::Task<void> UserInfoActivityHistoryState::load(QPointer<UserInfoActivityHistoryState> self,
                                                     core::ProviderContainer* container, QString id) {
  std::shared_ptr<AnalyticsService> analytics = container->read(analyticsServiceProvider);
  QList<AnalyticModel> history;
  try {
    history = co_await analytics->fetchProfileAnalytics(id);
  } catch (...) {
    // A failed request looks like an empty history.
  }
  // From here success and failure take the same path: the list is replaced, loading ends and the
  // page is told once.
  if (!self) co_return;
  self->history_ = history;
  self->historyLoading_ = false;
  Q_EMIT self->historyChanged();
}

QVariantList UserInfoActivityHistoryState::entries() const {
  QVariantList list;
  for (const AnalyticModel& entry : history_) {
    list.append(QVariantMap{{QStringLiteral("description"), entry.description()},
                            {QStringLiteral("date"), formatInfoDateTime(entry.createdAt())}});
  }
  return list;
}

// The invites ------------------------------------------------------------------

void UserInfoInvitesState::onAttached() {
  const auto* a = args<UserInfoInvitesRouteArgs>();
  // Needs both the container and the route args; with either missing, no request is made and the
  // quota stays unset.
  if (core::ProviderContainer* c = container(); c && a) run(load(this, c, a->userId()));
}

QString UserInfoInvitesState::heading() const {
  const auto* a = args<UserInfoInvitesRouteArgs>();
  return a ? a->userFullName() + QStringLiteral("' invites") : QString();
}

QString UserInfoInvitesState::usage() const {
  const auto* a = args<UserInfoInvitesRouteArgs>();
  // Empty until the quota is loaded. With 3 used of 10 it reads "Ana has used 3 of 10 invites."
  if (!quota_ || !a) return {};
  return a->userFirstName() + QStringLiteral(" has used ") + QString::number(quota_->used()) + QStringLiteral(" of ") +
         QString::number(quota_->total()) + QStringLiteral(" invites.");
}

// Gives one row per invite in the quota, used ones first. There are no rows until both the quota
// and the invitees are loaded.
QVariantList UserInfoInvitesState::slotRows() const {
  QVariantList rows;
  if (!quota_ || !invitees_) return rows;
  for (int i = 0; i < quota_->total(); ++i) {
    // The second test keeps at() within the list when the quota counts more used invites than
    // there are invitees. With a total of 5, 3 used and 2 invitees, rows 0 and 1 show people and
    // rows 2 to 4 show as unused.
    if (i < quota_->used() && i < invitees_->size()) {
      const InviteeModel& invitee = invitees_->at(i);
      rows.append(QVariantMap{{QStringLiteral("used"), true},
                              {QStringLiteral("index"), i},
                              {QStringLiteral("id"), invitee.id()},
                              {QStringLiteral("name"), invitee.fullName()},
                              {QStringLiteral("pictureId"), invitee.profilePicture() ? invitee.profilePicture()->id() : QString()},
                              {QStringLiteral("location"), invitee.location() ? invitee.location()->address() : QString()}});
    } else {
      rows.append(QVariantMap{{QStringLiteral("used"), false}, {QStringLiteral("index"), i}});
    }
  }
  return rows;
}

void UserInfoInvitesState::setSlider(double value) {
  // Keeps whole numbers from 0 to 12: 3.6 becomes 4 and 12.7 becomes 12. As both sides are whole,
  // the exact comparison below is reliable, and small movements that round to the same number send
  // no signal.
  const double kept = std::clamp(std::round(value), 0.0, 12.0);
  if (kept == slider_) return;
  slider_ = kept;
  Q_EMIT sliderChanged();
}

QCoro::Task<void> UserInfoInvitesState::load(QPointer<UserInfoInvitesState> self, core::ProviderContainer* container,
                                             QString id) {
  std::shared_ptr<UserInfoInvitesService> service = container->read(userInfoInvitesServiceProvider);
  // Both requests are started before either is awaited, so they run side by side.
  auto quota = service->fetchProfileInviteQuota(id);
  auto people = service->fetchProfileInvitees(id);
  std::optional<InviteModel> loadedQuota;
  std::optional<QList<InviteeModel>> loadedPeople;
  std::exception_ptr failure;
  try {
    loadedQuota = co_await std::move(quota);
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    loadedPeople = co_await std::move(people);
  } catch (...) {
    // The people are awaited even when the quota failed, but the first error is the one kept, so a
    // double failure shows one toast.
    if (!failure) failure = std::current_exception();
  }
  if (!self) co_return;
  // On failure the earlier quota and invitees stay as they were. The error ends here, so give()
  // does not see a failed reload.
  if (failure) {
    if (self->mounted()) self->snackBars()->showToastMessage(core::errorText(failure));
    co_return;
  }
  // Both are replaced before the signal, so slotRows() never combines a new quota with the old
  // people.
  self->quota_ = loadedQuota;
  self->invitees_ = loadedPeople;
  Q_EMIT self->changed();
}

void UserInfoInvitesState::giveMore() {
  const auto* a = args<UserInfoInvitesRouteArgs>();
  core::ProviderContainer* c = container();
  // setSlider() keeps slider_ whole, so the conversion loses nothing; at 0 there is nothing to
  // give.
  const int count = int(slider_);
  if (!a || !c || count <= 0 || busy_) return;
  // Set before the coroutine starts, so a second tap cannot send the invites twice.
  busy_ = true;
  Q_EMIT changed();
  run(give(this, c, a->userId(), count));
}

// `count` is passed by value, so moving the slider during the request changes neither the number
// given nor the one in the message.
QCoro::Task<void> UserInfoInvitesState::give(QPointer<UserInfoInvitesState> self, core::ProviderContainer* container,
                                             QString id, int count) {
  std::shared_ptr<UserInfoInvitesService> service = container->read(userInfoInvitesServiceProvider);
  std::exception_ptr failure;
  try {
    co_await service->giveMoreInvites(id, count);
    // The page stays busy until the reload ends. As load() handles failed requests itself, an
    // exception caught below comes from giving the invites, and a failed reload still ends with
    // the "invites given" message.
    if (self) co_await load(self, container, id);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  // Cleared after a failure too, otherwise giveMore() would refuse every later attempt.
  self->busy_ = false;
  Q_EMIT self->changed();
  if (!self->mounted()) co_return;
  if (failure) {
    self->snackBars()->showToastMessage(core::errorText(failure));
    co_return;
  }
  // Reset only after success, so a failed attempt keeps the chosen number for another try.
  self->slider_ = 0.0;
  Q_EMIT self->sliderChanged();
  self->snackBars()->showSnackMessage(QString::number(count) + QStringLiteral(" invites given"));
}

// The recovery code --------------------------------------------------------------

QString UserInfoRecoveryCodeState::memberId() const {
  const auto* a = args<UserInfoRecoveryCodeRouteArgs>();
  return a ? a->userId() : QString();
}

QString UserInfoRecoveryCodeState::intro() const {
  const auto* a = args<UserInfoRecoveryCodeRouteArgs>();
  return QStringLiteral("The recovery code for ") + (a ? a->userFullName() : QString()) + QStringLiteral(" is:");
}

void UserInfoRecoveryCodeState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  subscriptions_.push_back(c->listen(recoveryCodeProvider(memberId()), [this](const auto*, const auto&) {
    // Queued so the getters read the provider on a later turn of the event loop, not in the middle
    // of its notification. Qt drops the queued call if the page is destroyed first.
    QMetaObject::invokeMethod(this, &UserInfoRecoveryCodeState::changed, Qt::QueuedConnection);
  }));
  // The getters answer "loading" or empty without a container, so they are read once more now that
  // there is one.
  Q_EMIT changed();
}

QString UserInfoRecoveryCodeState::state() const {
  core::ProviderContainer* c = container();
  if (!c) return QStringLiteral("loading");
  const auto value = c->read(recoveryCodeProvider(memberId()));
  // Loading is tested first and wins over an error or a value held at the same time. A provider
  // with none of the three also counts as loading.
  if (value.isLoading()) return QStringLiteral("loading");
  if (value.hasError()) return QStringLiteral("error");
  return value.hasValue() ? QStringLiteral("code") : QStringLiteral("loading");
}

QString UserInfoRecoveryCodeState::code() const {
  core::ProviderContainer* c = container();
  if (!c) return {};
  const auto value = c->read(recoveryCodeProvider(memberId()));
  // Empty while loading, even if a value is still held, so a code that is being replaced is
  // neither shown nor copied.
  return !value.isLoading() && !value.hasError() && value.hasValue() ? value.valueOrNull()->code() : QString();
}

QString UserInfoRecoveryCodeState::expiry() const {
  core::ProviderContainer* c = container();
  if (!c) return {};
  const auto value = c->read(recoveryCodeProvider(memberId()));
  // Does not test for loading, unlike code(), so the expiry text remains while a held value is
  // being reloaded.
  return value.hasValue() && !value.hasError() ? recoveryCodeExpiryText(value.valueOrNull()->expiresAt()) : QString();
}

QString UserInfoRecoveryCodeState::errorText() const {
  core::ProviderContainer* c = container();
  if (!c) return {};
  const auto value = c->read(recoveryCodeProvider(memberId()));
  return value.hasError() ? core::errorText(value.error()) : QString();
}

void UserInfoRecoveryCodeState::copy() {
  const QString text = code();
  // code() is empty during loading and after an error, so in those states nothing is copied and no
  // message appears.
  if (text.isEmpty()) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
  snackBars()->showSnackMessage(label(QStringLiteral("4_1_common_labels_and_buttons_common_textCopied_snackBar")));
}

void UserInfoRecoveryCodeState::generate() {
  core::ProviderContainer* c = container();
  // Ignores taps while a code is loading, so requests do not overlap. The result comes back
  // through the listener set up in onAttached().
  if (!c || state() == QLatin1String("loading")) return;
  auto& notifier = c->notifier(recoveryCodeProvider(memberId()));
  run(notifier.generateRecoveryCode());
}

void UserInfoRecoveryCodeState::retry() {
  // Invalidates the provider that the getters read, whereas generate() asks its notifier for a
  // code.
  if (core::ProviderContainer* c = container()) c->invalidate(recoveryCodeProvider(memberId()));
}

}  // namespace quorvel
