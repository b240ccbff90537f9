/*
 * Feeds the upload progress of one attachment to a property. Each changed input calls watch(),
 * which replaces the subscription and, when the object is active with an id and a container,
 * passes the values it hears to setProgress().
 */
#include "features/conversations/messaging_attachment_upload_progress.h"

#include "data/services/messaging_service.h"

namespace quorvel {

void MessagingAttachmentUploadProgress::setPageState(AccountPageState* state) {
  if (pageState_ == state) return;
  pageState_ = state;
  Q_EMIT inputChanged();
  watch();
}

void MessagingAttachmentUploadProgress::setAttachmentId(const QString& id) {
  if (attachmentId_ == id) return;
  attachmentId_ = id;
  Q_EMIT inputChanged();
  watch();
}

void MessagingAttachmentUploadProgress::setActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  Q_EMIT inputChanged();
  watch();
}

void MessagingAttachmentUploadProgress::setProgress(double value) {
  if (progress_ == value) return;
  progress_ = value;
  Q_EMIT progressChanged();
}

void MessagingAttachmentUploadProgress::watch() {
  // Dropped first, so that no value for the former attachment is taken for the new one.
  subscription_ = {};
  core::ProviderContainer* c = pageState_ ? pageState_->container() : nullptr;
  if (!active_ || attachmentId_.isEmpty() || !c) {
    setProgress(-1);
    return;
  }
  subscription_ = c->listen(
      messagingUploadProgressProvider(attachmentId_),
      [this](const auto*, const core::AsyncValue<double>& value) {
        // A value that comes with an error counts as unknown, so an old number does not stay after
        // a failure.
        setProgress(value.hasValue() && !value.hasError() ? *value.valueOrNull() : -1);
      },
      true);
}

}  // namespace quorvel
