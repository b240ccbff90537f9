#pragma once

#include "core/http/http_reply.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace quorvel::core {

// A failed request. Either the server answered with an error status (the
// reply, with its status and decoded JSON body, is attached) or there was no
// answer at all: the connection failed, timed out or was cancelled.
class RequestError : public std::runtime_error {
 public:
  enum class Kind {
    badResponse,  // an answer with a status outside 200 to 299
    connection,   // no answer: refused, reset, closed, unreachable
    timeout,      // no answer in time
    cancelled,    // cancelled by the caller
    rejected,     // an interceptor refused the request or its answer
    other,        // anything else (a client used after close, a bad body)
  };

  RequestError(Kind kind, HttpRequestOptions request, QString message,
               std::optional<HttpReply> reply = std::nullopt);

  static RequestError fromReply(HttpReply reply);

  Kind kind() const { return kind_; }
  const HttpRequestOptions& request() const { return request_; }
  HttpRequestOptions& request() { return request_; }
  const QString& message() const { return message_; }

  // The server answered (whatever the kind: a rejected answer keeps its reply).
  bool hasResponse() const { return reply_.has_value(); }
  const std::optional<HttpReply>& response() const { return reply_; }
  // The status of the answer, or 0 without one.
  int status() const { return reply_ ? reply_->status : 0; }
  // The decoded body of the answer, or null without one.
  QJsonValue data() const { return reply_ ? reply_->data : QJsonValue(QJsonValue::Null); }

  // No answer reached the client (connection failure, time-out, cancellation).
  bool isNoAnswer() const {
    return kind_ == Kind::connection || kind_ == Kind::timeout || kind_ == Kind::cancelled;
  }

  static QString kindName(Kind kind);

 private:
  Kind kind_;
  HttpRequestOptions request_;
  QString message_;
  std::optional<HttpReply> reply_;
};

}  // namespace quorvel::core
