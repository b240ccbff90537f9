#pragma once

#include "data/models/thread_model.h"
#include "data/models/user_model.h"
#include "features/account/account_page_state.h"

#include <QVariantList>

namespace quorvel {

// The participants of a messenger thread, the signed-in member first, and
// after how long its messages disappear: the server's value, changed with
// one request; the choice moves when the server answers, to its value.
class MessageSettingsPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  // messengerPersonRow maps, with `own` for the signed-in participant.
  Q_PROPERTY(QVariantList participants READ participants NOTIFY participantsChanged)
  // seconds, label, helpText.
  Q_PROPERTY(QVariantList choices READ choices CONSTANT)
  // The selected choice's seconds, -1 while none is (loading, failed, or a
  // value that is none of the choices).
  Q_PROPERTY(int selected READ selected NOTIFY countdownChanged)

 public:
  using AccountPageState::AccountPageState;

  QVariantList participants() const { return participants_; }
  QVariantList choices() const;
  int selected() const;

  Q_INVOKABLE void choose(int seconds);
  Q_INVOKABLE void openParticipant(const QString& userId);

 Q_SIGNALS:
  void participantsChanged();
  void countdownChanged();

 protected:
  void onAttached() override;

 private:
  QString threadId() const;
  void rebuild();
  QCoro::Task<void> change(int seconds);

  core::ProviderSubscription userSubscription_;
  core::ProviderSubscription threadSubscription_;
  core::ProviderSubscription countdownSubscription_;
  std::optional<UserModel> user_;
  std::optional<ThreadModel> thread_;
  QVariantList participants_;
  std::optional<int> countdown_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
