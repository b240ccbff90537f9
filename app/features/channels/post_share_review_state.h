#pragma once

#include "features/account/account_page_state.h"

namespace quorvel {

// The review notice after sharing: closing leaves for the home page alone.
class PostShareReviewState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT

 public:
  using AccountPageState::AccountPageState;
  Q_INVOKABLE void close();
};

}  // namespace quorvel
