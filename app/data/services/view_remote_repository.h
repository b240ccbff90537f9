#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/view_model.h"

#include <memory>

namespace quorvel {

// Sends queued post views to the core API.
class ViewRemoteRepository {
 public:
  explicit ViewRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}
  // POST /api/views {data: [each view in its API form, in the given order]}.
  QCoro::Task<core::HttpReply> sendViews(QList<ViewModel> views);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<ViewRemoteRepository>> viewRemoteRepositoryProvider;

}  // namespace quorvel
