/*
 * Builds the exception for a failed request: the constructor composes the what() text once from
 * kind, request, message and reply, then keeps the same four as members for handlers that need
 * more than the text.
 */
#include "core/http/request_error.h"

namespace quorvel::core {

namespace {
std::string describe(RequestError::Kind kind, const HttpRequestOptions& request,
                     const QString& message, const std::optional<HttpReply>& reply) {
  // The address without its query: query values may carry personal data.
  const QString where = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
  // A 404 on /items reads "RequestError [bad response] GET /items status 404: the server answered
  // with status 404". Without a reply the status is left out, and without a message the colon goes
  // too.
  QString text = QStringLiteral("RequestError [") + RequestError::kindName(kind) + QStringLiteral("] ") +
                 where;
  if (reply) text += QStringLiteral(" status ") + QString::number(reply->status);
  if (!message.isEmpty()) text += QStringLiteral(": ") + message;
  return text.toStdString();
}
}  // namespace

// The base class is initialised before the members, so describe() reads the arguments before they
// are moved out.
RequestError::RequestError(Kind kind, HttpRequestOptions request, QString message,
                           std::optional<HttpReply> reply)
    : std::runtime_error(describe(kind, request, message, reply)),
      kind_(kind),
      request_(std::move(request)),
      message_(std::move(message)),
      reply_(std::move(reply)) {}

RequestError RequestError::fromReply(HttpReply reply) {
  // Copied while the reply is still whole, since the reply itself is moved into the error below.
  HttpRequestOptions request = reply.request;
  const QString message = QStringLiteral("the server answered with status ") + QString::number(reply.status);
  return RequestError(Kind::badResponse, std::move(request), message, std::move(reply));
}

QString RequestError::kindName(Kind kind) {
  switch (kind) {
    case Kind::badResponse: return QStringLiteral("bad response");
    case Kind::connection: return QStringLiteral("connection");
    case Kind::timeout: return QStringLiteral("timeout");
    case Kind::cancelled: return QStringLiteral("cancelled");
    case Kind::rejected: return QStringLiteral("rejected");
    case Kind::other: return QStringLiteral("other");
  }
  return {};
}

}  // namespace quorvel::core
