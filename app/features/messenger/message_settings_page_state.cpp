/*
 * Keeps the settings page of one thread in step with three providers: the signed-in user, the
 * thread and its countdown. User and thread updates both go through rebuild(), which makes the
 * participant rows afresh, so the two may arrive in either order. The countdown is kept apart and
 * reaches the page through selected(). A choice runs the other way: choose() starts change(), and
 * the service's answer is stored as the new countdown.
 */
#include "features/messenger/message_settings_page_state.h"

#include "core/async/unawaited.h"
#include "data/api/user_notifier.h"
#include "data/services/analytics_service.h"
#include "data/services/messenger_providers.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/message_settings_route_args.h"
#include "env/navigation/args/profile_view_route_args.h"
#include "features/account/page_work.h"
#include "features/messenger/thread_page_state.h"

namespace quorvel {

namespace {

// label and help are translation keys, turned into text in choices(); seconds is the value sent to
// the service.
struct Choice {
  int seconds;
  const char* label;
  const char* help;
};
// Whole days in seconds, with 0 for off: 7 * 86400 = 604800 and 90 * 86400 = 7776000. selected()
// matches these values exactly.
constexpr Choice kChoices[] = {
    {0, "9_4_message_settings_message_disappearingOff_label", "9_4_message_settings_message_disappearingOff_helpText"},
    {86400, "9_4_message_settings_message_disappearingDay_label", "9_4_message_settings_message_disappearingDay_helpText"},
    {604800, "9_4_message_settings_message_disappearingSevenDays_label",
     "9_4_message_settings_message_disappearingSevenDays_helpText"},
    {2592000, "9_4_message_settings_message_disappearingThirtyDays_label",
     "9_4_message_settings_message_disappearingThirtyDays_helpText"},
    {7776000, "9_4_message_settings_message_disappearingNinetyDays_label",
     "9_4_message_settings_message_disappearingNinetyDays_helpText"},
};

}  // namespace

QString MessageSettingsPageState::threadId() const {
  const auto* a = args<MessageSettingsRouteArgs>();
  return a ? a->threadId() : QString();
}

void MessageSettingsPageState::onAttached() {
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
        // An error, or a result without a thread, drops the previous thread, so rebuild() then
        // empties the participant list.
        thread_ = value.hasValue() && !value.hasError() ? *value.valueOrNull() : std::nullopt;
        rebuild();
      },
      true);
  countdownSubscription_ = c->listen(
      countdownProvider(threadId()),
      [this](const auto*, const core::AsyncValue<int>& value) {
        // While a value is merely loading, the last countdown stays, so the selection does not
        // fall back to -1 during a reload. An error clears it.
        if (!value.isLoading() || value.hasError()) {
          countdown_ = value.hasValue() && !value.hasError() ? std::optional<int>(*value.valueOrNull()) : std::nullopt;
        }
        Q_EMIT countdownChanged();
      },
      true);
}

void MessageSettingsPageState::rebuild() {
  participants_.clear();
  if (thread_) {
    for (const MessageUserModel& u : thread_->users()) {
      // The own row is found in a first pass and the others are appended in a second, which keeps
      // the thread's order among them. Until the user is known no row is marked as own.
      if (user_ && u.id() == user_->id()) {
        QVariantMap row = messengerPersonRow(u);
        row.insert(QStringLiteral("own"), true);
        participants_.prepend(row);
        break;
      }
    }
    for (const MessageUserModel& u : thread_->users()) {
      if (user_ && u.id() == user_->id()) continue;
      QVariantMap row = messengerPersonRow(u);
      row.insert(QStringLiteral("own"), false);
      participants_.append(row);
    }
  }
  Q_EMIT participantsChanged();
}

QVariantList MessageSettingsPageState::choices() const {
  QVariantList rows;
  for (const Choice& choice : kChoices) {
    rows.append(QVariantMap{{QStringLiteral("seconds"), choice.seconds},
                            {QStringLiteral("label"), AccountPageState::tr(QString::fromLatin1(choice.label))},
                            {QStringLiteral("helpText"), AccountPageState::tr(QString::fromLatin1(choice.help))}});
  }
  return rows;
}

int MessageSettingsPageState::selected() const {
  // The result is -1 rather than 0 for no selection, because 0 is the choice that turns
  // disappearing off. A countdown of 3600 matches no entry and also gives -1.
  if (!countdown_) return -1;
  for (const Choice& choice : kChoices) {
    if (choice.seconds == *countdown_) return choice.seconds;
  }
  return -1;
}

void MessageSettingsPageState::choose(int seconds) {
  // Picking the current choice again sends no request. The container check matters too, since
  // change() uses the container without testing it.
  if (seconds == selected() || !container()) return;
  runGuarded(change(seconds));
}

QCoro::Task<void> MessageSettingsPageState::change(int seconds) {
  std::shared_ptr<bool> alive = alive_;
  std::shared_ptr<MessengerService> service = container()->read(messengerServiceProvider);
  auto task = service->setMessengerCountdown(threadId(), seconds);
  const int answer = co_await std::move(task);
  // Whichever answer comes last is the value.
  if (!*alive) co_return;
  countdown_ = answer;
  Q_EMIT countdownChanged();
}

void MessageSettingsPageState::openParticipant(const QString& userId) {
  core::ProviderContainer* c = container();
  if (!c) return;
  // Only the own profile is logged and opened without an id. The event is not awaited, so
  // navigation does not wait for it.
  if (user_ && userId == user_->id()) {
    core::unawaited(c->read(analyticsServiceProvider)
                        ->logEvent(QStringLiteral("PROFILE_VIEW_OWN"), QStringLiteral("viewed their own profile")),
                    QStringLiteral("Settings event: "));
    pushGuarded(router(), ProfileRoute());
  } else {
    pushGuarded(router(), ProfileViewRoute({.userId = userId}));
  }
}

}  // namespace quorvel
