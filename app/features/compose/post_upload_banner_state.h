#pragma once

#include "core/async/timer_handle.h"
#include "core/providers/provider_subscription.h"
#include "core/router/stack_router.h"
#include "data/services/post_publish_service.h"
#include "kit/dialog_controller.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvel {

// The upload banner: it follows the newest pending post, runs its upload,
// shows the message with the progress, retries a failed run 10 s later and
// lets the member give the post up. A rejected video and a post the server
// refused are final: their message stays until the member cancels.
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

  static constexpr std::chrono::seconds kRetryDelay{10};

  QObject* routerObject() const { return router_; }
  void setRouterObject(QObject* router);
  DialogController* dialogs() const { return dialogs_; }
  void setDialogs(DialogController* dialogs);
  bool shown() const { return pendingId_.has_value(); }
  QString phase() const { return phase_; }
  double progress() const;
  QString errorText() const { return errorText_; }
  std::optional<qint64> pendingId() const { return pendingId_; }

  // Follows the pending posts of this container (the router's, when set).
  void attach(core::ProviderContainer& container);

  // The close button: asks, then gives the pending post up.
  Q_INVOKABLE void cancel();
  // Gives the pending post up without asking (the dialog's Yes).
  void confirmCancel();

 Q_SIGNALS:
  void routerChanged();
  void changed();

 private:
  void follow(std::optional<qint64> pendingId);
  void startRun();
  void stopRun();
  QCoro::Task<void> run(std::shared_ptr<UploadRunToken> token, qint64 pendingId);
  QCoro::Task<void> giveUp(std::shared_ptr<PostPublishService> service, std::optional<qint64> pendingId);
  void setPhase(const QString& phase, const QString& errorText = {});

  QPointer<core::StackRouter> router_;
  QPointer<DialogController> dialogs_;
  core::ProviderSubscription pending_;
  std::shared_ptr<PostPublishService> service_;
  std::shared_ptr<PostUploadTracker> tracker_;
  std::optional<qint64> pendingId_;
  std::shared_ptr<UploadRunToken> token_;
  core::TimerHandle retry_;
  QString phase_ = QStringLiteral("running");
  QString errorText_;
  QMetaObject::Connection progressConnection_;
};

}  // namespace quorvel
