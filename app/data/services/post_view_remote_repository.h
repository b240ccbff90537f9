#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/meta_page.h"
#include "data/models/profile_model.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// Who viewed a post, 15 to a page, straight from the core API (never cached).
class PostViewRemoteRepository {
 public:
  static constexpr int kPageSize = 15;

  explicit PostViewRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // GET /api/posts/{id}/views?page=…&per_page=15: `data` as profiles, `meta`.
  QCoro::Task<MetaPage<ProfileModel>> fetchPostViews(int page, QString postId);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<PostViewRemoteRepository>> postViewRemoteRepositoryProvider;

}  // namespace quorvel
