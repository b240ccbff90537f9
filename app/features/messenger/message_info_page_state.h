#pragma once

#include "data/models/message_model.h"
#include "features/account/account_page_state.h"

#include <QVariantList>

namespace quorvel {

// Who sent a messenger message, to whom it was delivered and who read it,
// each with the time; the sender is left out of delivered and read.
class MessageInfoPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  // Each a list of maps: userId, fullName, pictureId, avatarName, time.
  Q_PROPERTY(QVariantList sentBy READ sentBy NOTIFY attached)
  Q_PROPERTY(QVariantList deliveredTo READ deliveredTo NOTIFY attached)
  Q_PROPERTY(QVariantList readBy READ readBy NOTIFY attached)

 public:
  using AccountPageState::AccountPageState;

  QVariantList sentBy() const;
  QVariantList deliveredTo() const;
  QVariantList readBy() const;

  // The statuses whose user is not the one left out (a missing user and a
  // missing person both count as a missing id).
  static QList<MessageStatusModel> leavingOut(const QList<MessageStatusModel>& statuses,
                                              const std::optional<QString>& leftOut);

  // A person row: the own profile for the signed-in member, else theirs.
  Q_INVOKABLE void openPerson(const QString& userId);

 private:
  const MessageModel* message() const;
  static QVariantList rows(const QList<MessageStatusModel>& statuses);
};

}  // namespace quorvel
