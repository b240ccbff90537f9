/*
 * Shows one conversation's settings and sends the changes made to them. Two subscriptions, the
 * signed-in member and the thread, feed the same signal, and the rows are built from both when
 * read. The actions wrap one service call each and pass it to a common runner, which reports a
 * failure or, for hiding and leaving, returns to the inbox. Successful changes are not written
 * into the page's own state; what it shows follows the watched thread.
 */
#include "features/conversations/messaging_thread_settings_page_state.h"

#include "core/async/unawaited.h"
#include "data/api/user_notifier.h"
#include "data/services/messaging_service.h"
#include "data/services/messaging_view_state.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/messaging_thread_settings_route_args.h"
#include "features/account/page_work.h"
#include "features/conversations/messaging_inbox_layout.h"

namespace quorvel {

namespace {
namespace messaging_thread_settings_detail {

// Holds translation keys, not texts; they are translated when the rows are read.
struct Choice {
  qint64 seconds;
  const char* label;
  const char* help;
};
// The order matters: the rows of choices(), the list of seconds and the index given to
// chooseCountdown() all follow it. Zero seconds stands for messages that do not disappear.
constexpr Choice kChoices[] = {
    {0, "9_4_message_settings_message_disappearingOff_label", "9_4_message_settings_message_disappearingOff_helpText"},
    {86400, "9_4_message_settings_message_disappearingDay_label",
     "9_4_message_settings_message_disappearingDay_helpText"},
    {604800, "9_4_message_settings_message_disappearingSevenDays_label",
     "9_4_message_settings_message_disappearingSevenDays_helpText"},
    {2592000, "9_4_message_settings_message_disappearingThirtyDays_label",
     "9_4_message_settings_message_disappearingThirtyDays_helpText"},
    {7776000, "9_4_message_settings_message_disappearingNinetyDays_label",
     "9_4_message_settings_message_disappearingNinetyDays_helpText"},
};

}  // namespace messaging_thread_settings_detail
}  // namespace

using namespace messaging_thread_settings_detail;

// Built from the table on the first call and shared afterwards, so the returned reference stays
// valid.
const QList<qint64>& messagingCountdownChoices() {
  static const QList<qint64> choices = [] {
    QList<qint64> list;
    for (const Choice& c : kChoices) list.append(c.seconds);
    return list;
  }();
  return choices;
}

// No countdown is treated as 0 and gives index 0; 604800 gives 2. A value outside the table, such
// as 3600, gives -1, so callers must be ready for no choice being selected.
int messagingCountdownChoiceIndex(const std::optional<qint64>& countdown) {
  return int(messagingCountdownChoices().indexOf(countdown.value_or(0)));
}

MessagingThreadSettingsPageState::MessagingThreadSettingsPageState(QObject* parent) : AccountPageState(parent) {}

// Tells a change still under way that the page has gone, through the reference runChange() keeps.
MessagingThreadSettingsPageState::~MessagingThreadSettingsPageState() { *alive_ = false; }

QString MessagingThreadSettingsPageState::threadId() const {
  const auto* a = args<MessagingThreadSettingsRouteArgs>();
  return a ? a->threadId() : QString();
}

void MessagingThreadSettingsPageState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  userSubscription_ = c->listen(
      userProvider,
      [this](const auto*, const std::optional<UserModel>& user) {
        user_ = user;
        // The member decides which participant is marked as oneself, so a change of member alters
        // the rows just as a change of thread does.
        Q_EMIT threadChanged();
      },
      true);
  threadSubscription_ = c->listen(
      messagingThreadProvider(threadId()),
      [this](const auto*, const core::AsyncValue<std::optional<MessagingThreadModel>>& value) {
        // The provider's value is itself optional. Loading, an error and a thread that is not
        // there all end as no thread, and participants() is then empty.
        thread_ = value.hasValue() && !value.hasError() ? *value.valueOrNull() : std::nullopt;
        Q_EMIT threadChanged();
      },
      true);
}

// Joins the thread's participants with its users by id. A participant without a matching user
// still gets a row, with the unknown-user text as name and no country or picture.
QVariantList MessagingThreadSettingsPageState::participants() const {
  QVariantList rows;
  if (!thread_) return rows;
  for (const MessagingParticipantModel& participant : thread_->participants()) {
    const QList<MessagingUserModel>& users = thread_->users();
    const auto found = std::find_if(users.cbegin(), users.cend(),
                                    [&](const MessagingUserModel& u) { return u.id() == participant.userId(); });
    const bool known = found != users.cend();
    QString name = known ? found->fullName() : QString();
    // Also covers a known user whose name is empty, who keeps their country and picture.
    if (name.isEmpty()) name = AccountPageState::tr(QStringLiteral("21_0_messaging_common_unknownUser_label"));
    // With nobody signed in, no row is marked as oneself.
    const bool self = user_ && user_->id() == participant.userId();
    const QString picture = known && found->profilePicture() ? found->profilePicture()->id() : QString();
    // The avatar letter is taken from the plain name, not from the title with the "you" wording:
    // "anna" gives "A". The question mark appears only if even the unknown-user text is empty.
    rows.append(QVariantMap{
        {QStringLiteral("userId"), participant.userId()},
        {QStringLiteral("title"),
         self ? conversationText(QStringLiteral("21_0_messaging_settings_you_label"), {name}) : name},
        {QStringLiteral("subtitle"), known ? found->country() : QString()},
        {QStringLiteral("pictureId"), picture},
        {QStringLiteral("avatarName"), name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper()},
    });
  }
  return rows;
}

QVariantList MessagingThreadSettingsPageState::choices() const {
  QVariantList rows;
  for (const Choice& c : kChoices) {
    rows.append(QVariantMap{{QStringLiteral("seconds"), c.seconds},
                            {QStringLiteral("label"), AccountPageState::tr(QString::fromLatin1(c.label))},
                            {QStringLiteral("help"), AccountPageState::tr(QString::fromLatin1(c.help))}});
  }
  return rows;
}

// The name is trimmed, and a blank one is sent as none: " Team " becomes "Team", three spaces
// clear the name. The id and name are captured by value because the request outlasts this call.
void MessagingThreadSettingsPageState::saveName(const QString& text) {
  const QString trimmed = text.trimmed();
  const std::optional<QString> name = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
  const QString id = threadId();
  runGuarded(runChange(
      [id, name](std::shared_ptr<MessagingService> service) { return service->renameMessagingThread(id, name); },
      false));
}

void MessagingThreadSettingsPageState::addMembers() {
  core::StackRouter* r = router();
  if (!r || !group()) return;
  // The id in the arguments is what puts the new conversation page in add mode, provided it is not
  // empty. The push is not waited for.
  core::unawaited(r->push(MessagingNewConversationRoute(MessagingNewConversationRouteArgs{.addToThreadId = threadId()})),
                  QStringLiteral("Opening the new conversation failed: "));
}

void MessagingThreadSettingsPageState::chooseCountdown(int index) {
  const QList<qint64>& all = messagingCountdownChoices();
  // Also stops the -1 that messagingCountdownChoiceIndex() gives for an unlisted countdown.
  if (index < 0 || index >= all.size()) return;
  const qint64 seconds = all.at(index);
  const QString id = threadId();
  runGuarded(runChange(
      [id, seconds](std::shared_ptr<MessagingService> service) {
        return service->setMessagingThreadCountdown(id, seconds);
      },
      false));
}

// Returns to the inbox on success, as does leaving, because the conversation behind these settings
// is no longer one to go back to.
void MessagingThreadSettingsPageState::hide() {
  const QString id = threadId();
  runGuarded(runChange(
      [id](std::shared_ptr<MessagingService> service) { return service->hideMessagingThread(id); }, true));
}

void MessagingThreadSettingsPageState::leave() {
  if (!group() || !mounted()) return;
  // The dialog can be confirmed after this page has gone, so its callback holds a guarded pointer
  // and its own copy of the id.
  QPointer<MessagingThreadSettingsPageState> self(this);
  const QString id = threadId();
  showConfirmDialog(
      QStringLiteral("leave"),
      DialogState::Confirm{
          .title = AccountPageState::tr(QStringLiteral("21_0_messaging_settings_leave_confirm_title")),
          .text = AccountPageState::tr(QStringLiteral("21_0_messaging_settings_leave_confirm_message")),
          .cancelLabel = AccountPageState::tr(QStringLiteral("21_0_messaging_thread_cancel_label")),
          .confirmLabel = AccountPageState::tr(QStringLiteral("21_0_messaging_settings_leave_label")),
          .onConfirm =
              [self, id](DialogState& dialog) {
                // Closed before the page is checked, so the dialog goes away even when there is no
                // page left to act.
                dialog.close();
                if (!self) return;
                runGuarded(self->runChange(
                    [id](std::shared_ptr<MessagingService> service) { return service->leaveMessagingThread(id); },
                    true));
              },
          .destructive = true,
      });
}

// Runs one change against the service. The function is taken by value, so it and its captures stay
// alive in the coroutine until the request ends.
QCoro::Task<void> MessagingThreadSettingsPageState::runChange(
    std::function<QCoro::Task<void>(std::shared_ptr<MessagingService>)> change, bool toInbox) {
  std::shared_ptr<bool> alive = alive_;
  core::ProviderContainer* c = container();
  if (!c) co_return;
  bool failed = false;
  try {
    auto task = change(c->read(messagingServiceProvider));
    co_await std::move(task);
  } catch (...) {
    failed = true;
  }
  // If the page went during the request, neither a toast nor navigation follows, whatever the
  // outcome. The flag is read first because mounted() needs a living page.
  if (!*alive || !mounted()) co_return;
  if (failed) {
    toast(QStringLiteral("21_0_messaging_newConversation_error_message"));
  } else if (toInbox) {
    backToInbox();
  }
}

// With inbox, thread and settings on the stack, two pops bring the inbox up.
void MessagingThreadSettingsPageState::backToInbox() {
  core::StackRouter* r = router();
  if (!r) return;
  // Pops until the inbox is on top (or nothing more can be popped).
  while (r->top() && r->top()->name() != QStringLiteral("MessagingInboxRoute")) {
    // A refused pop leaves the same page on top, so without this the loop would not end.
    if (!r->pop()) break;
  }
}

}  // namespace quorvel
