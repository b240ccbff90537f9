/*
 * Runs the upload of each pending post as a job and repeats failed runs after growing delays while
 * something watches the post. A Watch takes hold of a job and lets go of it again; the first hold
 * starts a run, and a run ends in success, cancellation, a final state or a timer that leads to
 * the next one. The map of jobs is the shared state: after its await, run() checks that its job is
 * still the one listed before acting on it. Listeners learn of new states through changed().
 */
#include "data/services/post_upload_jobs.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "core/log/log.h"
#include "data/services/post_publish_service.h"

#include <algorithm>

namespace quorvel {

const core::Provider<std::shared_ptr<PostUploadJobs>> postUploadJobsProvider(
    QStringLiteral("postUploadJobsProvider"),
    [](const core::Ref& ref) { return std::make_shared<PostUploadJobs>(&ref.container()); },
    core::ProviderOptions{.keepAlive = true});

// Owned jointly by the map and a run under way, so a run can finish with a job that is no longer
// listed.
struct PostUploadJobs::Job {
  int watchers = 0;
  int runs = 0;
  // Counts the failed runs that may be repeated and so sets the next delay; success resets it.
  int failures = 0;
  bool running = false;
  bool cancelled = false;
  State state;
  // Made anew for each run, and null until the first one starts.
  std::shared_ptr<UploadRunToken> token;
  core::TimerHandle retry;
  std::optional<std::chrono::seconds> retryAfter;
};

namespace {

// The seconds of a Retry-After header, when the answer has one in seconds.
std::optional<std::chrono::seconds> uploadJobsRetryAfter(const core::RequestError& error) {
  if (!error.response()) return std::nullopt;
  for (const auto& [name, value] : error.response()->headers) {
    // HTTP header names do not depend on case.
    if (name.compare("Retry-After", Qt::CaseInsensitive) != 0) continue;
    bool ok = false;
    const qint64 seconds = value.trimmed().toLongLong(&ok);
    // Capped at an hour: "120" gives 120 s, "7200" gives 3600 s. The date form of the header fails
    // the number parse and a negative value is passed over, so both leave the delay to the job's
    // own rule.
    if (ok && seconds >= 0) return std::chrono::seconds(std::min<qint64>(seconds, 3600));
  }
  return std::nullopt;
}

}  // namespace

PostUploadJobs::PostUploadJobs(core::ProviderContainer* container) : container_(container) {}

// Stops timers and signals the runs under way. Those runs share ownership of their job and notice
// through their QPointer that this object is gone.
PostUploadJobs::~PostUploadJobs() {
  for (const std::shared_ptr<Job>& job : std::as_const(jobs_)) {
    job->retry.cancel();
    if (job->token) job->token->cancel();
  }
}

PostUploadJobs::Watch::Watch(PostUploadJobs* jobs, qint64 pendingId) : jobs_(jobs), pendingId_(pendingId) {
  // May start an upload at once, so changed() can be emitted before the constructor returns.
  jobs->hold(pendingId);
}

PostUploadJobs::Watch::~Watch() { release(); }

PostUploadJobs::Watch::Watch(Watch&& other) noexcept : jobs_(other.jobs_), pendingId_(other.pendingId_) {
  // The hold moves over without a new count. If the source kept its pointer, both destructors
  // would let go and the job would lose a watcher too many.
  other.jobs_ = nullptr;
  other.pendingId_.reset();
}

PostUploadJobs::Watch& PostUploadJobs::Watch::operator=(Watch&& other) noexcept {
  // Without this check, release() would give up the very hold that is to be kept.
  if (this == &other) return *this;
  release();
  jobs_ = other.jobs_;
  pendingId_ = other.pendingId_;
  other.jobs_ = nullptr;
  other.pendingId_.reset();
  return *this;
}

void PostUploadJobs::Watch::release() {
  if (jobs_ && pendingId_) jobs_->letGo(*pendingId_);
  // Cleared so that a second call, such as the destructor's after an explicit release, does
  // nothing.
  jobs_ = nullptr;
  pendingId_.reset();
}

PostUploadJobs::State PostUploadJobs::state(qint64 pendingId) const {
  const auto found = jobs_.constFind(pendingId);
  return found == jobs_.constEnd() ? State{} : (*found)->state;
}

int PostUploadJobs::runsStarted(qint64 pendingId) const {
  const auto found = jobs_.constFind(pendingId);
  return found == jobs_.constEnd() ? 0 : (*found)->runs;
}

// Doubles from kFirstRetry: one failure waits that long, two twice and three four times as long,
// up to kLongestRetry. A longer wait asked for by the server wins, even beyond that limit; a
// shorter one is ignored.
std::chrono::milliseconds PostUploadJobs::retryDelay(int failures, std::optional<std::chrono::seconds> asked) {
  std::chrono::milliseconds delay = kFirstRetry;
  for (int n = 1; n < failures && delay < kLongestRetry; ++n) delay *= 2;
  delay = std::min<std::chrono::milliseconds>(delay, kLongestRetry);
  if (asked && *asked > delay) delay = *asked;
  return delay;
}

void PostUploadJobs::hold(qint64 pendingId) {
  // Indexing inserts a null pointer for an unknown id, which the next line replaces with a fresh
  // job.
  std::shared_ptr<Job>& job = jobs_[pendingId];
  if (!job) job = std::make_shared<Job>();
  ++job->watchers;
  // Further watchers only join the job, and a cancelled job is not started again by a new one.
  if (job->watchers > 1 || job->cancelled) return;
  // The first banner: a job that is neither under way nor waiting for its
  // retry, nor stopped for good, starts now.
  const bool final = job->state.phase == Phase::videoFailed || job->state.phase == Phase::refused;
  if (!job->running && !final) start(pendingId);
}

void PostUploadJobs::letGo(qint64 pendingId) {
  const auto found = jobs_.find(pendingId);
  if (found == jobs_.end()) return;
  const std::shared_ptr<Job> job = *found;
  if (--job->watchers > 0) return;
  // Nobody shows the post any more: no further retries; a run under way
  // goes on to its end, so that what it sent is not sent again.
  job->retry.cancel();
  // A running job stays listed, so a watcher that returns meanwhile joins the same run instead of
  // starting a second upload. run() removes it at the end if nobody came back.
  if (!job->running) jobs_.erase(found);
}

void PostUploadJobs::retry(qint64 pendingId) {
  const auto found = jobs_.constFind(pendingId);
  if (found == jobs_.constEnd()) return;
  const std::shared_ptr<Job> job = *found;
  const bool final = job->state.phase == Phase::videoFailed || job->state.phase == Phase::refused;
  if (job->running || job->cancelled || final) return;
  start(pendingId);
}

void PostUploadJobs::start(qint64 pendingId) {
  const std::shared_ptr<Job> job = jobs_.value(pendingId);
  if (!job || !container_) return;
  // When retry() is called before the timer fires, the waiting timer must not trigger another run
  // later.
  job->retry.cancel();
  job->running = true;
  ++job->runs;
  job->token = std::make_shared<UploadRunToken>();
  set(pendingId, job, State{});
  core::unawaited(run(job, job->token, pendingId), QStringLiteral("Upload: "));
}

// The listener does nothing; the subscription exists only to keep the provider in use for as long
// as the caller holds it.
core::ProviderSubscription PostUploadJobs::keepPublishService() {
  if (!container_) return {};
  return container_->listen(postPublishServiceProvider,
                            [](auto, auto&) {});
}

void PostUploadJobs::set(qint64 pendingId, const std::shared_ptr<Job>& job, State state) {
  job->state = std::move(state);
  Q_EMIT changed(pendingId);
}

QCoro::Task<void> PostUploadJobs::run(std::shared_ptr<Job> job, std::shared_ptr<UploadRunToken> token,
                                      qint64 pendingId) {
  // This object may be destroyed during the upload, so after the await its members are reached
  // only through this pointer.
  QPointer<PostUploadJobs> self(this);
  // The run keeps the service (and with it the API client) alive until it
  // ends: no view need be listening while a post is published.
  core::ProviderSubscription keepService = keepPublishService();
  std::shared_ptr<PostPublishService> service = container_->read(postPublishServiceProvider);
  std::shared_ptr<PostUploadTracker> tracker = container_->read(postUploadTrackerProvider);
  std::optional<State> failed;
  bool retryable = false;
  // A wait asked for in an earlier run must not lengthen the delay after this one.
  job->retryAfter.reset();
  try {
    auto upload = service->uploadPendingPost(pendingId, token);
    co_await std::move(upload);
    job->failures = 0;
  } catch (const UploadCancelled&) {
  } catch (const VideoProcessingFailedException&) {
    failed = State{.phase = Phase::videoFailed};
  } catch (const PostRefused& refused) {
    failed = State{.phase = Phase::refused, .errorText = refused.message()};
  } catch (const core::RequestError& error) {
    core::debugPrint(QStringLiteral("Upload: ") + core::errorText(std::current_exception()));
    job->retryAfter = uploadJobsRetryAfter(error);
    failed = State{.phase = Phase::retrying};
    retryable = true;
  } catch (...) {
    core::debugPrint(QStringLiteral("Upload: ") + core::errorText(std::current_exception()));
    failed = State{.phase = Phase::retrying};
    retryable = true;
  }
  // Cleared before the outcome is handled, because retry() turns away a job that still counts as
  // running.
  job->running = false;
  if (!self) co_return;
  const bool current = !token->isCancelled() && self->jobs_.value(pendingId) == job;
  if (!current || !failed) {
    // Published, cancelled or replaced: the job is done.
    if (self->jobs_.value(pendingId) == job && (job->watchers == 0 || job->cancelled || !failed)) {
      self->jobs_.remove(pendingId);
      Q_EMIT self->changed(pendingId);
    }
    co_return;
  }
  tracker->setProgress(pendingId, std::nullopt);
  self->set(pendingId, job, *failed);
  // A final state stays listed for watchers to read, and neither hold() nor retry() starts such a
  // job again.
  if (!retryable) co_return;
  // Raised before the delay is computed, so the first failure counts as 1 and waits kFirstRetry
  // unless the server asked for longer.
  ++job->failures;
  if (job->watchers == 0) {
    self->jobs_.remove(pendingId);
    co_return;
  }
  // The timer captures the id and not the job: the job owns the timer's handle, and capturing it
  // would make the two keep each other alive.
  job->retry = core::clock().singleShot(retryDelay(job->failures, job->retryAfter), [self, pendingId] {
    if (self) self->retry(pendingId);
  });
}

void PostUploadJobs::cancel(qint64 pendingId) {
  const std::shared_ptr<Job> job = jobs_.value(pendingId);
  QPointer<PostUploadJobs> self(this);
  if (job) {
    // Blocks hold() and retry() while a cancelled run is still finding its way to its end.
    job->cancelled = true;
    job->retry.cancel();
    if (job->token) job->token->cancel();
    // A running job is left for run() to remove, which still needs to find it listed.
    if (!job->running) jobs_.remove(pendingId);
  }
  // What follows also happens when no job is listed for the id, so a post without an upload under
  // way can be given up as well.
  if (!container_) return;
  std::shared_ptr<PostUploadTracker> tracker = container_->read(postUploadTrackerProvider);
  tracker->setProgress(pendingId, std::nullopt);
  std::shared_ptr<PostPublishService> service = container_->read(postPublishServiceProvider);
  // Captures nothing and takes everything as parameters: those are copied into the coroutine's
  // frame, while captures would end with the lambda object. The subscription parameter keeps the
  // publish service in use until the clearing is done.
  auto giveUp = [](std::shared_ptr<PostPublishService> service, std::shared_ptr<PostUploadTracker> tracker,
                   qint64 pendingId, [[maybe_unused]] core::ProviderSubscription keep) -> QCoro::Task<void> {
    auto clear = service->clearPendingPosts();
    co_await std::move(clear);
    // Reached only after the pending posts were cleared; if that throws, the tracker keeps its
    // entry.
    tracker->removeRejectedVideoUpload(pendingId);
  };
  core::unawaited(giveUp(service, tracker, pendingId, keepPublishService()), QStringLiteral("Upload: "));
  // Emitted without waiting for the clearing, which may still be under way.
  Q_EMIT changed(pendingId);
}

}  // namespace quorvel
