/*
 * Declares the state of the SMS-code page, where code, canSubmit and busy drive the view and
 * setCode may start the registration by itself.
 */
#pragma once

#include "features/account/account_page_state.h"

#include <QCoroTask>

namespace quorvel {

// Sign-up's SMS-code page: registers as soon as six characters are there.
class Register3CodeState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
  Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY codeChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

 public:
  // The same constant cuts the input and decides when it is complete.
  static constexpr int kCodeLength = 6;

  explicit Register3CodeState(QObject* parent = nullptr);

  QString code() const { return code_; }
  void setCode(const QString& code);
  // False while a registration runs, which also keeps submit from starting a second one.
  bool canSubmit() const { return code_.size() >= kCodeLength && !busy_; }
  bool busy() const { return busy_; }

  Q_INVOKABLE void submit();

 Q_SIGNALS:
  void codeChanged();
  void busyChanged();

 protected:
  void onAttached() override;

 private:
  QCoro::Task<void> submitRegisterCode();
  void setBusy(bool busy);

  // setCode cuts the text to kCodeLength before storing it here.
  QString code_;
  bool busy_ = false;
};

}  // namespace quorvel
