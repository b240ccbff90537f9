/*
 * Finds people by name, gathers the chosen ones and opens a thread with them. Typing goes through
 * setQuery(), whose delayed callback moves the text into searchTerm_ and calls search(); the
 * subscription made there fills results_, error_ and loading_, from which the texts and lists for
 * the page are worked out on each read. next() hands the chosen ids to create(), which waits for
 * the thread id and pushes the thread page.
 */
#include "features/messenger/new_message_page_state.h"

#include "core/async/clock.h"
#include "core/log/log.h"
#include "data/services/messenger_providers.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/thread_route_args.h"
#include "features/account/page_work.h"
#include "features/messenger/messenger_texts.h"
#include "features/messenger/thread_page_state.h"

namespace quorvel {

NewMessagePageState::NewMessagePageState(QObject* parent) : AccountPageState(parent) {}

// create() may still be waiting and checks its own reference to this flag before it touches a
// member.
NewMessagePageState::~NewMessagePageState() { *alive_ = false; }

// Searches at once, without the typing delay, and with an empty term on a fresh page.
void NewMessagePageState::onAttached() { search(searchTerm_); }

void NewMessagePageState::setQuery(const QString& query) {
  if (query_ == query) return;
  query_ = query;
  Q_EMIT queryChanged();
  // The search term follows once the typing has paused for 500 ms.
  debounce_ = core::clock().singleShot(std::chrono::milliseconds(500), [this] {
    // Text that was changed and then put back within the pause starts no new search.
    if (searchTerm_ == query_) return;
    searchTerm_ = query_;
    search(searchTerm_);
  });
}

void NewMessagePageState::search(const QString& term) {
  core::ProviderContainer* c = container();
  if (!c) return;
  // The state is reset and announced before listening, so the page shows loading even if the
  // answer comes at once.
  loading_ = true;
  // The results of an earlier term are not shown for this one.
  results_.reset();
  error_.clear();
  Q_EMIT resultsChanged();
  results_sub_ = c->listen(
      messengerRecipientSearchProvider(term),
      [this](const auto*, const core::AsyncValue<QList<MessageUserModel>>& value) {
        // An error ends the loading state even if the provider still reports loading.
        loading_ = value.isLoading() && !value.hasError();
        if (value.hasError()) {
          error_ = core::errorText(value.error());
        } else {
          error_.clear();
        }
        // An error may come together with a value; the value is then kept, though resultsState()
        // reports the error first.
        if (value.hasValue()) results_ = *value.valueOrNull();
        Q_EMIT resultsChanged();
      },
      true);
}

QString NewMessagePageState::resultsState() const {
  if (!error_.isEmpty()) return QStringLiteral("error");
  if (loading_) return QStringLiteral("loading");
  return QStringLiteral("data");
}

// Chosen people are filtered out on each read, not removed from results_, so removing a chip
// brings the person back without a new search.
QVariantList NewMessagePageState::results() const {
  QVariantList rows;
  if (!results_) return rows;
  for (const MessageUserModel& user : *results_) {
    bool taken = false;
    for (const MessageUserModel& c : chosen_) taken |= c.id() == user.id();
    if (taken) continue;
    QVariantMap row = messengerPersonRow(user);
    row.insert(QStringLiteral("country"), capitalizeFirstLetter(user.country()));
    rows.append(row);
  }
  return rows;
}

QVariantList NewMessagePageState::chosen() const {
  QVariantList rows;
  for (const MessageUserModel& user : chosen_) rows.append(messengerPersonRow(user));
  return rows;
}

// The order matters: an empty term asks for a name, loading shows no text, and only then is an
// empty or absent result reported as no match.
QString NewMessagePageState::helpText() const {
  if (searchTerm_.isEmpty()) return AccountPageState::tr(QStringLiteral("9_3_compose_message_message_findName_helpText"));
  if (resultsState() == QLatin1String("loading")) return QString();
  if (!results_ || results_->isEmpty()) return AccountPageState::tr(QStringLiteral("9_3_compose_message_message_noName_label"));
  return AccountPageState::tr(QStringLiteral("9_3_compose_message_message_addName_helpText"));
}

bool NewMessagePageState::showResultCard() const {
  if (searchTerm_.isEmpty()) return false;
  return resultsState() == QLatin1String("loading") || (results_ && !results_->isEmpty());
}

// Only a person in the current results can be chosen; another id does nothing.
void NewMessagePageState::choose(const QString& userId) {
  if (!results_) return;
  for (const MessageUserModel& user : *results_) {
    if (user.id() != userId) continue;
    chosen_.append(user);
    Q_EMIT chosenChanged();
    Q_EMIT creatingChanged();
    // The results did not change, but the list without the chosen people did.
    Q_EMIT resultsChanged();
    Q_EMIT chipsToEnd();
    // Emptying the field also starts the typing delay, after which the search runs with the empty
    // term.
    setQuery(QString());
    return;
  }
}

void NewMessagePageState::removeChosen(const QString& userId) {
  chosen_.removeIf([&](const MessageUserModel& user) { return user.id() == userId; });
  Q_EMIT chosenChanged();
  Q_EMIT creatingChanged();
  Q_EMIT resultsChanged();
}

void NewMessagePageState::next() {
  // canGoNext() is false while creating_ is set, so a second press cannot start a second creation.
  if (!canGoNext() || !container()) return;
  QStringList ids;
  for (const MessageUserModel& user : chosen_) ids.append(user.id());
  creating_ = true;
  Q_EMIT creatingChanged();
  runGuarded(create(ids));
}

// The ids are taken by value, so the coroutine owns them across the wait.
QCoro::Task<void> NewMessagePageState::create(QStringList ids) {
  std::shared_ptr<bool> alive = alive_;
  QPointer<core::StackRouter> router = this->router();
  // The failure is held back so that creating_ is reset first, and is thrown on at the end for the
  // caller to handle.
  std::exception_ptr failure;
  QString threadId;
  try {
    auto task = container()->future(newThreadProvider(ids));
    threadId = co_await std::move(task);
  } catch (...) {
    failure = std::current_exception();
  }
  if (*alive) {
    if (!failure && mounted()) pushGuarded(router, ThreadRoute({.threadId = threadId}));
    creating_ = false;
    Q_EMIT creatingChanged();
  }
  if (failure) {
    // A failed creation is asked again on the next press.
    if (*alive && container()) container()->invalidate(newThreadProvider(ids));
    std::rethrow_exception(failure);
  }
}

void NewMessagePageState::close() { goBack(); }

}  // namespace quorvel
