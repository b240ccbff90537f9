#pragma once

#include "core/http/async_queue.h"
#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "data/services/view_remote_repository.h"

#include <memory>

namespace quorvel {

class SupportDao;

// The post-view queue: sends every queued view in one request and removes
// what the server accepted.
//
// Flushes run one at a time (a flush started while another runs waits for
// it, also across a rebuild of the service), and a flush deletes exactly the
// rows it sent: a view queued or re-queued while the request is under way
// keeps its row and goes with the next flush, and no row is sent twice.
class ViewService {
 public:
  ViewService(std::shared_ptr<ViewRemoteRepository> remote, std::shared_ptr<SupportDao> local,
              std::shared_ptr<core::AsyncQueue> flushes);

  // Sends all queued views, if any; fails with the request's error, leaving
  // every row in place.
  QCoro::Task<void> flushViews();
  // The number of queued views, passed on once it has stayed the same for 5 s.
  core::Stream<int> watchPendingViewCount() const;

 private:
  std::shared_ptr<ViewRemoteRepository> remote_;
  std::shared_ptr<SupportDao> local_;
  std::shared_ptr<core::AsyncQueue> flushes_;
};

extern const core::Provider<std::shared_ptr<ViewService>> viewServiceProvider;

}  // namespace quorvel
