#pragma once

#include "core/async/timer_handle.h"
#include "core/providers/providers.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

namespace quorvel {

class PostPublishService;
class UploadRunToken;

// The one owner of each pending post's publishing: however many banners show
// a pending post (every page on the route stack stays built), its files are
// sent and its post created by one run at a time. A banner holds a Watch
// while it is shown; the first watch starts the run, a failed run is tried
// again with back-off while some banner still watches, and a run under way
// finishes even when the last banner goes.
class PostUploadJobs : public QObject {
  Q_OBJECT

 public:
  enum class Phase { running, retrying, videoFailed, refused };
  struct State {
    Phase phase = Phase::running;
    // The server's reason for a refused post.
    QString errorText;
  };

  explicit PostUploadJobs(core::ProviderContainer* container);
  ~PostUploadJobs() override;

  // A banner's hold on the job of one pending post. Move-only; letting it go
  // stops the retries once no banner holds the job any more.
  class Watch {
   public:
    Watch() = default;
    Watch(PostUploadJobs* jobs, qint64 pendingId);
    ~Watch();
    Watch(Watch&& other) noexcept;
    Watch& operator=(Watch&& other) noexcept;
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

   private:
    void release();
    QPointer<PostUploadJobs> jobs_;
    std::optional<qint64> pendingId_;
  };

  [[nodiscard]] Watch watch(qint64 pendingId) { return Watch(this, pendingId); }
  State state(qint64 pendingId) const;
  // Runs started for a pending post so far (a restart counts from 0).
  int runsStarted(qint64 pendingId) const;

  // Starts a new run now, unless one is under way or the job has stopped
  // for good (a rejected video or a refused post).
  void retry(qint64 pendingId);
  // Gives the pending post up: its rows are deleted and its run stops before
  // it creates anything. A create already sent is waited for: a post the
  // server made is stored and shown, never live and unseen.
  void cancel(qint64 pendingId);

  // The wait before the n-th retry (n from 1): 10 s, doubled after each
  // further failure up to 160 s; a longer wait the server asked for counts.
  static std::chrono::milliseconds retryDelay(int failures, std::optional<std::chrono::seconds> asked);
  static constexpr std::chrono::seconds kFirstRetry{10};
  static constexpr std::chrono::seconds kLongestRetry{160};

 Q_SIGNALS:
  void changed(qint64 pendingId);

 private:
  struct Job;
  void hold(qint64 pendingId);
  void letGo(qint64 pendingId);
  void start(qint64 pendingId);
  QCoro::Task<void> run(std::shared_ptr<Job> job, std::shared_ptr<UploadRunToken> token, qint64 pendingId);
  void set(qint64 pendingId, const std::shared_ptr<Job>& job, State state);
  core::ProviderSubscription keepPublishService();

  QPointer<core::ProviderContainer> container_;
  QHash<qint64, std::shared_ptr<Job>> jobs_;
};

extern const core::Provider<std::shared_ptr<PostUploadJobs>> postUploadJobsProvider;

}  // namespace quorvel
