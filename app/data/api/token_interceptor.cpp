/*
 * Handles failed requests by retrying with the newest token, then with a refreshed one. Control
 * runs from onError through handleUnauthorized, which sends each retry on a fresh client and takes
 * a turn in the refresh queue only after a retry has also failed with 401. The two token providers
 * are the shared state: a waiting request learns of another's refresh by reading them again once
 * it has its turn.
 */
#include "data/api/token_interceptor.h"

#include "core/log/log.h"
#include "data/api/core_api_client.h"
#include "data/api/database_reset.h"
#include "data/api/route_navigator.h"
#include "data/api/token_notifier.h"
#include "env/app_state_providers.h"

namespace quorvel {

const core::Provider<std::shared_ptr<core::Interceptor>> tokenInterceptorProvider(
    QStringLiteral("tokenInterceptorProvider"),
    [](const core::Ref& ref) -> std::shared_ptr<core::Interceptor> {
      return std::make_shared<TokenInterceptor>(ref);
    });

namespace {

using core::ErrorStep;
using core::HttpReply;
using core::HttpRequestOptions;
using core::RequestError;

// Replaces an Authorization header but never adds one, so a request sent without it is also
// retried without it.
void useToken(HttpRequestOptions& request, const QString& token) {
  const QByteArray wanted = bearerValue(token);
  const std::optional<QByteArray> current = request.header("Authorization");
  if (current && *current != wanted) request.setHeader("Authorization", wanted);
}

// The outcome of one send: exactly one of the two is set when sendOnFreshClient returns, so
// callers may read the error once they have found no reply.
struct Attempt {
  std::optional<HttpReply> reply;
  std::optional<RequestError> error;
};

// Sends the request as it stands on a fresh core client without a token and
// without the application's interceptors (only the request logger with
// DEBUG_CORE_API); the client is closed whatever happens.
QCoro::Task<Attempt> sendOnFreshClient(HttpRequestOptions request) {
  // Built without a token because the request carries its own Authorization header, set by
  // useToken.
  std::shared_ptr<core::HttpClient> client = coreApiClient(std::nullopt);
  Attempt attempt;
  try {
    attempt.reply = co_await client->fetch(std::move(request));
  } catch (const RequestError& error) {
    attempt.error = error;
  } catch (const std::exception& error) {
    attempt.error = RequestError(RequestError::Kind::other, std::move(request), QString::fromUtf8(error.what()));
  }
  client->close();
  co_return attempt;
}

}  // namespace

TokenInterceptor::TokenInterceptor(core::Ref ref) : ref_(ref) {}

QCoro::Task<ErrorStep> TokenInterceptor::onError(RequestError error) {
  // Turns exceptions into a rejected step. A RequestError passes as it is; another exception is
  // wrapped with the original request and response, so the caller still sees what was asked and
  // answered.
  try {
    co_return co_await handleUnauthorized(error);
  } catch (const RequestError& failure) {
    co_return ErrorStep::reject(failure);
  } catch (const std::exception& failure) {
    // Whatever went wrong, the request ends with an error and the queue goes on.
    co_return ErrorStep::reject(RequestError(RequestError::Kind::other, error.request(),
                                             QString::fromUtf8(failure.what()), error.response()));
  }
}

std::optional<QString> TokenInterceptor::newestToken() {
  // The refreshed token wins over the stored one. An empty text counts as no token in both places.
  const std::optional<QString> refreshed = ref_.read(refreshedTokenProvider);
  if (refreshed && !refreshed->isEmpty()) return refreshed;
  const std::optional<QString> stored = currentToken(ref_.read(tokenProvider));
  if (stored && !stored->isEmpty()) return stored;
  return std::nullopt;
}

QCoro::Task<ErrorStep> TokenInterceptor::handleUnauthorized(RequestError error) {
  // The ref may be gone by the time an error arrives, and the token providers are read through it,
  // so this check comes before newestToken.
  if (!ref_.mounted()) co_return ErrorStep::reject(std::move(error));
  if (error.request().path == QLatin1String("/api/analytics")) co_return ErrorStep::reject(std::move(error));
  // Errors that are no 401, including those without any response, are handed on with next instead
  // of ending here.
  if (!error.hasResponse() || error.status() != 401) co_return ErrorStep::next(std::move(error));
  const std::optional<QString> newest = newestToken();
  if (!newest) co_return ErrorStep::reject(std::move(error));

  // First retry, with the newest token.
  const QString current = *newest;
  HttpRequestOptions request = error.request();
  useToken(request, current);
  Attempt first = co_await sendOnFreshClient(request);
  if (first.reply) co_return ErrorStep::resolve(std::move(*first.reply));
  // Only another 401 leads to a refresh. A timeout or a 503 on the retry is returned in place of
  // the original error and leaves the token alone.
  if (!first.error->hasResponse() || first.error->status() != 401) co_return ErrorStep::reject(std::move(*first.error));

  // Refresh, one at a time.
  core::AsyncQueue::Turn turn = co_await refreshes_.acquire();
  // Checked again because the wait may have outlasted the ref.
  if (!ref_.mounted()) co_return ErrorStep::reject(std::move(error));
  // If two requests fail with token A, the first refreshes it to B; the second then gets its turn,
  // finds B instead of A and retries with B, without a refresh of its own.
  if (const std::optional<QString> meanwhile = newestToken(); meanwhile && *meanwhile != current) {
    // Another request refreshed while this one waited: its token is the one to try.
    turn.release();
    useToken(request, *meanwhile);
    Attempt again = co_await sendOnFreshClient(request);
    if (again.reply) co_return ErrorStep::resolve(std::move(*again.reply));
    co_return ErrorStep::reject(std::move(*again.error));
  }
  // The refresh is authorised by the token that was just refused.
  std::shared_ptr<core::HttpClient> refreshClient = coreApiClient(current);
  std::optional<HttpReply> refreshReply;
  std::optional<RequestError> refreshError;
  try {
    refreshReply = co_await refreshClient->post(QStringLiteral("/api/auth/refresh"));
  } catch (const RequestError& failure) {
    refreshError = failure;
  }
  refreshClient->close();

  if (refreshError) {
    // Only a 500 signs out. With another status or no response the token stays, and a later
    // request can try again.
    if (ref_.mounted() && refreshError->hasResponse() && refreshError->status() == 500) co_await signOutLocally();
    co_return ErrorStep::reject(std::move(*refreshError));
  }
  // A level that is missing or no object reads as an empty object, so a malformed body ends in the
  // isString check instead of an exception.
  const QJsonValue newToken = refreshReply->data.toObject().value(QLatin1String("data")).toObject().value(
      QLatin1String("access_token"));
  if (!newToken.isString()) {
    // Copied first, since the call below moves the reply that holds it.
    HttpRequestOptions refreshRequest = refreshReply->request;
    co_return ErrorStep::reject(RequestError(RequestError::Kind::other, std::move(refreshRequest),
                                             QStringLiteral("the refresh answer carries no access token"),
                                             std::move(*refreshReply)));
  }
  if (!ref_.mounted()) co_return ErrorStep::reject(std::move(error));
  const QString token = newToken.toString();
  // Both providers get the token before the turn is released; otherwise the next request in the
  // queue would still find the old one and refresh again.
  ref_.notifier(refreshedTokenProvider).set(token);
  co_await ref_.notifier(tokenProvider).setToken(token);
  turn.release();
  useToken(request, token);

  // Second retry, with the refreshed token.
  Attempt second = co_await sendOnFreshClient(request);
  if (second.reply) co_return ErrorStep::resolve(std::move(*second.reply));
  co_return ErrorStep::reject(std::move(*second.error));
}

QCoro::Task<void> TokenInterceptor::signOutLocally() {
  // A copy in the coroutine's own frame, so the steps after a suspension don't reach the ref
  // through this object.
  core::Ref ref = ref_;
  // Cleared first because newestToken prefers it over the stored token. Each later step has its
  // own try, so a failed one doesn't stop those that follow.
  ref.notifier(refreshedTokenProvider).set(std::nullopt);
  try {
    co_await ref.notifier(tokenProvider).removeToken();
  } catch (const std::exception& error) {
    core::debugPrint(QStringLiteral("Error removing token: ") + QString::fromUtf8(error.what()));
  }
  try {
    ref.read(routeNavigatorProvider)->replaceAll(QStringLiteral("LandingRoute"));
  } catch (const std::exception& error) {
    core::debugPrint(QStringLiteral("Error navigating to landing route: ") + QString::fromUtf8(error.what()));
  }
  std::shared_ptr<DatabaseReset> reset;
  try {
    reset = ref.read(databaseResetProvider);
  } catch (...) {
  }
  // Without a reset object the sign-out ends here, with the token and route already handled.
  if (!reset) co_return;
  try {
    co_await reset->resetAppDatabase();
  } catch (...) {
  }
  try {
    co_await reset->resetMessagingDatabase();
  } catch (...) {
  }
}

}  // namespace quorvel
