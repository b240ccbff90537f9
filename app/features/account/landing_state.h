#pragma once

#include "features/account/account_page_state.h"

#include <QCoroTask>

namespace quorvel {

// The landing page and its new-account menu.
class LandingState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit LandingState(QObject* parent = nullptr);

  // "I have an invitation QR code": records the sign-up method and opens the
  // web site's page on how to get one.
  Q_INVOKABLE void chooseQrCode();
  // "I have a channel code": records the sign-up method, notes the pending
  // channel-code sign-up and opens the channel-code page.
  Q_INVOKABLE void chooseChannelCode();
  Q_INVOKABLE void openSignIn();

 Q_SIGNALS:
  // The menu closes before the next page opens.
  void closeMenu();

 private:
  QCoro::Task<void> startChannelCodeSignUp();
};

}  // namespace quorvel
