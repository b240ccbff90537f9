#pragma once

#include "features/account/account_page_state.h"

namespace quorvel {

// The home page itself (the bar of tabs over the feeds): each time it is
// built it loads the signed-in member again and tells the server that the
// member reached home, neither waited for.
class HomePageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT

 public:
  using AccountPageState::AccountPageState;

 protected:
  void onAttached() override;

 private:
  bool reached_ = false;
};

}  // namespace quorvel
