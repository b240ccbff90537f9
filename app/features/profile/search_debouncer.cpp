#include "features/profile/search_debouncer.h"

#include "core/async/clock.h"

#include "core/async/signal_wait.h"

namespace quorvel {

void detail::SearchDebounceState::settle(Outcome result) {
  if (outcome != Outcome::Pending) return;
  outcome = result;
  Q_EMIT settled();
}

SearchDebouncer::SearchDebouncer() : state_(std::make_shared<detail::SearchDebounceState>()) {
  std::weak_ptr<detail::SearchDebounceState> weak = state_;
  state_->timer = core::clock().singleShot(kDelay, [weak] {
    if (auto state = weak.lock()) state->settle(detail::SearchDebounceState::Outcome::Completed);
  });
}

QCoro::Task<void> SearchDebouncer::future() const {
  std::shared_ptr<detail::SearchDebounceState> state = state_;
  if (state->outcome == detail::SearchDebounceState::Outcome::Pending) {
    // The state is held here, so the wait ends with its settling.
    co_await core::nextSignal(state.get(), &detail::SearchDebounceState::settled);
  }
  if (state->outcome == detail::SearchDebounceState::Outcome::Cancelled) throw SearchCancelled();
}

bool SearchDebouncer::isCompleted() const { return state_->outcome != detail::SearchDebounceState::Outcome::Pending; }

void SearchDebouncer::cancel() {
  state_->timer.cancel();
  state_->settle(detail::SearchDebounceState::Outcome::Cancelled);
}

}  // namespace quorvel
