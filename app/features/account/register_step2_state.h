/*
 * Declares the page state behind the two name fields, where the setters, the draft and the Next
 * button share one pair of strings.
 */
#pragma once

#include "features/account/account_page_state.h"

#include <QCoroTask>

namespace quorvel {

// Registration step 2: first and last name, filled from the draft.
class RegisterStep2State : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY namesChanged)
  Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY namesChanged)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY namesChanged)

 public:
  explicit RegisterStep2State(QObject* parent = nullptr);

  QString firstName() const { return firstName_; }
  QString lastName() const { return lastName_; }
  void setFirstName(const QString& name);
  void setLastName(const QString& name);
  // Trimmed for the test alone: a name of three spaces counts as empty and blocks Next.
  bool canContinue() const { return !firstName_.trimmed().isEmpty() && !lastName_.trimmed().isEmpty(); }

  Q_INVOKABLE void next();

 Q_SIGNALS:
  // One signal serves both names and canContinue, which is derived from them.
  void namesChanged();

 protected:
  void onAttached() override;

 private:
  QCoro::Task<void> loadDraft();
  QCoro::Task<void> saveAndContinue();

  QString firstName_;
  QString lastName_;
};

}  // namespace quorvel
