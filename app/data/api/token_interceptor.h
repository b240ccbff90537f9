#pragma once

#include "core/http/interceptor.h"
#include "core/providers/providers.h"

namespace quorvel {

// Recovers from 401: first sends the request again with the newest token;
// only a second 401 refreshes the token (POST /api/auth/refresh) and retries
// once more. Refreshes run one at a time, and a request that waited for
// another's refresh retries with the token it brought instead of refreshing
// again, so a burst of 401 answers refreshes once. Only the refresh is
// serialised: a retry that hangs holds up no other request's error. A refresh
// answered with 500 signs out locally. Requests to /api/analytics are never
// retried. Retries and the refresh run on fresh clients without the
// application's interceptors, each closed when done.
class TokenInterceptor final : public core::Interceptor {
 public:
  explicit TokenInterceptor(core::Ref ref);

 protected:
  QCoro::Task<core::ErrorStep> onError(core::RequestError error) override;
  bool handlesErrors() const override { return true; }
  bool queuesErrors() const override { return false; }

 private:
  QCoro::Task<core::ErrorStep> handleUnauthorized(core::RequestError error);
  QCoro::Task<void> signOutLocally();

  std::optional<QString> newestToken();

  core::Ref ref_;
  core::AsyncQueue refreshes_;
};

extern const core::Provider<std::shared_ptr<core::Interceptor>> tokenInterceptorProvider;

}  // namespace quorvel
