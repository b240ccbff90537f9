/*
 * Backs the invite, join-request and members pages, which share one scheme for searching and
 * reloading. Typed text passes through effect_ into setQuery(), which raises the generation and
 * calls the page's reload(); refresh() raises the refresh token as well. The loading coroutines
 * carry the number current at their start, and a reply whose number is out of date is dropped, so
 * a slow answer cannot overwrite a newer list. A change that succeeds updates or reloads the list,
 * closes the dialog and pops back to the page.
 */
#include "features/channel_admin/channel_people_states.h"

#include "core/async/unawaited.h"
#include "core/i18n/date_skeleton.h"
#include "data/api/user_notifier.h"
#include "data/services/analytics_service.h"
#include "data/services/channel_admin_services.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

// Takes the first letter of the first and of the last word: "Ada King Lovelace" gives "AL" and
// "Ada" gives "A". Splitting an empty name still yields one empty word, so first() is valid and
// the result is empty. A trailing space makes the last word empty, and "Ada " gives "A".
QString personInitials(const QString& fullName) {
  const QStringList words = fullName.split(QLatin1Char(' '));
  QString initials;
  if (!words.first().isEmpty()) initials += words.first().left(1).toUpper();
  if (words.size() >= 2 && !words.last().isEmpty()) initials += words.last().left(1).toUpper();
  return initials;
}

// The fields shared by the rows of the invite and members lists; callers add their own flags. An
// empty pictureId means there is no picture.
QVariantMap personRow(const QString& id, const QString& fullName, const QString& country,
                      const std::optional<ImageModel>& picture) {
  return {{QStringLiteral("id"), id},
          {QStringLiteral("fullName"), fullName},
          {QStringLiteral("country"), country},
          {QStringLiteral("initials"), personInitials(fullName)},
          {QStringLiteral("pictureId"), picture ? picture->id() : QString()}};
}

// ---- search and refresh ----

PeopleSearchState::PeopleSearchState(QObject* parent)
    : ChannelAdminPageState(parent), effect_([this] { setQuery(searchText_); }) {}

// Only the shown text changes at once. The query follows when effect_ runs its callback, which
// reads searchText_ at that moment and so takes the latest text.
void PeopleSearchState::setSearchText(const QString& text) {
  if (text == searchText_) return;
  searchText_ = text;
  Q_EMIT searchTextChanged();
  effect_.setKeys({key_, searchText_});
}

// An unchanged query returns early and causes no reload. A caller that passes false for reloadNow
// must start the reload itself, as the generation has already moved and replies under way will be
// dropped.
void PeopleSearchState::setQuery(const QString& query, bool reloadNow) {
  if (query == query_) return;
  query_ = query;
  ++generation_;
  if (reloadNow) reload();
}

// Reloads even when the query is the same. The refresh token moves only here, which lets a list
// that does not depend on the query tell a refresh from a search.
void PeopleSearchState::refresh() {
  ++generation_;
  ++refreshToken_;
  reload();
}

void PeopleSearchState::startEffect(const QString& key) {
  key_ = key;
  effect_.setKeys({key_, searchText_});
  // The first load starts here directly. If effect_ later reports the same text, setQuery() finds
  // the query unchanged and does not load again.
  reload();
}

std::shared_ptr<ChannelAdminRemoteRepository> PeopleSearchState::repository() const {
  core::ProviderContainer* c = container();
  return c ? c->read(channelAdminRemoteRepositoryProvider) : nullptr;
}

// ---- invite ----

void ChannelInviteState::onAttached() {
  const auto* a = args<ChannelInviteRouteArgs>();
  if (!a || !a->channel().hasValue()) return;
  // Must come before startEffect(), whose reload() does nothing without a cached channel.
  setChannel(a->channel().get());
  startEffect(a->channel().get().id());
}

void ChannelInviteState::reload() {
  auto repo = repository();
  if (!repo || !cachedChannel()) return;
  const QString channelId = cachedChannel()->id();
  if (suggestionsToken_ != refreshToken()) {
    // The suggestions follow the refresh token only, not the query.
    suggestionsToken_ = refreshToken();
    suggestionsLoading_ = true;
    suggestionsLoaded_ = false;
    suggestionsError_.clear();
    run(loadSuggestions(this, repo, channelId, refreshToken()));
  }
  // Old results go at once, so they are never shown under a new query. An empty query stops here
  // with no search; a reply still under way for the former text is dropped by its generation.
  results_.clear();
  searchLoaded_ = false;
  searchLoading_ = !query().isEmpty();
  Q_EMIT listsChanged();
  if (!query().isEmpty()) run(loadSearch(this, repo, channelId, query(), generation()));
}

QVariantList ChannelInviteState::suggestions() const {
  QVariantList rows;
  for (const MemberSuggestionModel& p : suggestions_) {
    QVariantMap row = personRow(p.id(), p.fullName(), p.country(), p.profilePicture());
    row.insert(QStringLiteral("isMember"), p.isMember());
    row.insert(QStringLiteral("isSent"), p.isSent());
    rows.append(row);
  }
  return rows;
}

QVariantList ChannelInviteState::results() const {
  QVariantList rows;
  for (const MemberSuggestionModel& p : results_) {
    QVariantMap row = personRow(p.id(), p.fullName(), p.country(), p.profilePicture());
    row.insert(QStringLiteral("isMember"), p.isMember());
    row.insert(QStringLiteral("isSent"), p.isSent());
    rows.append(row);
  }
  return rows;
}

QCoro::Task<void> ChannelInviteState::loadSuggestions(QPointer<ChannelInviteState> self,
                                                      std::shared_ptr<ChannelAdminRemoteRepository> repository,
                                                      QString channelId, int generation) {
  QList<MemberSuggestionModel> found;
  QString error;
  try {
    auto request = repository->fetchSuggestions(channelId);
    found = co_await std::move(request);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  // The number passed in is the refresh token, not the search generation. Typing raises the
  // generation, and judging by that would throw away suggestions that are still valid and leave
  // them loading.
  if (!self || self->refreshToken() != generation) co_return;
  self->suggestionsLoading_ = false;
  self->suggestionsError_ = error;
  self->suggestionsLoaded_ = error.isEmpty();
  // After a failure the earlier suggestions stay in the list, while suggestionsLoaded_ is false
  // and the error text is set.
  if (error.isEmpty()) self->suggestions_ = found;
  Q_EMIT self->listsChanged();
}

QCoro::Task<void> ChannelInviteState::loadSearch(QPointer<ChannelInviteState> self,
                                                 std::shared_ptr<ChannelAdminRemoteRepository> repository,
                                                 QString channelId, QString query, int generation) {
  QList<MemberSuggestionModel> found;
  bool failed = false;
  try {
    auto request = repository->searchCandidates(channelId, query);
    found = co_await std::move(request);
  } catch (...) {
    // Unlike for the suggestions, the error text is not kept: a failed search ends with no results
    // and searchLoaded_ false.
    failed = true;
  }
  if (!self || !self->current(generation)) co_return;
  self->searchLoading_ = false;
  self->searchLoaded_ = !failed;
  self->results_ = found;
  Q_EMIT self->listsChanged();
}

void ChannelInviteState::invite(int index, bool fromSearch) {
  const QList<MemberSuggestionModel>& list = fromSearch ? results_ : suggestions_;
  core::ProviderContainer* c = container();
  if (index < 0 || index >= list.size() || !cachedChannel() || !c) return;
  // Copied, because the list may be replaced by a reload before the dialog is answered.
  const MemberSuggestionModel person = list.at(index);
  const ChannelModel channel = *cachedChannel();
  const QVariantMap names{{QStringLiteral("first name"), person.firstName()},
                          {QStringLiteral("last name"), person.lastName()},
                          {QStringLiteral("channel name"), channel.name()}};
  const bool isPrivate = channel.parseGroupPrivacy() == GroupPrivacy::privateGroup;
  QPointer<ChannelInviteState> self(this);
  showConfirmDialog(
      QStringLiteral("invite"),
      DialogState::Confirm{
          .title = text(QStringLiteral("6_5_channels_page_view_channel_as_admin_channel_inviteConfirm_title")),
          .text = text(isPrivate
                         ? QStringLiteral("6_5_channels_page_view_channel_as_admin_channel_invitePrivateConfirm_helpText")
                         : QStringLiteral("6_5_channels_page_view_channel_as_admin_channel_invitePublicConfirm_helpText"),
                     names),
          .cancelLabel = text(QStringLiteral("4_1_common_labels_and_buttons_common_no_label")),
          .confirmLabel = text(QStringLiteral("4_1_common_labels_and_buttons_common_yes_label")),
          .onConfirm = [self, c, channel, person, fromSearch](
                           DialogState&) { run(sendInvite(self, c, channel.id(), person, fromSearch)); },
          .destructive = true});
}

QCoro::Task<void> ChannelInviteState::sendInvite(QPointer<ChannelInviteState> self, core::ProviderContainer* container,
                                                 QString channelId, MemberSuggestionModel person, bool fromSearch) {
  // Only invitations from the search are logged. The call is not waited for, so the invitation
  // does not depend on its outcome.
  if (fromSearch) {
    std::shared_ptr<AnalyticsService> analytics = container->read(analyticsServiceProvider);
    core::unawaited(analytics->logEvent(QStringLiteral("CHANNEL_INVITE"), QStringLiteral("invited a user to a channel"),
                                        QJsonObject{{QStringLiteral("channel_id"), channelId},
                                                    {QStringLiteral("user_id"), person.id()}}),
                    QStringLiteral("Analytics: "));
  }
  std::shared_ptr<ChannelAdminRemoteRepository> repository = container->read(channelAdminRemoteRepositoryProvider);
  auto request = repository->inviteToChannel(channelId, person.id());
  // A failure throws here, so the row is not marked as sent and the dialog is not closed by the
  // lines below.
  co_await std::move(request);
  if (!self) co_return;
  if (fromSearch) {
    // Moves both counters, so the suggestions and the current search are fetched again.
    self->refresh();
  } else {
    // A suggestion is marked as sent in place, without a new fetch. The person is looked up by
    // value, not by the old index, since the list may have changed during the request; if no entry
    // equals the copy, the list stays as it is.
    QList<MemberSuggestionModel> list = self->suggestions_;
    for (MemberSuggestionModel& entry : list) {
      if (entry == person) {
        entry = entry.with(&MemberSuggestionModel::isSent, true).with(&MemberSuggestionModel::channelId, std::nullopt);
        break;
      }
    }
    self->suggestions_ = list;
    Q_EMIT self->listsChanged();
  }
  self->closeDialog();
  self->popUntil(QStringLiteral("ChannelInviteRoute"));
}

void ChannelInviteState::openChannelCode() {
  if (!cachedChannel()) return;
  push(ChannelInviteCodeRoute({.channelId = cachedChannel()->id(), .channelName = cachedChannel()->name()}));
}

// ---- join requests ----

void ChannelJoinRequestState::onAttached() { startEffect(QString()); }

// Needs no channel, unlike the reloads of the other two pages: the request covers the channels
// together and the reply is grouped by channel. The old groups stay in place until the reply
// arrives.
void ChannelJoinRequestState::reload() {
  auto repo = repository();
  if (!repo) return;
  loading_ = true;
  Q_EMIT listChanged();
  run(load(this, repo, query(), generation()));
}

QCoro::Task<void> ChannelJoinRequestState::load(QPointer<ChannelJoinRequestState> self,
                                                std::shared_ptr<ChannelAdminRemoteRepository> repository,
                                                QString query, int generation) {
  QList<JoinRequestModel> requests;
  bool failed = false;
  try {
    auto request = repository->fetchJoinRequests(query);
    requests = co_await std::move(request);
  } catch (...) {
    failed = true;
  }
  if (!self || !self->current(generation)) co_return;
  self->loading_ = false;
  self->loaded_ = !failed;
  // A failure empties the list, and loaded_ being false tells it apart from a reply without
  // requests.
  self->groups_ = failed ? QList<JoinRequestGroup>() : groupJoinRequests(requests);
  Q_EMIT self->listChanged();
}

QVariantList ChannelJoinRequestState::groups() const {
  QVariantList out;
  const QLocale locale;
  for (int g = 0; g < groups_.size(); ++g) {
    const JoinRequestGroup& group = groups_.at(g);
    QVariantList rows;
    for (int i = 0; i < group.requests.size(); ++i) {
      const JoinRequestModel& request = group.requests.at(i);
      // A request may come without a user. The row then shows an empty name and falls back to the
      // request's own user id, and the actions that need the user do nothing.
      const std::optional<ProfileModel>& user = request.user();
      const QString fullName = user ? user->fullName() : QString();
      // Stays empty unless the user has an invitor. Otherwise it is the label, " in ", and the
      // month and year of joining, such as "May 2024" in English.
      QString invitedBy;
      if (user && user->invitorName()) {
        invitedBy = text(QStringLiteral("8_0_view_profile_profile_invitedBy_label"),
                       {{QStringLiteral("fullname"), *user->invitorName()}}) +
                    QStringLiteral(" in ") + core::formatSkeleton(request.userJoinedAt(), QStringLiteral("yMMMM"), locale);
      }
      // group and index are positions in groups_ that the page hands back to approve(), decline()
      // and the open methods: the second request of the first channel is group 0, index 1. They
      // fit only the list they were built from, so those methods check the range again.
      rows.append(QVariantMap{
          {QStringLiteral("userId"), user ? user->id() : request.userId()},
          {QStringLiteral("fullName"), fullName},
          {QStringLiteral("initial"), fullName.left(1).toUpper()},
          {QStringLiteral("pictureId"), user && user->profilePicture() ? user->profilePicture()->id() : QString()},
          {QStringLiteral("createdAt"), request.createdAt()},
          {QStringLiteral("requested"),
           text(QStringLiteral("7_2_channel_admin_joinRequests_requested_to_join"), {{QStringLiteral("fullname"), fullName}})},
          {QStringLiteral("invitedBy"), invitedBy},
          {QStringLiteral("group"), g},
          {QStringLiteral("index"), i}});
    }
    out.append(QVariantMap{{QStringLiteral("channelId"), group.channel.id()},
                           {QStringLiteral("name"), group.channel.name()},
                           {QStringLiteral("requests"), rows}});
  }
  return out;
}

void ChannelJoinRequestState::approve(int group, int index) { answer(group, index, true); }
void ChannelJoinRequestState::decline(int group, int index) { answer(group, index, false); }

void ChannelJoinRequestState::openProfile(int group, int index) {
  // The group is checked first, because the last test already reads groups_.at(group).
  if (group < 0 || group >= groups_.size() || index < 0 || index >= groups_.at(group).requests.size()) return;
  const auto& user = groups_.at(group).requests.at(index).user();
  if (!user) return;
  // One's own entry opens the own profile page instead of the view of another person.
  if (user->id() == userId()) {
    push(ProfileRoute());
  } else {
    push(ProfileViewRoute({.userId = user->id()}));
  }
}

bool PeopleSearchState::canViewUserInfo() const {
  core::ProviderContainer* c = container();
  // False without a container or a signed-in user.
  const std::optional<UserModel> user = c ? c->read(userProvider) : std::nullopt;
  return user && user->hasPermission(Permission::view_user_info);
}

void ChannelJoinRequestState::openUserInfo(int group, int index) {
  if (group < 0 || group >= groups_.size() || index < 0 || index >= groups_.at(group).requests.size()) return;
  const auto& user = groups_.at(group).requests.at(index).user();
  if (user) push(UserInfoRoute({.userId = user->id()}));
}

void ChannelJoinRequestState::answer(int group, int index, bool approve) {
  core::ProviderContainer* c = container();
  if (!c || group < 0 || group >= groups_.size() || index < 0 || index >= groups_.at(group).requests.size()) return;
  // The channel and the user's id are copied for the dialog, because user refers into groups_,
  // which a reload replaces.
  const ChannelModel channel = groups_.at(group).channel;
  const auto& user = groups_.at(group).requests.at(index).user();
  if (!user) return;
  const QString userId = user->id();
  const QVariantMap names{{QStringLiteral("fullname"), user->fullName()},
                          {QStringLiteral("channel name"), channel.name()}};
  const bool isPrivate = channel.parseGroupPrivacy() == GroupPrivacy::privateGroup;
  // The key is put together from parts: approving for a private channel gives
  // "7_2_channel_admin_channel_approve" plus "Private_helpText", and the title takes "_title"
  // instead.
  const QString base = approve ? QStringLiteral("7_2_channel_admin_channel_approve") : QStringLiteral("7_2_channel_admin_channel_decline");
  QPointer<ChannelJoinRequestState> self(this);
  showConfirmDialog(
      QStringLiteral("joinRequest"),
      DialogState::Confirm{
          .title = text(base + QStringLiteral("_title")),
          .text = text(base + (isPrivate ? QStringLiteral("Private_helpText") : QStringLiteral("Public_helpText")), names),
          .cancelLabel = text(QStringLiteral("4_1_common_labels_and_buttons_common_cancel_buttonText")),
          .confirmLabel = text(approve ? QStringLiteral("4_1_common_labels_and_buttons_common_add_label")
                                     : QStringLiteral("6_6_channels_page_view_channel_as_invitee_channel_decline_buttonText")),
          .onConfirm = [self, c, channelId = channel.id(), userId,
                        approve](DialogState&) { run(sendAnswer(self, c, channelId, userId, approve)); },
          .destructive = true});
}

QCoro::Task<void> ChannelJoinRequestState::sendAnswer(QPointer<ChannelJoinRequestState> self,
                                                      core::ProviderContainer* container, QString channelId,
                                                      QString userId, bool approve) {
  std::shared_ptr<AnalyticsService> analytics = container->read(analyticsServiceProvider);
  // Logged before the request, so the event records the decision even if the request then fails.
  core::unawaited(
      analytics->logEvent(approve ? QStringLiteral("CHANNEL_ALLOW_JOIN") : QStringLiteral("CHANNEL_DECLINE_JOIN"),
                          approve ? QStringLiteral("allowed a join request to a private channel")
                                  : QStringLiteral("declined a join request to a private channel"),
                          QJsonObject{{QStringLiteral("channel_id"), channelId}}),
      QStringLiteral("Analytics: "));
  std::shared_ptr<ChannelAdminRemoteRepository> repository = container->read(channelAdminRemoteRepositoryProvider);
  if (approve) {
    auto request = repository->acceptJoinRequest(channelId, userId);
    co_await std::move(request);
  } else {
    auto request = repository->declineJoinRequest(channelId, userId);
    co_await std::move(request);
  }
  // Stands before the check of self, so the count is refreshed even when the page has been closed
  // meanwhile.
  core::unawaited(refreshJoinRequestCount(container), QStringLiteral("Join request count failed: "));
  if (!self) co_return;
  // The field, the text and the query are all emptied before refresh(), which would otherwise load
  // with the old query. Passing false keeps setQuery() from loading too, so there is one request
  // instead of two. When effect_ later reports the empty text, the query already matches and
  // nothing more happens.
  Q_EMIT self->clearSearchField();
  self->setSearchText(QString());
  self->setQuery(QString(), false);
  self->refresh();
  self->closeDialog();
  self->popUntil(QStringLiteral("ChannelJoinRequestRoute"));
}

// ---- members and admins ----

void ChannelMembersState::onAttached() {
  const auto* a = args<ChannelMembersRouteArgs>();
  if (!a || !a->channel().hasValue()) return;
  // Set first, since reload() needs the cached channel.
  setChannel(a->channel().get());
  startEffect(a->channel().get().id());
}

void ChannelMembersState::reload() {
  auto repo = repository();
  if (!repo || !cachedChannel()) return;
  // Without values, neither list counts as loaded, so nothingFound() stays false while the
  // requests run.
  admins_.reset();
  members_.reset();
  adminsLoading_ = membersLoading_ = true;
  Q_EMIT listsChanged();
  // Admins and members load side by side under the same generation. Each reply fills its own list
  // and ends its own loading flag, in whichever order they arrive.
  run(load(this, repo, cachedChannel()->id(), query(), generation(), true));
  run(load(this, repo, cachedChannel()->id(), query(), generation(), false));
}

QCoro::Task<void> ChannelMembersState::load(QPointer<ChannelMembersState> self,
                                            std::shared_ptr<ChannelAdminRemoteRepository> repository,
                                            QString channelId, QString query, int generation, bool admins) {
  // No value means the request failed; an empty list means it succeeded and found nobody.
  // nothingFound() relies on this difference.
  std::optional<QList<MemberModel>> found;
  try {
    auto request = admins ? repository->fetchChannelAdmins(channelId, query)
                          : repository->fetchChannelMembers(channelId, query);
    found = co_await std::move(request);
  } catch (...) {
    // A failed list shows neither its heading nor its rows.
  }
  if (!self || !self->current(generation)) co_return;
  (admins ? self->adminsLoading_ : self->membersLoading_) = false;
  (admins ? self->admins_ : self->members_) = found ? found : std::optional<QList<MemberModel>>(QList<MemberModel>());
  if (!found) (admins ? self->admins_ : self->members_).reset();
  Q_EMIT self->listsChanged();
}

namespace {
QVariantList memberRows(const std::optional<QList<MemberModel>>& list) {
  QVariantList rows;
  // A list not loaded gives no rows, just like an empty one.
  if (!list) return rows;
  for (const MemberModel& m : *list) {
    QVariantMap row = personRow(m.id(), m.fullName(), m.country(), m.profilePicture());
    row.insert(QStringLiteral("canRemove"), m.canRemove());
    rows.append(row);
  }
  return rows;
}
}  // namespace

QVariantList ChannelMembersState::admins() const {
  // The shared rows carry two-letter initials, which are replaced here: "Ada Lovelace" changes
  // from "AL" to "A".
  QVariantList rows = memberRows(admins_);
  // An admin's initial is the first character of the whole name.
  for (QVariant& row : rows) {
    // toMap() returns a copy, so the changed map has to be assigned back to the row.
    QVariantMap map = row.toMap();
    map.insert(QStringLiteral("initials"), map.value(QStringLiteral("fullName")).toString().left(1).toUpper());
    row = map;
  }
  return rows;
}
QVariantList ChannelMembersState::members() const { return memberRows(members_); }

bool ChannelMembersState::nothingFound() const {
  // Both lists must have loaded and be empty; if one failed, the answer is false.
  return admins_ && members_ && admins_->isEmpty() && members_->isEmpty();
}
// Needs the right to edit and at least two listed admins, so a single listed admin gets no menu.
bool ChannelMembersState::adminMenus() const { return memberMenus() && admins_ && admins_->size() > 1; }
bool ChannelMembersState::memberMenus() const { return cachedChannel() && cachedChannel()->canEdit(); }

// Returns null for a list not loaded or an index out of range. The pointer refers into the list
// and is valid only until the next reload, so callers copy what they need before opening a dialog.
const MemberModel* ChannelMembersState::person(int index, bool admin) const {
  const std::optional<QList<MemberModel>>& list = admin ? admins_ : members_;
  if (!list || index < 0 || index >= list->size()) return nullptr;
  return &list->at(index);
}

void ChannelMembersState::openPerson(int index, bool admin) {
  const MemberModel* m = person(index, admin);
  if (!m) return;
  if (!admin && m->id() == userId()) {
    push(ProfileRoute());
  } else {
    push(ProfileViewRoute({.userId = m->id()}));
  }
}

void ChannelMembersState::openUserInfo(int index, bool admin) {
  if (const MemberModel* m = person(index, admin)) push(UserInfoRoute({.userId = m->id()}));
}

void ChannelMembersState::makeAdmin(int index) {
  const MemberModel* m = person(index, false);
  if (!m || !cachedChannel()) return;
  // Sent at once, without a dialog. A null repository is allowed, as sendChange() checks for it.
  run(sendChange(this, repository(), cachedChannel()->id(), m->id(), Change::makeAdmin));
}

void ChannelMembersState::removeAdmin(int index) {
  const MemberModel* m = person(index, true);
  if (!m || !cachedChannel()) return;
  // The ids are copied because m may no longer be valid when the dialog is answered.
  const QString channelId = cachedChannel()->id();
  const QString userId = m->id();
  QPointer<ChannelMembersState> self(this);
  auto repo = repository();
  showConfirmDialog(QStringLiteral("removeAdmin"),
                    DialogState::Confirm{
                        .title = text(QStringLiteral("6_5_channel_admin_channel_removeAdmin_title")),
                        .text = text(QStringLiteral("6_5_channel_admin_channel_removeAdmin_helpText"),
                                   {{QStringLiteral("fullname"), m->fullName()}}),
                        .cancelLabel = text(QStringLiteral("4_1_common_labels_and_buttons_common_cancel_buttonText")),
                        .confirmLabel = text(QStringLiteral("4_1_common_labels_and_buttons_common_remove_buttonText")),
                        .onConfirm = [self, repo, channelId,
                                      userId](DialogState&) { run(sendChange(self, repo, channelId, userId, Change::removeAdmin)); },
                        .destructive = true});
}

void ChannelMembersState::removeMember(int index, bool admin) {
  // admin only says which list the index belongs to; the request sent is the same for both.
  const MemberModel* m = person(index, admin);
  if (!m || !cachedChannel()) return;
  const QString channelId = cachedChannel()->id();
  const QString userId = m->id();
  QPointer<ChannelMembersState> self(this);
  auto repo = repository();
  showConfirmDialog(QStringLiteral("removeMember"),
                    DialogState::Confirm{
                        .title = text(QStringLiteral("6_5_channel_admin_channel_removeMember_title")),
                        .text = text(QStringLiteral("7_2_channel_admin_channel_removeMember_helpText"),
                                   {{QStringLiteral("fullname"), m->fullName()}}),
                        .cancelLabel = text(QStringLiteral("4_1_common_labels_and_buttons_common_cancel_buttonText")),
                        .confirmLabel = text(QStringLiteral("4_1_common_labels_and_buttons_common_remove_buttonText")),
                        .onConfirm = [self, repo, channelId,
                                      userId](DialogState&) { run(sendChange(self, repo, channelId, userId, Change::removeMember)); },
                        .destructive = true});
}

QCoro::Task<void> ChannelMembersState::sendChange(QPointer<ChannelMembersState> self,
                                                  std::shared_ptr<ChannelAdminRemoteRepository> repository,
                                                  QString channelId, QString userId, Change change) {
  if (!repository) co_return;
  switch (change) {
    case Change::makeAdmin: {
      auto request = repository->makeChannelAdmin(channelId, userId);
      co_await std::move(request);
      break;
    }
    case Change::removeAdmin: {
      auto request = repository->removeChannelAdmin(channelId, userId);
      co_await std::move(request);
      break;
    }
    case Change::removeMember: {
      auto request = repository->removeChannelMember(channelId, userId);
      co_await std::move(request);
      break;
    }
  }
  // Reached only when the request succeeded, as a failure leaves the coroutine by exception. The
  // lists are then fetched again instead of edited, since a change of role moves a person between
  // them.
  if (!self) co_return;
  self->refresh();
  self->closeDialog();
  Q_EMIT self->changeDone();
  self->popUntil(QStringLiteral("ChannelMembersRoute"));
}

}  // namespace quorvel
