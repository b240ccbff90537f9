/*
 * Keeps the state behind picking people and turns the choice into a conversation. Typed text
 * settles into a query, the query decides which provider is watched, and that provider's answer
 * fills the list that taps are looked up in. A tap either starts a request at once or changes the
 * ticks that a later submit sends. Both kinds of request share one running flag and end in the
 * same opening step. They run as coroutines that can outlast the page, so after each wait they
 * check that it still exists before touching it.
 */
#include "features/conversations/messaging_new_conversation_page_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "data/services/messaging_service.h"
#include "data/services/messaging_view_state.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/messaging_new_conversation_route_args.h"
#include "features/account/page_work.h"
#include "features/conversations/messaging_inbox_layout.h"

#include <chrono>

namespace quorvel {

namespace {
namespace messaging_new_conversation_detail {

constexpr std::chrono::milliseconds kSearchDelay{350};

// People are compared by id alone, because a ticked person and the same person in a newer result
// list are separate objects.
bool holds(const QList<MessagingUserModel>& users, const QString& id) {
  return std::any_of(users.cbegin(), users.cend(), [&](const MessagingUserModel& u) { return u.id() == id; });
}

}  // namespace messaging_new_conversation_detail
}  // namespace

using namespace messaging_new_conversation_detail;

MessagingNewConversationPageState::MessagingNewConversationPageState(QObject* parent) : AccountPageState(parent) {}

// Running coroutines hold their own reference to this flag, so they can still read it once the
// page is gone.
MessagingNewConversationPageState::~MessagingNewConversationPageState() { *alive_ = false; }

// An empty id counts as no id, so the page is then in its ordinary mode and not in add mode.
std::optional<QString> MessagingNewConversationPageState::addToThreadId() const {
  const auto* a = args<MessagingNewConversationRouteArgs>();
  if (!a || !a->addToThreadId() || a->addToThreadId()->isEmpty()) return std::nullopt;
  return a->addToThreadId();
}

// groupMode() also depends on the route's arguments through addMode(), so its readers are told to
// look again once the page is attached. The query is still blank at this point, which makes the
// first list the suggestions.
void MessagingNewConversationPageState::onAttached() {
  Q_EMIT groupModeChanged();
  watchResults();
}

void MessagingNewConversationPageState::setSearchText(const QString& text) {
  if (text == searchText_) return;
  searchText_ = text;
  Q_EMIT searchTextChanged();
  debounce_ = core::clock().singleShot(kSearchDelay, [this] {
    // Compared when the timer fires, not when typing: going from "ann" to "anna" and back to "ann"
    // within the delay leaves the query as it was, and the list is not watched afresh.
    if (query_ == searchText_) return;
    query_ = searchText_;
    Q_EMIT queryChanged();
    watchResults();
  });
}

// Points the single subscription at the provider for the current query. Blankness is judged on the
// trimmed text, but the search gets the query as typed: two spaces list the suggestions, while "
// ann" is searched with its space.
void MessagingNewConversationPageState::watchResults() {
  core::ProviderContainer* c = container();
  if (!c) return;
  auto show = [this](const auto*, const core::AsyncValue<QList<MessagingUserModel>>& value) {
    // The error is tested first, so a value that comes with an error is not shown. A value is
    // tested before loading, so a reload that still carries the old list keeps it on screen.
    if (value.hasError()) {
      resultsState_ = QStringLiteral("error");
      shown_.clear();
    } else if (value.hasValue()) {
      shown_ = *value.valueOrNull();
      resultsState_ = shown_.isEmpty() ? QStringLiteral("empty") : QStringLiteral("data");
    } else {
      resultsState_ = QStringLiteral("loading");
      // With the list emptied, tapUser() finds nobody and ignores taps until people are listed
      // again.
      shown_.clear();
    }
    Q_EMIT resultsChanged();
  };
  if (query_.trimmed().isEmpty()) {
    results_ = c->listen(messagingUserSuggestionsProvider, show, true);
  } else {
    results_ = c->listen(messagingUserSearchProvider(query_), show, true);
  }
}

// The choice of provider must match watchResults(), down to the untrimmed query, or a provider
// other than the watched one would be invalidated.
void MessagingNewConversationPageState::retry() {
  core::ProviderContainer* c = container();
  if (!c) return;
  if (query_.trimmed().isEmpty()) {
    c->invalidate(messagingUserSuggestionsProvider);
  } else {
    c->invalidate(messagingUserSearchProvider(query_));
  }
}

void MessagingNewConversationPageState::setGroupName(const QString& name) {
  if (name == groupName_) return;
  groupName_ = name;
  Q_EMIT groupNameChanged();
}

QVariantList MessagingNewConversationPageState::selectedUsers() const {
  QVariantList list;
  for (const MessagingUserModel& user : selected_) list.append(messagingPersonRow(user));
  return list;
}

QVariantList MessagingNewConversationPageState::results() const {
  QVariantList list;
  for (const MessagingUserModel& user : shown_) {
    QVariantMap row = messagingPersonRow(user);
    // The tick is worked out on each read from the selection, so whatever changes the selection
    // must also emit resultsChanged.
    row.insert(QStringLiteral("ticked"), holds(selected_, user.id()));
    list.append(row);
  }
  return list;
}

// In add mode groupMode() is already true, so this neither sets the flag nor moves the focus.
void MessagingNewConversationPageState::enterGroupMode() {
  if (groupMode()) return;
  groupMode_ = true;
  Q_EMIT groupModeChanged();
  Q_EMIT focusGroupName();
}

// Add mode comes from the route and cannot be left, so nothing is forgotten there.
// requestRunningChanged is emitted although no request changed, because canSubmit shares that
// signal and turns false with the last tick.
void MessagingNewConversationPageState::cancelGroupMode() {
  if (addMode()) return;
  groupMode_ = false;
  selected_.clear();
  groupName_.clear();
  Q_EMIT groupModeChanged();
  Q_EMIT groupNameChanged();
  Q_EMIT selectionChanged();
  Q_EMIT requestRunningChanged();
  Q_EMIT resultsChanged();
}

// Works on the selection alone, so a person can be unticked while a different search is listed. An
// id that is not ticked emits nothing.
void MessagingNewConversationPageState::removeSelected(const QString& userId) {
  const auto removed = selected_.removeIf([&](const MessagingUserModel& u) { return u.id() == userId; });
  if (removed == 0) return;
  Q_EMIT selectionChanged();
  Q_EMIT requestRunningChanged();
  Q_EMIT resultsChanged();
}

void MessagingNewConversationPageState::tapUser(const QString& userId) {
  const auto found =
      std::find_if(shown_.cbegin(), shown_.cend(), [&](const MessagingUserModel& u) { return u.id() == userId; });
  if (found == shown_.cend()) return;
  if (groupMode()) {
    if (holds(selected_, userId)) {
      removeSelected(userId);
    } else {
      // The whole person is copied, not just the id, so that the selection outlives the result
      // list it was picked from.
      selected_.append(*found);
      Q_EMIT selectionChanged();
      Q_EMIT requestRunningChanged();
      Q_EMIT resultsChanged();
    }
    return;
  }
  // A second tap while a conversation is being created is dropped, so it does not start another
  // request.
  if (requestRunning_) return;
  runGuarded(startDirectConversation(*found));
}

void MessagingNewConversationPageState::setRequestRunning(bool running) {
  if (running == requestRunning_) return;
  requestRunning_ = running;
  Q_EMIT requestRunningChanged();
}

// The person is taken by value because the result list they came from can be replaced during the
// wait.
QCoro::Task<void> MessagingNewConversationPageState::startDirectConversation(MessagingUserModel user) {
  std::shared_ptr<bool> alive = alive_;
  core::ProviderContainer* c = container();
  if (!c) co_return;
  setRequestRunning(true);
  std::exception_ptr failure;
  std::optional<QString> created;
  try {
    auto task = c->read(messagingServiceProvider)->createMessagingDirectThread(user.id());
    created = (co_await std::move(task)).id();
  } catch (...) {
    // The exception is kept for later, since the page may be gone by now and must be checked
    // before a toast is shown.
    failure = std::current_exception();
  }
  // The flag has to be read first: mounted() is a call on the page itself, which may no longer
  // exist.
  if (!*alive || !mounted()) co_return;
  if (created) {
    auto open = openCreatedConversation(*created);
    co_await std::move(open);
  } else {
    toast(newConversationErrorKey(failure));
  }
  // Checked again because opening the conversation takes this page off the stack.
  if (*alive && mounted()) setRequestRunning(false);
}

// Needs at least one ticked person and no running request. The name is trimmed, so "  Team " is
// sent as "Team" and a name of spaces as none; in add mode the name goes unused.
void MessagingNewConversationPageState::submit() {
  if (!canSubmit()) return;
  QStringList ids;
  for (const MessagingUserModel& user : selected_) ids.append(user.id());
  const QString trimmed = groupName_.trimmed();
  runGuarded(runSubmit(ids, trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed)));
}

QCoro::Task<void> MessagingNewConversationPageState::runSubmit(QStringList ids, std::optional<QString> name) {
  std::shared_ptr<bool> alive = alive_;
  core::ProviderContainer* c = container();
  if (!c) co_return;
  setRequestRunning(true);
  // Read once before the wait, so that the request and the navigation after it follow the same
  // mode.
  const std::optional<QString> addTo = addToThreadId();
  std::exception_ptr failure;
  std::optional<QString> created;
  try {
    std::shared_ptr<MessagingService> service = c->read(messagingServiceProvider);
    if (addTo) {
      auto task = service->addMessagingThreadMembers(*addTo, ids);
      co_await std::move(task);
    } else {
      auto task = service->createMessagingGroupThread(ids, name);
      created = (co_await std::move(task)).id();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive || !mounted()) co_return;
  if (failure) {
    toast(newConversationErrorKey(failure));
  } else if (addTo) {
    // Back to the settings it was opened from.
    setRequestRunning(false);
    // Leaving comes last, after the running flag has been cleared, as it can take this page away.
    goBack();
    co_return;
  } else if (created) {
    auto open = openCreatedConversation(*created);
    co_await std::move(open);
  }
  if (*alive && mounted()) setRequestRunning(false);
}

QCoro::Task<void> MessagingNewConversationPageState::openCreatedConversation(QString threadId) {
  core::StackRouter* r = router();
  core::ProviderContainer* c = container();
  if (!r || !c || !mounted()) co_return;
  if (messagingWindowIsWide(page())) {
    // The conversation is selected before this page is popped, so the selection is already in
    // place when the inbox comes into view.
    c->notifier(messagingSelectedThreadProvider).selectThread(threadId, true);
    r->pop();
    co_return;
  }
  // Replacing, not pushing, means that going back from the conversation does not return to the
  // picker.
  auto replace = r->replace(MessagingThreadRoute({.threadId = threadId}));
  co_await std::move(replace);
}

}  // namespace quorvel
