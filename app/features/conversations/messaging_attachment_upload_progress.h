/*
 * Declares a QML element that turns three inputs, a page state, an attachment id and an active
 * flag, into one read-only progress number. The inputs share one change signal and the progress
 * has its own, so a progress step does not make bindings on the inputs run again.
 */
#pragma once

#include "core/providers/provider_subscription.h"
#include "features/account/account_page_state.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The progress of one attachment's running upload for its badge: watched
// only while `active` (the attachment is uploading); -1 while none is known.
class MessagingAttachmentUploadProgress : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quorvel::AccountPageState* pageState READ pageState WRITE setPageState NOTIFY inputChanged)
  Q_PROPERTY(QString attachmentId READ attachmentId WRITE setAttachmentId NOTIFY inputChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY inputChanged)
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

 public:
  explicit MessagingAttachmentUploadProgress(QObject* parent = nullptr) : QObject(parent) {}

  AccountPageState* pageState() const { return pageState_; }
  void setPageState(AccountPageState* state);
  QString attachmentId() const { return attachmentId_; }
  void setAttachmentId(const QString& id);
  bool active() const { return active_; }
  void setActive(bool on);
  double progress() const { return progress_; }

 Q_SIGNALS:
  void inputChanged();
  void progressChanged();

 private:
  void watch();
  void setProgress(double value);

  // Turns null when the page state is destroyed, so it has to be checked before use.
  QPointer<AccountPageState> pageState_;
  QString attachmentId_;
  bool active_ = false;
  double progress_ = -1;
  // The listener's callback captures this, so the subscription is a member and ends with the
  // object.
  core::ProviderSubscription subscription_;
};

}  // namespace quorvel
