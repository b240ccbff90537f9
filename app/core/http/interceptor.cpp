/*
 * Puts each kind of handler behind its own queue, so a waiting error does not hold up requests or
 * responses. A kind the subclass does not claim skips its queue, and the item goes on unchanged.
 */
#include "core/http/interceptor.h"

namespace quorvel::core {

QCoro::Task<RequestStep> Interceptor::handleRequest(HttpRequestOptions request) {
  if (!handlesRequests()) co_return RequestStep::next(std::move(request));
  // A named local keeps the turn in the coroutine frame until onRequest() has finished.
  AsyncQueue::Turn turn = co_await requests_.acquire();
  co_return co_await onRequest(std::move(request));
}

QCoro::Task<ResponseStep> Interceptor::handleResponse(HttpReply reply) {
  if (!handlesResponses()) co_return ResponseStep::next(std::move(reply));
  AsyncQueue::Turn turn = co_await responses_.acquire();
  co_return co_await onResponse(std::move(reply));
}

QCoro::Task<ErrorStep> Interceptor::handleError(RequestError error) {
  if (!handlesErrors()) co_return ErrorStep::next(std::move(error));
  // No turn is taken here, so several onError() calls may be under way at once.
  if (!queuesErrors()) co_return co_await onError(std::move(error));
  AsyncQueue::Turn turn = co_await errors_.acquire();
  co_return co_await onError(std::move(error));
}

QCoro::Task<RequestStep> Interceptor::onRequest(HttpRequestOptions request) {
  co_return RequestStep::next(std::move(request));
}

QCoro::Task<ResponseStep> Interceptor::onResponse(HttpReply reply) {
  co_return ResponseStep::next(std::move(reply));
}

QCoro::Task<ErrorStep> Interceptor::onError(RequestError error) {
  co_return ErrorStep::next(std::move(error));
}

}  // namespace quorvel::core
