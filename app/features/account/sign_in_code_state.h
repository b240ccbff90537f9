#pragma once

#include "features/account/account_page_state.h"

#include <QCoroTask>

namespace quorvel {

// The sign-in code page: the six-character SMS code, signed in as soon as it
// is complete.
class SignIn2CodeState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
  Q_PROPERTY(bool codeComplete READ codeComplete NOTIFY codeChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

 public:
  static constexpr int kCodeLength = 6;

  explicit SignIn2CodeState(QObject* parent = nullptr);

  QString code() const { return code_; }
  // Keeps at most six characters; a complete code signs in unless a sign-in
  // is already running.
  void setCode(const QString& code);
  bool codeComplete() const { return code_.size() >= kCodeLength; }
  bool loading() const { return loading_; }

  Q_INVOKABLE void submit();

 Q_SIGNALS:
  void codeChanged();
  void loadingChanged();

 protected:
  void onAttached() override;

 private:
  QCoro::Task<void> submitSignInCode();
  void setLoading(bool loading);

  QString code_;
  bool loading_ = false;
};

}  // namespace quorvel
