/*
 * Lets a member search for and choose a location, or skip it, and then completes the registration.
 * Edits run a debounced search whose results become suggestion rows; choosing or clearing a
 * location also writes it to the draft. Finishing with a location saves the draft first, while
 * skipping goes through a confirmation, and both meet in finishRegistration. That saves the
 * profile, refreshes the user, replaces the route stack with the home route and clears the draft
 * last.
 */
#include "features/account/register_step4_state.h"

#include "core/async/clock.h"
#include "core/async/latch.h"
#include "core/async/unawaited.h"
#include "data/api/api_client.h"
#include "data/api/user_notifier.h"
#include "data/services/location_service.h"
#include "data/services/new_user_service.h"
#include "data/services/profile_service.h"
#include "features/account/account_auth.h"
#include "core/router/stack_router.h"
#include "env/navigation/app_routes.h"

#include <QJsonObject>
#include <QTimer>

namespace quorvel {

namespace {

constexpr std::chrono::milliseconds kUserRowWait{3000};

// Waits until the cached user row carries a first name, for at most 3 s of
// the project clock. The latch belongs to the deadline and to the listener:
// when both are gone (the clock or the container destroyed), the wait ends
// with core::Cancelled instead of waiting for ever.
QCoro::Task<void> waitForNamedUserRow(core::ProviderContainer& container) {
  // Opened by whichever comes first, the deadline or a row with a name. The deadline does not
  // raise an error: after 3 s the registration simply goes on.
  auto latch = std::make_shared<core::Latch>();
  // The handle and the subscription below are locals of the coroutine, so they live as long as the
  // wait does.
  const core::TimerHandle deadline = core::clock().singleShot(kUserRowWait, [latch] { latch->open(); });
  const core::ProviderSubscription subscription = container.listen(
      userStreamProvider,
      [latch](const auto*, const auto& value) {
        const auto& user = value.valueOrNull();
        // Three conditions in order: a value has arrived, it holds a user, and that user has a
        // first name.
        if (user && *user && !(*user)->firstName().isEmpty()) latch->open();
      },
      true);
  // The coroutine gives up its own share and waits through a plain pointer. Keeping the share
  // would hold the latch alive after both callbacks were gone, and the wait would never end.
  core::Latch* gate = latch.get();
  latch.reset();
  co_await gate->wait();
}

}  // namespace

// The names are taken by value so that they live in the coroutine's frame; the container is a
// reference and must outlive the task.
QCoro::Task<void> saveRegistrationProfile(core::ProviderContainer& container, QString firstName, QString lastName,
                                          std::optional<qint64> locationId) {
  const std::shared_ptr<ProfileService> service = container.read(profileServiceProvider);
  auto save = service->updateProfile(QString(), std::move(firstName), std::move(lastName), locationId, false);
  co_await std::move(save);
}

RegisterStep4State::RegisterStep4State(QObject* parent) : AccountPageState(parent) {}

void RegisterStep4State::onAttached() {
  core::ProviderContainer* container = this->container();
  if (!container) return;
  auto* raw = container;
  // The search callback captures the container instead of the page, so a running query does not
  // reach into page members. Until search_ is set here, edits change the text without searching.
  search_ = std::make_unique<DebouncedLocationSearch>([raw](QString query) -> QCoro::Task<QList<LocationModel>> {
    const auto service = raw->read(locationServiceProvider);
    auto found = service->searchLocations(query);
    co_return co_await std::move(found);
  });
  core::unawaited(loadDraft(), QStringLiteral("Registration: "));
}

QCoro::Task<void> RegisterStep4State::loadDraft() {
  QPointer<RegisterStep4State> self(this);
  core::ProviderContainer* container = this->container();
  const auto service = container->read(newUserServiceProvider);
  auto load = service->loadDraft();
  const std::optional<NewUserModel> draft = co_await std::move(load);
  if (!self || !draft) co_return;
  // Kept for finishWithLocation, which writes the draft again and has to hand the date back.
  draftDateOfBirth_ = draft->dateOfBirth().value_or(QString());
  // A location chosen before the member went back a step shows again, unless
  // one was chosen or typed meanwhile.
  const std::optional<LocationModel> kept = draftLocation(*draft);
  // Any of the three ends the restore: nothing stored, a location already chosen, or text already
  // in the field.
  if (!kept || selected_ || !searchText_.isEmpty()) co_return;
  selected_ = kept;
  searchText_ = kept->address();
  Q_EMIT searchTextChanged();
  Q_EMIT locationChanged();
}

// saveDraft takes the names, date and location together, so the stored date is read first and
// passed back; otherwise choosing a location would blank it.
QCoro::Task<void> RegisterStep4State::keepLocationInDraft() {
  core::ProviderContainer* container = this->container();
  const auto* args = this->args<RegisterStep4RouteArgs>();
  if (!container || !args) co_return;
  const QString first = args->firstName();
  const QString second = args->secondName();
  // Copied before the await, so this save writes the location as it was when the call began.
  const std::optional<LocationModel> location = selected_;
  const auto service = container->read(newUserServiceProvider);
  auto load = service->loadDraft();
  const std::optional<NewUserModel> draft = co_await std::move(load);
  auto save = service->saveDraft(first, second, draft ? draft->dateOfBirth().value_or(QString()) : QString(),
                                 location);
  co_await std::move(save);
}

void RegisterStep4State::setSearchText(const QString& text) {
  if (searchText_ == text) return;
  searchText_ = text;
  Q_EMIT searchTextChanged();
  // The list opens before the search answers and shows the earlier rows until suggest() replaces
  // them.
  suggestionsOpen_ = true;
  Q_EMIT suggestionsChanged();
  if (search_) core::unawaited(suggest(text), QStringLiteral("Location search: "));
}

// The text is taken by value because it is needed again after the search returns.
QCoro::Task<void> RegisterStep4State::suggest(QString text) {
  QPointer<RegisterStep4State> self(this);
  auto run = (*search_)(text);
  const std::optional<QList<LocationModel>> found = co_await std::move(run);
  if (!self || !found) co_return;  // a newer query replaced this one
  // An empty result for an empty query just empties the list; for a typed query it becomes the
  // single "nothing found" row below.
  if (!found->isEmpty() || text.isEmpty()) {
    shown_ = *found;
    suggestions_.clear();
    for (const LocationModel& location : shown_) {
      suggestions_.append(QVariantMap{{QStringLiteral("address"), location.address()}});
    }
  } else {
    // shown_ keeps its earlier locations here, so row 0 no longer matches shown_[0].
    // chooseSuggestion relies on the nothingFound flag to refuse this row.
    suggestions_ = {QVariantMap{{QStringLiteral("nothingFound"), true},
                                {QStringLiteral("address"),
                                 AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_nothing_found_label"))}}};
  }
  Q_EMIT suggestionsChanged();
}

// The index comes from QML and is checked against both lists, since rows and locations can differ
// in number.
void RegisterStep4State::chooseSuggestion(int index) {
  if (index < 0 || index >= suggestions_.size()) return;
  if (suggestions_.at(index).toMap().value(QStringLiteral("nothingFound")).toBool()) return;
  if (index >= shown_.size()) return;
  selected_ = shown_.at(index);
  // Assigned directly, because setSearchText would open the suggestions again and start a search
  // for the chosen address.
  searchText_ = selected_->address();
  suggestionsOpen_ = false;
  Q_EMIT searchTextChanged();
  Q_EMIT suggestionsChanged();
  Q_EMIT locationChanged();
  core::unawaited(keepLocationInDraft(), QStringLiteral("Registration: "));
  QPointer<RegisterStep4State> self(this);
  // A zero timer defers this to the event loop, after the current handler has returned.
  QTimer::singleShot(0, this, [self] {
    if (self) self->clearFocus();
  });
}

void RegisterStep4State::clearLocation() {
  selected_.reset();
  searchText_.clear();
  Q_EMIT searchTextChanged();
  Q_EMIT locationChanged();
  // With selected_ reset, this stores the draft without a location, so the old one does not return
  // on the next visit.
  core::unawaited(keepLocationInDraft(), QStringLiteral("Registration: "));
}

void RegisterStep4State::finish() {
  const auto* args = this->args<RegisterStep4RouteArgs>();
  if (!args) return;
  // A chosen location needs no question and finishes directly.
  if (selected_) {
    core::unawaited(finishWithLocation(), QStringLiteral("Registration: "));
    return;
  }
  // Copied for the callback, which may run when the route's arguments are no longer available.
  const QString first = args->firstName();
  const QString second = args->secondName();
  QPointer<RegisterStep4State> self(this);
  // The kit's question dialog: Cancel ("enter a location"), Escape and a tap
  // outside close it and keep the search; the confirming button, in the error
  // colour, skips the location.
  showConfirmDialog(
      QStringLiteral("skipLocation"),
      {.title = AccountPageState::tr(QStringLiteral("12_7_skip_location_register_skipLocation_pageTitle")),
       .text = AccountPageState::tr(QStringLiteral("12_7_skip_location_register_skipLocation_helpText")),
       .cancelLabel = AccountPageState::tr(QStringLiteral("12_7_skip_location_register_enterLocation_label")),
       .confirmLabel = AccountPageState::tr(QStringLiteral("12_7_skip_location_register_skipLocation_label")),
       .onConfirm =
           [self, first, second](DialogState& dialog) {
             // Skip: finishes without a location and without saving the draft.
             if (!self) return;
             // Set directly, so the placeholder text does not trigger a search.
             self->searchText_ = AccountPageState::tr(QStringLiteral("2_2_country_list_not_specified"));
             Q_EMIT self->searchTextChanged();
             dialog.close();
             if (self->mounted()) self->startFinishing(first, second, std::nullopt);
           },
       .destructive = true});
}

QCoro::Task<void> RegisterStep4State::finishWithLocation() {
  QPointer<RegisterStep4State> self(this);
  core::ProviderContainer* container = this->container();
  const auto* args = this->args<RegisterStep4RouteArgs>();
  if (!container || !args || !selected_) co_return;
  const QString first = args->firstName();
  const QString second = args->secondName();
  // A copy, so the id sent with the profile below belongs to the same location that was saved in
  // the draft, even if the selection changes during the save.
  const LocationModel location = *selected_;
  try {
    const auto service = container->read(newUserServiceProvider);
    auto save = service->saveDraft(first, second, draftDateOfBirth_, location);
    co_await std::move(save);
  } catch (...) {
    // A failed draft save ends here, before any profile is sent.
    passToErrorGuard(std::current_exception());
    co_return;
  }
  if (self && self->mounted()) startFinishing(first, second, location.id());
}

// Shared by the skip dialog, finishWithLocation and the Retry action; it starts the work detached.
void RegisterStep4State::startFinishing(const QString& firstName, const QString& secondName,
                                        std::optional<qint64> locationId) {
  core::unawaited(finishRegistration(firstName, secondName, locationId), QStringLiteral("Registration: "));
}

QCoro::Task<void> RegisterStep4State::finishRegistration(QString firstName, QString secondName,
                                                         std::optional<qint64> locationId) {
  QPointer<RegisterStep4State> self(this);
  core::ProviderContainer* container = this->container();
  // Held apart from the page, because the route change can destroy the page while this coroutine
  // still needs to go on.
  QPointer<core::StackRouter> router = this->router();
  if (!container) co_return;
  try {
    auto save = saveRegistrationProfile(*container, firstName, secondName, locationId);
    co_await std::move(save);
    {
      const auto service = currentAuthService(*container);
      auto fetch = service->fetchCurrentUser();
      co_await std::move(fetch);
    }
    // Waiting for the named row before leaving gives the home route a user with a name, unless the
    // deadline passes first.
    auto wait = waitForNamedUserRow(*container);
    co_await std::move(wait);
    if (!router) co_return;
    QList<core::RouteValue> home;
    home.append(AllRoute());
    auto replace = router->replaceAll(std::move(home));
    co_await std::move(replace);
    // Cleared after the route change, so a failure in an earlier step leaves the draft in place
    // for another try.
    const auto drafts = container->read(newUserServiceProvider);
    auto clear = drafts->clearDraft();
    co_await std::move(clear);
  } catch (...) {
    // Without a mounted page there is nowhere to offer Retry, so the error ends here.
    if (!self || !self->mounted()) co_return;
    snackBars()->showSnackBarWithAction(
        AccountPageState::tr(QStringLiteral("3_1_error_network_helptext")),
        AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_retry_buttonText")),
        [self, firstName, secondName, locationId] {
          // Retry repeats the whole sequence from the profile save, with the names and location
          // captured from this attempt.
          if (self) self->startFinishing(firstName, secondName, locationId);
        });
  }
}

}  // namespace quorvel
