#pragma once

#include "features/account/account_page_state.h"

#include <QCoroTask>

namespace quorvel {

// The sign-in phone page: the chosen dialling code, the typed number and the
// request for an SMS code.
class SignIn1PhoneState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString dialCode READ dialCode NOTIFY countryChanged)
  Q_PROPERTY(QString flag READ flag NOTIFY countryChanged)
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
  Q_PROPERTY(bool entryComplete READ entryComplete NOTIFY entryCompleteChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

 public:
  explicit SignIn1PhoneState(QObject* parent = nullptr);

  QString dialCode() const { return dialCode_; }
  QString flag() const { return flag_; }
  QString phone() const { return phone_; }
  void setPhone(const QString& phone);
  bool entryComplete() const { return entryComplete_; }
  bool loading() const { return loading_; }

  // The select-country sheet's choice.
  Q_INVOKABLE void chooseCountry(const QString& dialCode, const QString& flag);
  // Next, or Enter in the phone field.
  Q_INVOKABLE void submit();

 Q_SIGNALS:
  void countryChanged();
  void phoneChanged();
  void entryCompleteChanged();
  void loadingChanged();

 protected:
  void onAttached() override;

 private:
  QCoro::Task<void> submitSignInPhone();
  void setLoading(bool loading);
  void updateEntryComplete();

  QString dialCode_;
  QString flag_;
  QString phone_;
  bool entryComplete_ = false;
  bool loading_ = false;
};

}  // namespace quorvel
