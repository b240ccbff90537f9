/*
 * Keeps the first and last name of a registering member and stores them in the draft before step 3
 * opens. Names remembered on the route come first, then the stored draft fills whichever field is
 * still empty. The setters remember each change, and Next saves both names before it pushes the
 * next route.
 */
#include "features/account/register_step2_state.h"

#include "core/async/unawaited.h"
#include "data/services/new_user_service.h"
#include "core/router/stack_router.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

RegisterStep2State::RegisterStep2State(QObject* parent) : AccountPageState(parent) {}

void RegisterStep2State::onAttached() {
  firstName_ = recall("firstName").toString();
  lastName_ = recall("lastName").toString();
  // Emitted before the load starts, so remembered names show without waiting for the draft.
  Q_EMIT namesChanged();
  core::unawaited(loadDraft(), QStringLiteral("Registration: "));
}

// An unchanged name returns early, which keeps a two-way binding from signalling in circles.
void RegisterStep2State::setFirstName(const QString& name) {
  if (firstName_ == name) return;
  firstName_ = name;
  remember("firstName", name);
  Q_EMIT namesChanged();
}

void RegisterStep2State::setLastName(const QString& name) {
  if (lastName_ == name) return;
  lastName_ = name;
  remember("lastName", name);
  Q_EMIT namesChanged();
}

QCoro::Task<void> RegisterStep2State::loadDraft() {
  QPointer<RegisterStep2State> self(this);
  core::ProviderContainer* container = this->container();
  if (!container) co_return;
  const auto service = container->read(newUserServiceProvider);
  auto load = service->loadDraft();
  const std::optional<NewUserModel> draft = co_await std::move(load);
  // The page can be gone after the await; members may be touched only past this test.
  if (!self || !draft) co_return;
  // Fields the member already typed into are never overwritten.
  if (firstName_.isEmpty() && !draft->firstName().value_or(QString()).isEmpty()) {
    setFirstName(*draft->firstName());
  }
  if (lastName_.isEmpty() && !draft->secondName().value_or(QString()).isEmpty()) {
    setLastName(*draft->secondName());
  }
}

void RegisterStep2State::next() {
  // Checked here as well, since QML can call next() whatever the button's state.
  if (!canContinue()) return;
  core::unawaited(saveAndContinue(), QStringLiteral("Registration: "));
}

QCoro::Task<void> RegisterStep2State::saveAndContinue() {
  QPointer<RegisterStep2State> self(this);
  core::ProviderContainer* container = this->container();
  if (!container) co_return;
  // Copied before the awaits, so the draft and the route below receive the same names even if the
  // fields change meanwhile.
  const QString first = firstName_;
  const QString last = lastName_;
  try {
    // The date and the location are those stored now: the later steps may
    // have been visited (and their choices stored) since this page opened.
    const auto service = container->read(newUserServiceProvider);
    auto load = service->loadDraft();
    const std::optional<NewUserModel> draft = co_await std::move(load);
    const QString dateOfBirth = draft ? draft->dateOfBirth().value_or(QString())  : QString();
    auto save = service->saveDraft(first, last, dateOfBirth, draft ? draftLocation(*draft) : std::nullopt);
    co_await std::move(save);
  } catch (...) {
    passToErrorGuard(std::current_exception());
    co_return;
  }
  if (!self || !router()) co_return;
  core::unawaited(router()->push(RegisterStep3Route({.firstName = first, .secondName = last})),
                  QStringLiteral("Registration: "));
}

}  // namespace quorvel
