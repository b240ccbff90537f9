#pragma once

#include "features/account/account_page_state.h"

namespace quorvel {

// The contact-support page: where help is found, the FAQ on the web site and
// the conversation with the support team. Opening the page logs "GET_HELP"
// once (not again when its view is built again).
class ContactSupportState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT

 public:
  using AccountPageState::AccountPageState;

  Q_INVOKABLE QString label(const QString& key) const { return AccountPageState::tr(key, {}); }
  // Logs "OPEN_FAQ" and opens <web site>/support/faq outside.
  Q_INVOKABLE void openFaq();
  // Logs "CHAT_WITH_SUPPORT" and opens the support chat with a back button.
  Q_INVOKABLE void chatWithSupport();

 protected:
  void onAttached() override;
};

}  // namespace quorvel
