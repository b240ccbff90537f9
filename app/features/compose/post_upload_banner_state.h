#pragma once

#include "core/providers/provider_subscription.h"
#include "core/router/stack_router.h"
#include "data/services/post_upload_jobs.h"
#include "data/services/post_upload_tracker.h"
#include "kit/dialog_controller.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvel {

// The upload banner: it follows the newest pending post and shows its
// publishing job (owned by PostUploadJobs, shared by every banner on the
// route stack): the message with the progress, or why it stopped. Its close
// button gives the post up. A rejected video and a post the server refused
// are final: their message stays until the member cancels.
class PostUploadBannerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* router READ routerObject WRITE setRouterObject NOTIFY routerChanged)
  Q_PROPERTY(quorvel::DialogController* dialogs READ dialogs WRITE setDialogs NOTIFY routerChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  // "running", "retrying", "videoFailed", "refused".
  Q_PROPERTY(QString phase READ phase NOTIFY changed)
  // The fraction sent, or -1 when none is known (an indeterminate bar).
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  // The server's reason for a refused post.
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

 public:
  explicit PostUploadBannerState(QObject* parent = nullptr);
  ~PostUploadBannerState() override;

  QObject* routerObject() const { return router_; }
  void setRouterObject(QObject* router);
  DialogController* dialogs() const { return dialogs_; }
  void setDialogs(DialogController* dialogs);
  bool shown() const { return pendingId_.has_value(); }
  QString phase() const;
  double progress() const;
  QString errorText() const { return jobState().errorText; }
  std::optional<qint64> pendingId() const { return pendingId_; }

  // Follows the pending posts of this container (the router's, when set).
  void attach(core::ProviderContainer& container);

  // The close button: asks, then gives the pending post up.
  Q_INVOKABLE void cancel();
  // Gives the pending post up without asking (the dialog's Yes).
  void confirmCancel();
  // Tries a failed publishing again now.
  Q_INVOKABLE void retry();

 Q_SIGNALS:
  void routerChanged();
  void changed();

 private:
  void follow(std::optional<qint64> pendingId);
  PostUploadJobs::State jobState() const;

  QPointer<core::StackRouter> router_;
  QPointer<DialogController> dialogs_;
  core::ProviderSubscription pending_;
  std::shared_ptr<PostUploadJobs> jobs_;
  std::shared_ptr<PostUploadTracker> tracker_;
  std::optional<qint64> pendingId_;
  PostUploadJobs::Watch watch_;
  QMetaObject::Connection progressConnection_;
  QMetaObject::Connection jobConnection_;
};

}  // namespace quorvel
