#pragma once

#include "features/account/account_page_state.h"

namespace quorvel {

// The page of one conversation (MessagingThreadRoute). On a window of 840
// or more it hands the conversation to the inbox's second pane: it selects
// it there, with the composer focused, and returns to the inbox (or puts
// the inbox in its place when it is not on the stack).
class MessagingThreadPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString threadId READ threadId NOTIFY attached)

 public:
  explicit MessagingThreadPageState(QObject* parent = nullptr) : AccountPageState(parent) {}

  QString threadId() const;
  // The window became wide while the page is shown.
  Q_INVOKABLE void moveToInbox();
};

}  // namespace quorvel
