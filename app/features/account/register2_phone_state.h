/*
 * Declares what the phone page shows and does in QML: the country and number are edited through
 * setters that announce each change, and submit starts a request during which busy is true.
 */
#pragma once

#include "features/account/account_page_state.h"

#include <QCoroTask>

namespace quorvel {

// Sign-up's phone page: the dialling code, the number and the request for a
// registration code.
class Register2PhoneState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString dialCode READ dialCode NOTIFY countryChanged)
  Q_PROPERTY(QString flag READ flag NOTIFY countryChanged)
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
  Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY phoneChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

 public:
  explicit Register2PhoneState(QObject* parent = nullptr);

  QString dialCode() const { return dialCode_; }
  QString flag() const { return flag_; }
  QString phone() const { return phone_; }
  // An unchanged number is ignored; a new one is also remembered for a later attachment.
  void setPhone(const QString& phone);
  bool canSubmit() const;
  bool busy() const { return busy_; }

  Q_INVOKABLE void chooseCountry(const QString& dialCode, const QString& flag);
  Q_INVOKABLE void submit();

 Q_SIGNALS:
  // Covers dialCode and flag, which change together.
  void countryChanged();
  void phoneChanged();
  void busyChanged();

 protected:
  void onAttached() override;

 private:
  QCoro::Task<void> submitRegisterPhone();
  void setBusy(bool busy);

  QString dialCode_;
  QString flag_;
  // As typed, a leading zero included.
  QString phone_;
  // While true, submit returns without starting another request.
  bool busy_ = false;
};

}  // namespace quorvel
