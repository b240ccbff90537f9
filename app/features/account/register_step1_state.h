#pragma once

#include "features/account/account_page_state.h"

#include <QCoroTask>

namespace quorvel {

// Registration step 1: consent to the use of religious affiliation.
class RegisterStep1State : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit RegisterStep1State(QObject* parent = nullptr);

  Q_INVOKABLE void consent();
  Q_INVOKABLE void refuse();
};

// The access-denied dialog of registration, whose Quit signs the member out
// and, while the page is still shown, says so.
void showAccessDeniedDialog(AccountPageState& page, const QString& textKey);

}  // namespace quorvel
