#pragma once

#include "core/providers/providers.h"
#include "data/models/messaging_models.h"
#include "data/models/user_model.h"
#include "features/account/account_page_state.h"

#include <QCoroTask>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class MessagingService;

// The periods a conversation's messages may disappear after, in seconds, in
// the order the settings offer them (0: they stay).
const QList<qint64>& messagingCountdownChoices();
// The row a stored countdown selects: its index in the choices (none counts
// as 0), or -1 when it is none of them.
int messagingCountdownChoiceIndex(const std::optional<qint64>& countdown);

// One conversation's settings, drawn from the mirror: for a group, renaming
// and adding members; the participants; the disappearing-messages period;
// hiding it and, for a group, leaving it. Changes go to the server, whose
// stored answer redraws the page; hiding and leaving go back to the inbox.
class MessagingThreadSettingsPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  // The conversation is in the mirror (else the page shows its progress ring).
  Q_PROPERTY(bool available READ available NOTIFY threadChanged)
  Q_PROPERTY(bool group READ group NOTIFY threadChanged)
  Q_PROPERTY(QString name READ name NOTIFY threadChanged)
  // Maps of userId, title, subtitle, pictureId and avatarName.
  Q_PROPERTY(QVariantList participants READ participants NOTIFY threadChanged)
  // Maps of seconds, label and help.
  Q_PROPERTY(QVariantList choices READ choices CONSTANT)
  Q_PROPERTY(int selectedChoice READ selectedChoice NOTIFY threadChanged)

 public:
  explicit MessagingThreadSettingsPageState(QObject* parent = nullptr);
  ~MessagingThreadSettingsPageState() override;

  QString threadId() const;
  bool available() const { return thread_.has_value(); }
  bool group() const { return thread_ && thread_->isGroupThread(); }
  QString name() const { return thread_ && thread_->name() ? *thread_->name() : QString(); }
  QVariantList participants() const;
  QVariantList choices() const;
  int selectedChoice() const { return thread_ ? messagingCountdownChoiceIndex(thread_->countdown()) : -1; }

  // The rename sheet's save: a blank name clears it.
  Q_INVOKABLE void saveName(const QString& text);
  Q_INVOKABLE void addMembers();
  Q_INVOKABLE void chooseCountdown(int index);
  Q_INVOKABLE void hide();
  // Asks first; confirming leaves the group.
  Q_INVOKABLE void leave();

 Q_SIGNALS:
  void threadChanged();

 protected:
  void onAttached() override;

 private:
  QCoro::Task<void> runChange(std::function<QCoro::Task<void>(std::shared_ptr<MessagingService>)> change,
                              bool backToInbox);
  void backToInbox();

  std::optional<MessagingThreadModel> thread_;
  std::optional<UserModel> user_;
  core::ProviderSubscription threadSubscription_;
  core::ProviderSubscription userSubscription_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
