/*
 * Connects the upload banner to the publishing of the current pending post. attach() subscribes to
 * the pending post, the jobs and the progress tracker; follow() switches to another post id and
 * holds a watch on its job. Phase, progress and error text aren't stored here but read from the
 * jobs and tracker whenever changed() makes the page ask.
 */
#include "features/compose/post_upload_banner_state.h"

#include "core/log/log.h"
#include "data/database/post_providers.h"
#include "env/localization.h"

namespace quorvel {

namespace {

QString uploadBannerText(const QString& key) {
  const QVariant text = localization().texts()->value(key);
  // A key without a text is shown as it is rather than as an empty string.
  return text.isValid() ? text.toString() : key;
}

}  // namespace

PostUploadBannerState::PostUploadBannerState(QObject* parent) : QObject(parent) {}

PostUploadBannerState::~PostUploadBannerState() = default;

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

PostUploadJobs::State PostUploadBannerState::jobState() const {
  if (!pendingId_ || !jobs_) return {};
  return jobs_->state(*pendingId_);
}

QString PostUploadBannerState::phase() const {
  switch (jobState().phase) {
    case PostUploadJobs::Phase::running:
      return QStringLiteral("running");
    case PostUploadJobs::Phase::retrying:
      return QStringLiteral("retrying");
    case PostUploadJobs::Phase::videoFailed:
      return QStringLiteral("videoFailed");
    case PostUploadJobs::Phase::refused:
      return QStringLiteral("refused");
  }
  return QStringLiteral("running");
}

double PostUploadBannerState::progress() const {
  // A fraction is given only in the running phase; a retrying or stopped job gives -1 even if the
  // tracker still holds a value for it.
  if (!pendingId_ || !tracker_ || jobState().phase != PostUploadJobs::Phase::running) return -1;
  return tracker_->progress(*pendingId_).value_or(-1);
}

void PostUploadBannerState::attach(core::ProviderContainer& c) {
  watch_ = {};
  // Clearing the id matters when attaching again: follow() returns early for an id it already has,
  // so without this the same post would get no watch from the new jobs_.
  pendingId_.reset();
  jobs_ = c.read(postUploadJobsProvider);
  tracker_ = c.read(postUploadTrackerProvider);
  // Without these, attaching twice to the same objects would emit changed() twice per signal.
  QObject::disconnect(progressConnection_);
  QObject::disconnect(jobConnection_);
  progressConnection_ = connect(tracker_.get(), &PostUploadTracker::progressChanged, this, [this](qint64 id) {
    // Signals about other posts are dropped, and an empty pendingId_ equals no id.
    if (pendingId_ == id) Q_EMIT changed();
  });
  jobConnection_ = connect(jobs_.get(), &PostUploadJobs::changed, this, [this](qint64 id) {
    if (pendingId_ == id) Q_EMIT changed();
  });
  QPointer<PostUploadBannerState> self(this);
  pending_ = c.listen(
      pendingPostProvider,
      [self](const auto*, const auto& next) {
        if (!self) return;
        // A state without a value matches neither branch, so the banner keeps its post. Only a
        // value that holds no post hides it.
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
  // Going from post 7 to 9 drops the watch on 7, then takes one on 9; nullopt just drops it.
  watch_ = {};
  pendingId_ = pendingId;
  if (pendingId_ && jobs_) watch_ = jobs_->watch(*pendingId_);
  Q_EMIT changed();
}

void PostUploadBannerState::retry() {
  if (pendingId_ && jobs_) jobs_->retry(*pendingId_);
}

void PostUploadBannerState::cancel() {
  if (!pendingId_) return;
  // With no dialog controller there is nobody to ask, so the post is given up at once.
  if (!dialogs_) {
    confirmCancel();
    return;
  }
  QPointer<PostUploadBannerState> self(this);
  dialogs_->showConfirmDialog(DialogState::Confirm{
      .title = uploadBannerText(QStringLiteral("5_0_share_and_edit_posts_finish_posting_cancel_dialog_title")),
      .text = uploadBannerText(QStringLiteral("5_0_share_and_edit_posts_finish_posting_cancel_dialog_message")),
      .cancelLabel = uploadBannerText(QStringLiteral("4_1_common_labels_and_buttons_common_no_label")),
      .confirmLabel = uploadBannerText(QStringLiteral("4_1_common_labels_and_buttons_common_yes_label")),
      .onConfirm =
          [self](DialogState& dialog) {
            dialog.close();
            if (self) self->confirmCancel();
          },
      .destructive = true});
}

void PostUploadBannerState::confirmCancel() {
  // Tested again because the pending post may have gone while the dialog was open.
  if (!pendingId_ || !jobs_) return;
  jobs_->cancel(*pendingId_);
}

}  // namespace quorvel
