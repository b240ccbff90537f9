#pragma once

#include "core/http/async_queue.h"
#include "core/http/http_reply.h"
#include "core/http/request_error.h"

#include <QCoroTask>

#include <optional>

namespace quorvel::core {

// What a request handler decided.
struct RequestStep {
  enum class Action { next, resolve, reject };
  Action action = Action::next;
  HttpRequestOptions request;
  std::optional<HttpReply> reply;
  std::optional<RequestError> error;

  static RequestStep next(HttpRequestOptions request) { return {Action::next, std::move(request), {}, {}}; }
  static RequestStep resolve(HttpReply reply) { return {Action::resolve, {}, std::move(reply), {}}; }
  static RequestStep reject(RequestError error) { return {Action::reject, {}, {}, std::move(error)}; }
};

// What a response handler decided.
struct ResponseStep {
  enum class Action { next, reject };
  Action action = Action::next;
  std::optional<HttpReply> reply;
  std::optional<RequestError> error;

  static ResponseStep next(HttpReply reply) { return {Action::next, std::move(reply), {}}; }
  static ResponseStep reject(RequestError error) { return {Action::reject, {}, std::move(error)}; }
};

// What an error handler decided: pass the error on, reject it (the caller gets
// it, later handlers do not run) or resolve it with an answer.
struct ErrorStep {
  enum class Action { next, resolve, reject };
  Action action = Action::next;
  std::optional<RequestError> error;
  std::optional<HttpReply> reply;

  static ErrorStep next(RequestError error) { return {Action::next, std::move(error), {}}; }
  static ErrorStep reject(RequestError error) { return {Action::reject, std::move(error), {}}; }
  static ErrorStep resolve(HttpReply reply) { return {Action::resolve, {}, std::move(reply)}; }
};

// A link of a client's chain. Interceptors are queued: each of the three
// handlers takes one item at a time, and the next item of the same kind starts
// only when the previous one has been passed on, resolved or rejected. A burst
// of failing requests therefore meets the error handler one by one.
class Interceptor {
 public:
  virtual ~Interceptor() = default;

  QCoro::Task<RequestStep> handleRequest(HttpRequestOptions request);
  QCoro::Task<ResponseStep> handleResponse(HttpReply reply);
  QCoro::Task<ErrorStep> handleError(RequestError error);

 protected:
  virtual QCoro::Task<RequestStep> onRequest(HttpRequestOptions request);
  virtual QCoro::Task<ResponseStep> onResponse(HttpReply reply);
  virtual QCoro::Task<ErrorStep> onError(RequestError error);

  // Which handlers this interceptor overrides; the others pass items on
  // without queueing.
  virtual bool handlesRequests() const { return false; }
  virtual bool handlesResponses() const { return false; }
  virtual bool handlesErrors() const { return false; }
  // Whether errors meet onError one at a time. An interceptor that waits on
  // the network inside onError says no and serialises only the part that
  // must not overlap, so that one slow error never holds up the others.
  virtual bool queuesErrors() const { return true; }

 private:
  AsyncQueue requests_;
  AsyncQueue responses_;
  AsyncQueue errors_;
};

}  // namespace quorvel::core
