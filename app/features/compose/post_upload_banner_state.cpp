#include "features/compose/post_upload_banner_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "core/log/log.h"
#include "data/database/post_providers.h"
#include "env/localization.h"

namespace quorvel {

namespace {

QString translate(const QString& key) {
  const QVariant text = localization().texts()->value(key);
  return text.isValid() ? text.toString() : key;
}

}  // namespace

PostUploadBannerState::PostUploadBannerState(QObject* parent) : QObject(parent) {}

PostUploadBannerState::~PostUploadBannerState() {
  // A run goes on only while a banner shows it.
  if (token_) token_->cancel();
}

void PostUploadBannerState::setRouterObject(QObject* router) {
  auto* r = qobject_cast<core::StackRouter*>(router);
  if (router_ == r) return;
  router_ = r;
  Q_EMIT routerChanged();
  if (router_ && router_->providerContainer()) attach(*router_->providerContainer());
}

void PostUploadBannerState::setDialogs(DialogController* dialogs) {
  if (dialogs_ == dialogs) return;
  dialogs_ = dialogs;
  Q_EMIT routerChanged();
}

double PostUploadBannerState::progress() const {
  if (!pendingId_ || !tracker_ || phase_ != QLatin1String("running")) return -1;
  return tracker_->progress(*pendingId_).value_or(-1);
}

void PostUploadBannerState::attach(core::ProviderContainer& c) {
  service_ = c.read(postPublishServiceProvider);
  tracker_ = c.read(postUploadTrackerProvider);
  QObject::disconnect(progressConnection_);
  progressConnection_ = connect(tracker_.get(), &PostUploadTracker::progressChanged, this, [this](qint64 id) {
    if (pendingId_ == id) Q_EMIT changed();
  });
  QPointer<PostUploadBannerState> self(this);
  pending_ = c.listen(
      pendingPostProvider,
      [self](const auto*, const auto& next) {
        if (!self) return;
        if (next.hasValue() && next.value()) {
          self->follow(next.value()->id());
        } else if (next.hasValue()) {
          self->follow(std::nullopt);
        }
      },
      true);
}

void PostUploadBannerState::follow(std::optional<qint64> pendingId) {
  if (pendingId == pendingId_) return;
  stopRun();
  pendingId_ = pendingId;
  if (pendingId_) startRun();
  Q_EMIT changed();
}

void PostUploadBannerState::stopRun() {
  retry_ = {};
  if (token_) token_->cancel();
  token_.reset();
}

void PostUploadBannerState::startRun() {
  if (!pendingId_ || !service_) return;
  stopRun();
  token_ = std::make_shared<UploadRunToken>();
  setPhase(QStringLiteral("running"));
  core::unawaited(run(token_, *pendingId_), QStringLiteral("Upload: "));
}

void PostUploadBannerState::setPhase(const QString& phase, const QString& errorText) {
  phase_ = phase;
  errorText_ = errorText;
  Q_EMIT changed();
}

QCoro::Task<void> PostUploadBannerState::run(std::shared_ptr<UploadRunToken> token, qint64 pendingId) {
  QPointer<PostUploadBannerState> self(this);
  std::shared_ptr<PostPublishService> service = service_;
  std::shared_ptr<PostUploadTracker> tracker = tracker_;
  try {
    auto upload = service->uploadPendingPost(pendingId, token);
    co_await std::move(upload);
    co_return;
  } catch (const UploadCancelled&) {
    co_return;
  } catch (const VideoProcessingFailedException&) {
    if (!self || token->isCancelled()) co_return;
    tracker->setProgress(pendingId, std::nullopt);
    self->setPhase(QStringLiteral("videoFailed"));
    co_return;
  } catch (const PostRefused& refused) {
    if (!self || token->isCancelled()) co_return;
    tracker->setProgress(pendingId, std::nullopt);
    self->setPhase(QStringLiteral("refused"), refused.message());
    co_return;
  } catch (...) {
    if (!self || token->isCancelled()) co_return;
    core::debugPrint(QStringLiteral("Upload: ") + core::errorText(std::current_exception()));
  }
  // Any other failure is tried again 10 s later.
  tracker->setProgress(pendingId, std::nullopt);
  self->setPhase(QStringLiteral("retrying"));
  self->retry_ = core::clock().singleShot(kRetryDelay, [self] {
    if (self) self->startRun();
  });
}

void PostUploadBannerState::cancel() {
  if (!pendingId_) return;
  if (!dialogs_) {
    confirmCancel();
    return;
  }
  QPointer<PostUploadBannerState> self(this);
  dialogs_->showConfirmDialog(DialogState::Confirm{
      .title = translate(QStringLiteral("5_0_share_and_edit_posts_finish_posting_cancel_dialog_title")),
      .text = translate(QStringLiteral("5_0_share_and_edit_posts_finish_posting_cancel_dialog_message")),
      .cancelLabel = translate(QStringLiteral("4_1_common_labels_and_buttons_common_no_label")),
      .confirmLabel = translate(QStringLiteral("4_1_common_labels_and_buttons_common_yes_label")),
      .onConfirm =
          [self](DialogState& dialog) {
            dialog.close();
            if (self) self->confirmCancel();
          },
      .destructive = true});
}

void PostUploadBannerState::confirmCancel() {
  if (!pendingId_ || !service_) return;
  const std::optional<qint64> id = pendingId_;
  tracker_->setProgress(*id, std::nullopt);
  // The run in flight stops before it can publish: its requests are aborted
  // and it checks the token before creating the post.
  stopRun();
  core::unawaited(giveUp(service_, id), QStringLiteral("Upload: "));
}

QCoro::Task<void> PostUploadBannerState::giveUp(std::shared_ptr<PostPublishService> service,
                                                std::optional<qint64> pendingId) {
  std::shared_ptr<PostUploadTracker> tracker = tracker_;
  auto clear = service->clearPendingPosts();
  co_await std::move(clear);
  tracker->removeRejectedVideoUpload(pendingId);
}

}  // namespace quorvel
