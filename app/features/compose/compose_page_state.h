#pragma once

#include "features/account/account_page_state.h"
#include "features/compose/post_create_draft.h"

#include <memory>

namespace quorvel {

// What the pages of the compose flow share beyond the account pages' base:
// the draft of the post being composed, which outlives every page.
class ComposePageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT


 public:
  using AccountPageState::AccountPageState;

 protected:
  // The draft; none before the page is attached to its router.
  std::shared_ptr<PostCreateDraft> draft() const;
  // Asks before leaving a flow with answers given: the go-back dialog;
  // Yes closes the dialog and then the page.
  void confirmLeaveCompose();
  // Runs `onChanged` whenever the draft changes, while this state lives.
  void followDraft(std::function<void()> onChanged);

 private:
  mutable std::shared_ptr<PostCreateDraft> draft_;
};

}  // namespace quorvel
