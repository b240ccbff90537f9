#pragma once

#include "features/account/account_page_state.h"

#include <QCoroTask>

namespace quorvel {

// Sign-up by channel code: "C-" and two groups of four code characters.
class Register1ChannelCodeState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString groupOne READ groupOne NOTIFY groupsChanged)
  Q_PROPERTY(QString groupTwo READ groupTwo NOTIFY groupsChanged)
  Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY groupsChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

 public:
  explicit Register1ChannelCodeState(QObject* parent = nullptr);

  QString groupOne() const { return groupOne_; }
  QString groupTwo() const { return groupTwo_; }
  bool canSubmit() const;
  bool busy() const { return busy_; }

  // Every edit of a field with its new text; the page shows the groups back.
  Q_INVOKABLE void editGroupOne(const QString& text);
  Q_INVOKABLE void editGroupTwo(const QString& text);
  // Validates the code for sign-up; the code-entry page of a signed-in
  // member redeems it instead.
  Q_INVOKABLE virtual void submit();

 Q_SIGNALS:
  void groupsChanged();
  void busyChanged();
  // The page moves the keyboard focus.
  void focusGroupTwo();
  void focusCleared();

 protected:
  void onAttached() override;
  void setBusy(bool busy);

 private:
  QCoro::Task<void> submitChannelCodeSignUp();
  void setGroups(const QString& one, const QString& two);

  QString groupOne_;
  QString groupTwo_;
  bool busy_ = false;
};

}  // namespace quorvel
