/*
 * Feeds the page of one thread: its title, the other participants, loading and error state, and
 * the way back. onAttached() subscribes to the user, the thread and the backdrop; the first two
 * both end in rebuild(), which combines what is known so far, so their order of arrival does not
 * matter.
 */
#include "features/messenger/thread_page_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "data/api/user_notifier.h"
#include "data/services/messenger_providers.h"
#include "env/app_state_providers.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/message_settings_route_args.h"
#include "env/navigation/args/thread_route_args.h"
#include "features/account/page_work.h"
#include "features/messenger/messenger_inbox_rows.h"

namespace quorvel {

// One shape for a person, used for the participants here and for the results and chips of the
// new-message page. A person without a picture gets an empty pictureId.
QVariantMap messengerPersonRow(const MessageUserModel& user) {
  return QVariantMap{
      {QStringLiteral("id"), user.id()},
      {QStringLiteral("fullName"), user.fullName()},
      {QStringLiteral("country"), user.country()},
      {QStringLiteral("pictureId"), user.profilePicture() ? user.profilePicture()->id() : QString()},
      {QStringLiteral("avatarName"), user.firstName() + QLatin1Char(' ') + user.lastName()},
  };
}

ThreadPageState::ThreadPageState(QObject* parent) : AccountPageState(parent) {}

QString ThreadPageState::threadId() const {
  // Without route arguments the id is empty, and the two flags below are false.
  const auto* a = args<ThreadRouteArgs>();
  return a ? a->threadId() : QString();
}
bool ThreadPageState::isBackButton() const {
  const auto* a = args<ThreadRouteArgs>();
  return a && a->isBackButton();
}
bool ThreadPageState::isChatWithSupport() const {
  const auto* a = args<ThreadRouteArgs>();
  return a && a->isChatWithSupport();
}

void ThreadPageState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  userSubscription_ = c->listen(
      userProvider,
      [this](const auto*, const std::optional<UserModel>& user) {
        user_ = user;
        rebuild();
      },
      true);
  threadSubscription_ = c->listen(
      messengerThreadProvider(threadId()),
      [this](const auto*, const core::AsyncValue<std::optional<ThreadModel>>& value) {
        // Only the time before a value counts as loading; a reload that still carries one does
        // not.
        loading_ = value.isLoading() && !value.hasValue();
        errorText_.clear();
        if (value.hasError()) {
          // thread_ is left as it was, so an error after a good load keeps the title and the
          // participants.
          errorText_ = QStringLiteral("Error: ") + core::errorText(value.error());
        } else if (value.hasValue()) {
          thread_ = *value.valueOrNull();
        }
        rebuild();
      },
      true);
  backdropSubscription_ = c->listen(
      backdropVisibilityProvider,
      [this](const bool*, const bool& shown) {
        backdrop_ = shown;
        Q_EMIT backdropChanged();
      },
      true);
  if (isChatWithSupport()) {
    // The callback checks mounted(), as the page may have been left during the 300 ms.
    focusTimer_ = core::clock().singleShot(std::chrono::milliseconds(300), [this] {
      if (mounted()) Q_EMIT focusComposer();
    });
  }
}

void ThreadPageState::rebuild() {
  QList<MessageUserModel> others;
  if (thread_) {
    for (const MessageUserModel& u : thread_->users()) {
      // Until the user is known nobody can be left out, so all users of the thread count as
      // others; the user's arrival rebuilds the list.
      if (!user_ || u.id() != user_->id()) others.append(u);
    }
  }
  header_ = messengerThreadTitle(others, &AccountPageState::tr);
  others_.clear();
  for (const MessageUserModel& u : others) others_.append(messengerPersonRow(u));
  Q_EMIT threadChanged();
}

void ThreadPageState::leave() {
  core::StackRouter* r = router();
  // While the backdrop is shown, leaving is ignored.
  if (!r || backdrop_) return;
  if (isBackButton()) {
    r->pop();
  } else {
    // Without a back button the way out is the dashboard, past whatever pages lie between.
    popUntilNamed(r, QStringLiteral("DashboardRoute"));
  }
}

void ThreadPageState::openSettings() {
  pushGuarded(router(), MessageSettingsRoute({.threadId = threadId()}));
}

}  // namespace quorvel
