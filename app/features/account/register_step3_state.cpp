/*
 * Takes the date of birth, derives the shown text and the age from it, and lets the member
 * continue after an age check. A date arrives from the route's memory, the stored draft or the
 * picker, and all three pass through setDate. Next then either shows the access-denied dialog or
 * asks the member to confirm the age; confirming saves the draft and opens step 4.
 */
#include "features/account/register_step3_state.h"

#include "core/async/unawaited.h"
#include "core/i18n/date_skeleton.h"
#include "data/services/new_user_service.h"
#include "features/account/register_step1_state.h"
#include "features/account/registration_age.h"
#include "env/localization.h"
#include "core/router/stack_router.h"
#include "env/navigation/app_routes.h"

#include <algorithm>

namespace quorvel {

namespace {
// Used for both writing and parsing, so changing it would make dates already stored in drafts
// unreadable here.
const QString kStorageFormat = QStringLiteral("yyyy-MM-dd");
constexpr int kPickerYearsBack = 30;

QVariantMap dateMap(const QDate& date) {
  return {{QStringLiteral("year"), date.year()}, {QStringLiteral("month"), date.month()},
          {QStringLiteral("day"), date.day()}};
}
}  // namespace

RegisterStep3State::RegisterStep3State(QObject* parent) : AccountPageState(parent) {}

void RegisterStep3State::onAttached() {
  // With nothing remembered the empty string parses to an invalid date, and the field stays empty.
  // Restoring comes before loadDraft, which leaves a date that is already set alone.
  const QDate kept = QDate::fromString(recall("dateOfBirth").toString(), kStorageFormat);
  if (kept.isValid()) setDate(kept);
  core::unawaited(loadDraft(), QStringLiteral("Registration: "));
}

QDate RegisterStep3State::pickerInitialDate() const {
  const QDate chosen = QDate::fromString(dateOfBirth_, kStorageFormat);
  if (chosen.isValid()) return chosen;
  // addYears keeps the day where the month has it (29 February gives 28).
  return std::max(pickerLastDate().addYears(-kPickerYearsBack), pickerFirstDate());
}

QDate RegisterStep3State::pickerLastDate() const { return todayOnClock(); }

QVariantMap RegisterStep3State::pickerStart() const { return dateMap(pickerInitialDate()); }

QVariantMap RegisterStep3State::pickerLast() const { return dateMap(pickerLastDate()); }

// Updates the stored form, the localized text and the age together, so they describe the same day
// when dateChanged is emitted. The caller passes a valid date.
void RegisterStep3State::setDate(const QDate& date) {
  dateOfBirth_ = date.toString(kStorageFormat);
  dateText_ = core::formatSkeleton(date.startOfDay(), QStringLiteral("yMd"), localization().qlocale());
  age_ = computeAge(date);
  remember("dateOfBirth", dateOfBirth_);
  Q_EMIT dateChanged();
}

void RegisterStep3State::pickDate(int year, int month, int day) {
  const QDate date(year, month, day);
  // Both bounds are allowed, so today is accepted and tomorrow is not. An impossible day such as
  // 30 February makes an invalid QDate and is dropped.
  if (!date.isValid() || date < pickerFirstDate() || date > pickerLastDate()) return;
  setDate(date);
}

QCoro::Task<void> RegisterStep3State::loadDraft() {
  QPointer<RegisterStep3State> self(this);
  core::ProviderContainer* container = this->container();
  if (!container) co_return;
  const auto service = container->read(newUserServiceProvider);
  auto load = service->loadDraft();
  const std::optional<NewUserModel> draft = co_await std::move(load);
  // A date picked while the draft was loading wins over the stored one.
  if (!self || !draft || !dateOfBirth_.isEmpty()) co_return;
  // A date that does not parse is ignored.
  const QDate date = QDate::fromString(draft->dateOfBirth().value_or(QString()), kStorageFormat);
  if (date.isValid()) setDate(date);
}

void RegisterStep3State::next() {
  if (!canContinue()) return;
  // At the minimum of 13, an age of 12 stops here and 13 goes on to the confirmation.
  if (age_ < kMinimumRegistrationAge) {
    showAccessDeniedDialog(*this, QStringLiteral("12_5_too_young_register_dateOfBirthDenied_helpText"));
    return;
  }
  // The dialog's callback may run after the page is gone, so it holds the page weakly.
  QPointer<RegisterStep3State> self(this);
  showConfirmDialog(
      QStringLiteral("ageConfirm"),
      {.title = AccountPageState::tr(QStringLiteral("12_4_date_of_birth_register_checkAge_pageTitle"),
                                     {{QStringLiteral("x"), QString::number(age_)}}),
       .text = AccountPageState::tr(QStringLiteral("12_4_date_of_birth_register_checkAge_helpText")),
       .cancelLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_goBack_buttonText")),
       .confirmLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_yes_label")),
       .onConfirm =
           [self](DialogState&) {
             if (self) core::unawaited(self->confirmAndContinue(), QStringLiteral("Registration: "));
           }});
}

QCoro::Task<void> RegisterStep3State::confirmAndContinue() {
  QPointer<RegisterStep3State> self(this);
  closeDialog();
  core::ProviderContainer* container = this->container();
  const auto* args = this->args<RegisterStep3RouteArgs>();
  if (!container || !args) co_return;
  // The names are copied out of the route's arguments because the route may be gone once the
  // awaits below resume.
  const QString first = args->firstName();
  const QString last = args->secondName();
  try {
    // The location chosen on step 4 stays when the member came back here
    // and goes forward again.
    const auto service = container->read(newUserServiceProvider);
    auto load = service->loadDraft();
    const std::optional<NewUserModel> draft = co_await std::move(load);
    auto save = service->saveDraft(first, last, dateOfBirth_, draft ? draftLocation(*draft) : std::nullopt);
    co_await std::move(save);
  } catch (...) {
    passToErrorGuard(std::current_exception());
    co_return;
  }
  // Reached after a successful save; a failed one has left through the catch, so step 4 does not
  // open on an unsaved date.
  if (!self || !router()) co_return;
  core::unawaited(router()->push(RegisterStep4Route({.firstName = first, .secondName = last})),
                  QStringLiteral("Registration: "));
}

}  // namespace quorvel
