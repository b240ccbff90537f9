#pragma once

#include "features/account/account_page_state.h"

#include <QCoroTask>

namespace quorvel {

// The page that explains inviting a person and shows a new invitation as a QR
// code. Every press of the show-QR-code button creates a new invitation for
// the page's channels; the button is busy while its request runs, so a double
// tap makes one invitation, not two.
class InviteDiscipleMakerState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(QStringList channels READ channels NOTIFY attached)

 public:
  explicit InviteDiscipleMakerState(QObject* parent = nullptr);

  bool busy() const { return busy_; }
  QStringList channels() const;

  Q_INVOKABLE QString label(const QString& key) const { return AccountPageState::tr(key); }
  Q_INVOKABLE void showQrCode();

 Q_SIGNALS:
  void busyChanged();
  // The invitation has arrived while the page is shown: the view opens the
  // QR sheet with its text.
  void invitationReady(const QString& text);

 private:
  static QCoro::Task<void> create(QPointer<InviteDiscipleMakerState> self, core::ProviderContainer* container,
                                  QStringList channels);

  bool busy_ = false;
};

}  // namespace quorvel
