#pragma once

#include "features/account/account_page_state.h"

#include <QCoroTask>

namespace quorvel {

// The welcome page after sign-up: loads the user, sends a member who already
// has a name to the home feed, and logs the registration events once. The
// events belong to the welcome route rather than to the page built for it:
// they are sent, once, as long as the route is on the stack, also when Start
// has already replaced the page by step 1 while the user was loading.
class Register4WelcomeState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit Register4WelcomeState(QObject* parent = nullptr);

  Q_INVOKABLE void start();

 protected:
  void onAttached() override;

 private:
  QCoro::Task<void> welcomeOnMount();
};

}  // namespace quorvel
