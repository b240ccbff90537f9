/*
 * Backs the pages on which members edit their bio, names, photos and location or delete their
 * account. A profile page takes its profile from the route's arguments on attach; one that follows
 * the cache then replaces it when a different cached profile arrives. Saves of bio, names and
 * location run in static coroutines that hold the page only as a QPointer, so the server call can
 * finish after the page is gone, and they check the pointer before touching the page again. Text
 * typed into the bio and name fields is remembered, and wins over the profile's own values when a
 * profile arrives.
 */
#include "features/profile/profile_edit_states.h"

#include "features/messenger/support_chat.h"

#include "core/async/unawaited.h"
#include "data/api/user_notifier.h"
#include "data/services/analytics_service.h"
#include "data/services/location_service.h"
#include "data/services/profile_service.h"
#include "env/app_state_providers.h"
#include "env/navigation/app_routes.h"
#include "features/account/page_work.h"
#include "features/profile/profile_view_data.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include "kit/snack_bar_controller.h"

namespace quorvel {

namespace {

// Starts the event without waiting for it, so the caller's action is not held up. A null container
// is accepted and logs nothing.
void logEvent(core::ProviderContainer* container, const QString& name, const QString& description,
              std::optional<QJsonObject> parameters = std::nullopt) {
  if (!container) return;
  core::unawaited(container->read(analyticsServiceProvider)->logEvent(name, description, std::move(parameters)),
                  QStringLiteral("Profile event: "));
}

// Works for each route's argument type that has a boxed profile. Missing arguments and an empty
// box both give none, so the argumentProfile() overrides pass args() on unchecked.
template <class Args>
std::optional<ProfileModel> profileOf(const Args* args) {
  if (!args || !args->profile().hasValue()) return std::nullopt;
  return args->profile().get();
}

}  // namespace

// Shared ---------------------------------------------------------------------

void ProfileEditPageState::run(QCoro::Task<void> task) { runGuarded(std::move(task)); }

void ProfileEditPageState::push(core::RouteValue route) { pushGuarded(router(), std::move(route)); }

void ProfileEditPageState::popUntil(const QString& name) { popUntilNamed(router(), name); }

QVariantMap ProfileEditPageState::profileMap() const { return profile_ ? profileViewData(*profile_) : QVariantMap(); }

// Null when the page has no container, so callers test the result before they start a save.
std::shared_ptr<ProfileService> ProfileEditPageState::service() const {
  core::ProviderContainer* c = container();
  return c ? c->read(profileServiceProvider) : nullptr;
}

void ProfileEditPageState::onAttached() {
  profile_ = argumentProfile();
  // profileArrived() comes before the signal, so the fields a page derives from the profile are
  // filled by the time listeners read them.
  if (profile_) profileArrived();
  Q_EMIT profileChanged();
  std::shared_ptr<ProfileService> s = service();
  // Following needs the profile's id, so a page opened without a profile does not follow the
  // cache.
  if (followsCache() && profile_ && s) run(follow(this, s, profile_->id()));
  Q_EMIT attached();
}

QCoro::Task<void> ProfileEditPageState::follow(QPointer<ProfileEditPageState> self,
                                               std::shared_ptr<ProfileService> service, QString profileId) {
  auto load = service->watchOwnProfile(profileId);
  const core::Stream<std::optional<ProfileModel>> stream = co_await std::move(load);
  // The page may have closed while the stream was being opened; nothing is subscribed then.
  if (!self) co_return;
  ProfileEditPageState* state = self.data();
  // The listener captures the raw page pointer, so the subscription kept in watch_ must not
  // outlive the page.
  state->watch_ = stream.listen(
      [state](const std::optional<ProfileModel>& profile) {
        // Nothing cached keeps the argument's profile.
        if (!profile || profile == state->profile_) return;
        // The same order as on attach: the value first, then the derived fields, then the signal.
        state->profile_ = profile;
        state->profileArrived();
        Q_EMIT state->profileChanged();
      },
      [](const std::exception_ptr& error) { passToErrorGuard(error); });
}

// The edit page --------------------------------------------------------------

QStringList ProfileEditState::tabLabels() const {
  // The order fixes the tab numbers that initialTab() returns; a tab added here also needs the
  // upper bound of the clamp there raised.
  return {AccountPageState::tr(QStringLiteral("8_1_edit_profile_profile_info_label")),
          AccountPageState::tr(QStringLiteral("8_1_edit_profile_profile_photos_label")),
          AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_location_label")),
          AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_delete_buttonText"))};
}

void ProfileEditState::onAttached() {
  if (core::ProviderContainer* c = container()) {
    // The value is not used here: the empty listener just keeps the deletion request listened to
    // for as long as deletion_ is held.
    deletion_ = c->listen(deletionRequestProvider, [](const auto*, const auto&) {});
    // busy() reads the same provider afresh, so the listener only has to announce that something
    // changed.
    backdrop_ = c->listen(backdropVisibilityProvider, [this](const bool*, const bool&) { Q_EMIT busyChanged(); });
  }
  // The base step comes last, so both subscriptions stand before attached() is emitted.
  ProfileEditPageState::onAttached();
}

bool ProfileEditState::busy() const {
  core::ProviderContainer* c = container();
  return c && c->read(backdropVisibilityProvider);
}

int ProfileEditState::initialTab() const {
  const auto* a = args<ProfileEditRouteArgs>();
  // Keeps the route's index within the four tabs: 7 becomes 3, -1 becomes 0, and a missing index
  // or missing arguments give 0.
  return a ? std::clamp(a->tabIndex().value_or(0), 0, 3) : 0;
}

std::optional<ProfileModel> ProfileEditState::argumentProfile() const {
  return profileOf(args<ProfileEditRouteArgs>());
}

// Info tab -------------------------------------------------------------------

std::optional<ProfileModel> ProfileEditInfoState::argumentProfile() const {
  return profileOf(args<ProfileEditInfoRouteArgs>());
}

void ProfileEditInfoState::editBio() {
  // The route carries the profile as this page shows it now, so the bio page starts from the same
  // state.
  if (shownProfile()) push(ProfileEditInfoBioRoute({.profile = core::BoxedValue<ProfileModel>(*shownProfile())}));
}

void ProfileEditInfoState::editDisplayName() {
  if (shownProfile()) {
    push(ProfileEditInfoDisplayNameRoute({.profile = core::BoxedValue<ProfileModel>(*shownProfile())}));
  }
}

void ProfileEditInfoState::chatWithSupport() {
  core::ProviderContainer* c = container();
  if (!c) return;
  logEvent(c, QStringLiteral("CHAT_WITH_SUPPORT"), QStringLiteral("pressed the \"Chat with support\" button"));
  // The lambda captures nothing and takes the container and router as parameters. Parameters are
  // copied into the coroutine's frame, while captures would be gone with the temporary lambda once
  // the coroutine is suspended.
  run([](core::ProviderContainer* container, QPointer<core::StackRouter> router) -> QCoro::Task<void> {
    auto open = quorvel::chatWithSupport(container, router, true);
    co_await std::move(open);
  }(c, router()));
}

// Bio ------------------------------------------------------------------------

std::optional<ProfileModel> ProfileBioState::argumentProfile() const {
  return profileOf(args<ProfileEditInfoBioRouteArgs>());
}

void ProfileBioState::profileArrived() {
  // A profile without a bio is treated as one with an empty bio.
  initial_ = shownProfile()->bio().value_or(QString());
  const QVariant typed = recall("text");
  // Typed text wins, so a profile arriving from the cache does not overwrite an edit in progress.
  // The test is isValid() and not emptiness: a field the member has emptied is remembered as a
  // valid empty string and stays empty.
  text_ = typed.isValid() ? typed.toString() : initial_;
  Q_EMIT textChanged();
}

void ProfileBioState::setText(const QString& text) {
  // Longer text is cut rather than refused, so a long paste keeps its first kMaxBio characters. In
  // a full field, one more character at the end is cut off again, which leaves `kept` equal to
  // text_.
  const QString kept = text.left(kMaxBio);
  if (kept == text_) {
    // A refused character still has to leave the field as it was.
    if (kept != text) Q_EMIT textChanged();
    return;
  }
  text_ = kept;
  remember("text", text_);
  Q_EMIT textChanged();
}

void ProfileBioState::save() {
  std::shared_ptr<ProfileService> s = service();
  if (!changed() || !shownProfile() || !s) return;
  // The profile and the text are passed by value, so typing during the save does not change what
  // is sent.
  run(saveBio(this, s, *shownProfile(), text_));
}

QCoro::Task<void> ProfileBioState::saveBio(QPointer<ProfileBioState> self, std::shared_ptr<ProfileService> service,
                                           ProfileModel profile, QString bio) {
  // The call takes the bio, both names and the location id together, so the values this page does
  // not edit are passed along from the profile.
  auto update = service->updateProfile(bio, profile.firstName(), profile.lastName(), profile.locationId());
  co_await std::move(update);
  // The bio is saved by now; if the page is gone, only the event and the way back are skipped.
  if (!self) co_return;
  logEvent(self->container(), QStringLiteral("PROFILE_BIO_CHANGE"), QStringLiteral("changed their bio"));
  self->goBack();
}

void ProfileBioState::back() {
  // Without changes there is nothing to lose, so the page is left without a question.
  if (!changed()) {
    goBack();
    return;
  }
  QPointer<ProfileBioState> self(this);
  showConfirmDialog(QStringLiteral("leaveBio"),
                    DialogState::Confirm{
                        .title = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_updated_label")),
                        .text = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_notSavePrompt_helpText")),
                        .cancelLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_no_label")),
                        .confirmLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_yes_label")),
                        .onConfirm =
                            [self](DialogState& dialog) {
                              // The dialog is closed before the page goes back. The page is held
                              // weakly because it may disappear while the question is open.
                              dialog.close();
                              if (self) self->goBack();
                            }});
}

// Display name ---------------------------------------------------------------

std::optional<ProfileModel> ProfileDisplayNameState::argumentProfile() const {
  return profileOf(args<ProfileEditInfoDisplayNameRouteArgs>());
}

void ProfileDisplayNameState::profileArrived() {
  const ProfileModel& profile = *shownProfile();
  // The name before the edit, such as "Ana Lee" from "Ana" and "Lee"; saveNames() reports it with
  // the change event.
  previous_ = profile.firstName() + QLatin1Char(' ') + profile.lastName();
  const QVariant first = recall("first");
  const QVariant last = recall("last");
  // Each name is recalled on its own: if only the last name was typed, the first name still comes
  // from the arriving profile.
  first_ = first.isValid() ? first.toString() : profile.firstName();
  last_ = last.isValid() ? last.toString() : profile.lastName();
  Q_EMIT namesChanged();
}

void ProfileDisplayNameState::setFirstName(const QString& name) {
  // A field that writes back the value it was just given ends here, without another signal.
  if (name == first_) return;
  first_ = name;
  remember("first", first_);
  Q_EMIT namesChanged();
}

void ProfileDisplayNameState::setLastName(const QString& name) {
  if (name == last_) return;
  last_ = name;
  remember("last", last_);
  Q_EMIT namesChanged();
}

// Needs both names filled, at least one of them different from the profile, and no save under way.
// With "Ana Lee" stored, "Anna" and "Lee" can be saved, while "Ana" and "Lee" or "Anna" and an
// empty last name cannot.
bool ProfileDisplayNameState::canSave() const {
  if (busy_ || !shownProfile() || first_.isEmpty() || last_.isEmpty()) return false;
  return first_ != shownProfile()->firstName() || last_ != shownProfile()->lastName();
}

void ProfileDisplayNameState::save() {
  std::shared_ptr<ProfileService> s = service();
  if (!canSave() || !s) return;
  // Set before the task starts, so a second tap fails canSave() while the first save runs. It
  // comes after the checks because only saveNames() resets it; an early return after this line
  // would leave the page busy.
  busy_ = true;
  Q_EMIT namesChanged();
  run(saveNames(this, s, *shownProfile(), first_, last_, previous_));
}

QCoro::Task<void> ProfileDisplayNameState::saveNames(QPointer<ProfileDisplayNameState> self,
                                                     std::shared_ptr<ProfileService> service, ProfileModel profile,
                                                     QString first, QString last, QString previous) {
  try {
    auto update = service->updateProfile(profile.bio().value_or(QString()), first, last, profile.locationId());
    co_await std::move(update);
  } catch (...) {
    // After a failure the page stays open, so it has to become usable again for another try.
    if (self) {
      self->busy_ = false;
      Q_EMIT self->namesChanged();
    }
    // Passed on so that run() still sees the failure; the handler above only restores the page's
    // state.
    throw;
  }
  if (!self) co_return;
  logEvent(self->container(), QStringLiteral("PROFILE_DISPLAY_NAME_CHANGE"), QStringLiteral("changed their display name"),
           QJsonObject{{QStringLiteral("previous_display_name"), previous}});
  self->goBack();
  // Going back may destroy the page, so the pointer is tested a second time. Until this point
  // canSave() stays false, which keeps another save from starting while the page is being left.
  if (self) {
    self->busy_ = false;
    Q_EMIT self->namesChanged();
  }
}

// Photos ---------------------------------------------------------------------

ProfilePhotosState::ProfilePhotosState(QObject* parent)
    : ProfileEditPageState(parent),
      upload_([this] { return container(); }, [this] { Q_EMIT busyChanged(); },
              [this] { Q_EMIT progressChanged(); }) {
  // The upload reports a refusal as a message; it is shown only when the page has a snack bar
  // controller.
  upload_.onRefused([this](const QString& message) {
    if (SnackBarController* bars = snackBars()) bars->showSnackMessage(message);
  });
}

std::optional<ProfileModel> ProfilePhotosState::argumentProfile() const {
  return profileOf(args<ProfileEditPhotosRouteArgs>());
}

void ProfilePhotosState::onAttached() {
  upload_.attach();
  // The shown images start as the argument's and change only by an upload.
  if (const std::optional<ProfileModel> profile = argumentProfile()) {
    picture_ = profile->profilePicture();
    banner_ = profile->backgroundImage();
    Q_EMIT imagesChanged();
  }
  // The images are set before the base step, so they are already there when attached() is emitted.
  ProfileEditPageState::onAttached();
}

void ProfilePhotosState::replacePicture() { replace(false); }
void ProfilePhotosState::replaceBanner() { replace(true); }

// One path serves both images: `banner` selects the event, the upload call and the field that
// takes the result.
void ProfilePhotosState::replace(bool banner) {
  core::ProviderContainer* c = container();
  const std::optional<ProfileModel> profile = argumentProfile();
  if (!c || !profile) return;
  std::shared_ptr<ProfileService> service = c->read(profileServiceProvider);
  const QString profileId = profile->id();
  // Captures the container, the service and the id instead of the page, so the upload does not
  // depend on the page's fields.
  auto upload = [c, service, profileId, banner](const QString& path, PictureUpload::Progress progress) {
    logEvent(c, banner ? QStringLiteral("PROFILE_BANNER_CHANGE") : QStringLiteral("PROFILE_PHOTO_CHANGE"),
             banner ? QStringLiteral("uploaded a profile banner photo") : QStringLiteral("uploaded a profile photo"));
    return banner ? service->uploadBanner(std::move(progress), path, profileId)
                  : service->uploadProfilePicture(std::move(progress), path, profileId);
  };
  QPointer<ProfilePhotosState> self(this);
  auto uploaded = [self, banner](const ImageModel& image, const QString&) {
    // An upload can end after the page has closed; there is then no image left to update.
    if (!self) return;
    (banner ? self->banner_ : self->picture_) = image;
    Q_EMIT self->imagesChanged();
  };
  // start() may give no task, in which case there is nothing to run.
  if (auto work = upload_.start(this, std::move(upload), std::move(uploaded))) run(std::move(*work));
}

// Location -------------------------------------------------------------------

std::optional<ProfileModel> ProfileLocationState::argumentProfile() const {
  return profileOf(args<ProfileEditLocationRouteArgs>());
}

void ProfileLocationState::edit() {
  if (!shownProfile()) return;
  // Stays none when the profile has no place, and the selection page then opens with an empty
  // field.
  std::optional<core::BoxedValue<LocationModel>> location;
  // The profile's own location type is turned into the model the search returns, so the selection
  // page handles the current place and a found one alike.
  if (const std::optional<ProfileLocation> current = shownProfile()->location()) {
    location = core::BoxedValue<LocationModel>(
        LocationModel{.id = current->id(), .address = current->address(), .country = current->country()});
  }
  push(ProfileEditLocationSelectRoute({.profile = core::BoxedValue<ProfileModel>(*shownProfile()), .location = location}));
}

std::optional<ProfileModel> ProfileLocationSelectState::argumentProfile() const {
  return profileOf(args<ProfileEditLocationSelectRouteArgs>());
}

ProfileLocationSelectState::ProfileLocationSelectState(QObject* parent)
    : ProfileEditPageState(parent),
      location_({.searchText = [this] { Q_EMIT searchTextChanged(); },
                 .selection = [this] { Q_EMIT selectionChanged(); },
                 .suggestions = [this] { Q_EMIT suggestionsChanged(); }}) {}

void ProfileLocationSelectState::onAttached() {
  const auto* a = args<ProfileEditLocationSelectRouteArgs>();
  core::ProviderContainer* c = container();
  if (a && c) {
    std::optional<LocationModel> selected;
    // The route may carry no location or a box without a value; both start the page with no place
    // chosen.
    if (a->location() && a->location()->hasValue()) selected = a->location()->get();
    // Done before the base step, so the field and the selection are filled when attached() is
    // emitted.
    location_.start(c->read(locationServiceProvider), selected);
  }
  ProfileEditPageState::onAttached();
}

void ProfileLocationSelectState::setSearchText(const QString& text) {
  // There is no task when the text is unchanged or the search has not been started. The page is
  // passed as the owner so that the search can tell, after its wait, whether the page still
  // exists.
  if (auto search = location_.setSearchText(this, text)) run(std::move(*search));
}

void ProfileLocationSelectState::choose(int index) {
  // Requires an id because saveLocation() sends the server nothing but the id. The focus leaves
  // the field only when the choice was accepted.
  if (location_.choose(index, true)) clearFocus();
}

void ProfileLocationSelectState::clearLocation() {
  QPointer<ProfileLocationSelectState> self(this);
  showConfirmDialog(
      QStringLiteral("removeLocation"),
      DialogState::Confirm{.title = AccountPageState::tr(QStringLiteral("8_7_delete_location_profile_removeLocation_fieldText")),
                           .text = AccountPageState::tr(QStringLiteral("8_7_delete_location_profile_removeLocation_helpText")),
                           .cancelLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_goBack_buttonText")),
                           .confirmLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_remove_buttonText")),
                           .onConfirm =
                               [self](DialogState& dialog) {
                                 // Empties only the choice on this page; the server and the cache
                                 // keep the place until save() runs.
                                 if (self) self->location_.clear();
                                 dialog.close();
                               },
                           .destructive = true});
}

void ProfileLocationSelectState::save() {
  std::shared_ptr<ProfileService> s = service();
  if (!s || !shownProfile()) return;
  // No chosen place is a valid state here: it saves the removal of the location.
  run(saveLocation(this, s, *shownProfile(), location_.selected()));
}

QCoro::Task<void> ProfileLocationSelectState::saveLocation(QPointer<ProfileLocationSelectState> self,
                                                           std::shared_ptr<ProfileService> service,
                                                           ProfileModel profile,
                                                           std::optional<LocationModel> location) {
  // Without a place the id is none, which asks the server to remove the location; the bio and
  // names go along unchanged.
  auto update = service->updateProfile(profile.bio().value_or(QString()), profile.firstName(), profile.lastName(),
                                       location ? location->id() : std::nullopt);
  co_await std::move(update);
  // Only once the server has accepted the removal does the cache lose the place.
  if (!location) {
    auto clear = service->clearCachedLocation(profile.id());
    co_await std::move(clear);
  }
  // Tested only after the cache step, so a removal is carried through even when the page has
  // closed in the meantime.
  if (!self) co_return;
  // A removal is logged with the location "None".
  logEvent(self->container(), QStringLiteral("PROFILE_LOCATION_CHANGE"), QStringLiteral("changed their location"),
           QJsonObject{{QStringLiteral("location"), location ? location->address() : QStringLiteral("None")}});
  self->goBack();
}

// Deletion -------------------------------------------------------------------

void ProfileDeleteState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  QPointer<ProfileDeleteState> self(this);
  deletion_ = c->listen(
      deletionRequestProvider,
      [self](const auto*, const core::AsyncValue<bool>& value) {
        if (!self) return;
        // A state without a value counts as not scheduled, the same as false.
        const bool scheduled = value.hasValue() && value.value();
        // Repeated states with the same meaning end here, so the signal marks real changes only.
        if (scheduled == self->scheduled_) return;
        self->scheduled_ = scheduled;
        Q_EMIT self->scheduledChanged();
      },
      true);
}

// Splits a text with [label](target) links into runs of {text, link}. "See [FAQ](FAQLink)." gives
// "See " with an empty link, "FAQ" with "FAQLink", and "." with an empty link. With `privacy` set,
// links to targets other than PrivacyLink are left out, label included.
QVariantList ProfileDeleteState::linkRuns(const QString& text, bool privacy) {
  // The groups match as little as possible, so "[a](b) or [c](d)" is found as two links and not as
  // one long one.
  static const QRegularExpression link(QStringLiteral("\\[(.*?)\\]\\((.*?)\\)"));
  QVariantList runs;
  qsizetype at = 0;
  auto plain = [&runs](const QString& part) {
    // Empty parts are skipped, so a link at the start of the text or two links side by side leave
    // no blank run.
    if (!part.isEmpty()) runs.append(QVariantMap{{QStringLiteral("text"), part}, {QStringLiteral("link"), QString()}});
  };
  for (auto it = link.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    plain(text.mid(at, match.capturedStart() - at));
    // Moved on before the privacy test, so a skipped link is not picked up again as plain text by
    // the next run.
    at = match.capturedEnd();
    const QString target = match.captured(2);
    if (privacy && target != QLatin1String("PrivacyLink")) continue;
    runs.append(QVariantMap{{QStringLiteral("text"), match.captured(1)}, {QStringLiteral("link"), target}});
  }
  // The text after the last link, or the whole text when it has no link.
  plain(text.mid(at));
  return runs;
}

QVariantList ProfileDeleteState::sentenceRuns(const QString& key, bool privacy) const {
  return linkRuns(AccountPageState::tr(key), privacy);
}

// Targets are the names written in the translated texts; an unknown one opens nothing.
void ProfileDeleteState::openLink(const QString& target) {
  if (target == QLatin1String("FAQLink")) {
    openWebsitePage(QStringLiteral("/faq/how-do-i-delete-my-account"));
  } else if (target == QLatin1String("PrivacyLink")) {
    openWebsitePage(QStringLiteral("/privacy/"));
  }
}

void ProfileDeleteState::openInform() {
  if (router()) pushGuarded(router(), ProfileEditDeleteInformRoute());
}

void ProfileDeleteState::confirmDeletion() {
  // The confirm handler runs after this method has returned, so it gets a weak pointer to the page
  // and the container itself.
  QPointer<ProfileDeleteState> self(this);
  core::ProviderContainer* c = container();
  if (!c) return;
  showConfirmDialog(
      QStringLiteral("confirmDeletion"),
      DialogState::Confirm{
          .title = AccountPageState::tr(QStringLiteral("13_2_continue_delete_account_account_continueDeleteConfirm_title")),
          .text = AccountPageState::tr(QStringLiteral("13_2_continue_delete_account_account_continueDeleteConfirm_helpText")),
          .cancelLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_goBack_buttonText")),
          .confirmLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_delete_buttonText")),
          .onConfirm = [self, c](DialogState& dialog) { runGuarded(requestAccountDeletion(self, c, &dialog)); },
          .destructive = true});
}

QCoro::Task<void> ProfileDeleteState::requestAccountDeletion(QPointer<ProfileDeleteState> self,
                                                             core::ProviderContainer* container,
                                                             QPointer<DialogState> dialog) {
  // Logged before the request, so the event records the press whatever the server answers.
  logEvent(container, QStringLiteral("DELETE_ACCOUNT"), QStringLiteral("pressed the \"Delete account\" button"));
  std::shared_ptr<ProfileService> service = container->read(profileServiceProvider);
  auto request = service->requestDeletion();
  // If the request fails, the coroutine ends here: the dialog stays open, the page stays, and the
  // error goes to runGuarded().
  co_await std::move(request);
  // Makes the provider's current value stale, so its listeners can learn of the new deletion
  // request.
  container->invalidate(deletionRequestProvider);
  // The dialog and the page may each have gone during the request, so they are tested separately;
  // the dialog closes before the pages under it are popped.
  if (dialog) dialog->close();
  if (self) popUntilNamed(self->router(), QStringLiteral("ProfileEditRoute"));
}

}  // namespace quorvel
