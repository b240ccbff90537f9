/*
 * Builds answers and turns them into the bytes of an HTTP/1.1 message. The factories fill in
 * status, body and content type, and setHeader replaces a header of the same name instead of
 * adding a second one. serialize works out the framing headers from the body and its arguments at
 * the moment of writing, so the body can still change until then.
 */
#include "devserver/http_response.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorvel::devserver {

HttpResponse HttpResponse::json(const QJsonValue& value, int status) {
  HttpResponse response;
  response.status = status;
  if (value.isArray() || value.isObject()) {
    const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    response.body = doc.toJson(QJsonDocument::Compact);
  } else {
    // A bare value (a text, a number): written as the one element of a list,
    // without the brackets.
    const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The list reads [42] or ["a"] at this point, so cutting the first and last byte leaves 42 or
    // "a".
    response.body = list.mid(1, list.size() - 2);
  }
  response.setHeader("Content-Type", "application/json; charset=utf-8");
  return response;
}

HttpResponse HttpResponse::bytes(QByteArray body, QByteArray contentType, int status) {
  HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  // An empty content type leaves the header out altogether.
  if (!contentType.isEmpty()) response.setHeader("Content-Type", std::move(contentType));
  return response;
}

HttpResponse HttpResponse::empty(int status) {
  HttpResponse response;
  response.status = status;
  return response;
}

HttpResponse& HttpResponse::setHeader(QByteArray name, QByteArray value) {
  for (Header& h : headers) {
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
      // The value changes in place, so the header keeps its position and the spelling of the name
      // it was first given.
      h.second = std::move(value);
      return *this;
    }
  }
  headers.append({std::move(name), std::move(value)});
  return *this;
}

HttpResponse HttpResponse::withHeader(QByteArray name, QByteArray value) const {
  HttpResponse copy = *this;
  copy.setHeader(std::move(name), std::move(value));
  return copy;
}

QByteArray HttpResponse::header(QByteArrayView name) const {
  for (const Header& h : headers) {
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
  }
  return {};
}

QByteArray HttpResponse::serialize(bool keepAlive, bool headRequest) const {
  // Such answers end at the blank line by the HTTP rules; on a kept connection a client would take
  // any body bytes for the start of the next answer.
  const bool bodiless = status == 204 || status == 304;
  QByteArray out;
  out.reserve(body.size() + 256);
  out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
  for (const Header& h : headers) {
    // Both are written below from the real body size and the keepAlive argument; copying them here
    // would send the client two values that may conflict.
    if (h.first.compare("Content-Length", Qt::CaseInsensitive) == 0 ||
        h.first.compare("Connection", Qt::CaseInsensitive) == 0) {
      continue;
    }
    out += h.first + ": " + h.second + "\r\n";
  }
  if (!bodiless) out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  out += "\r\n";
  if (!bodiless && !headRequest) out += body;
  return out;
}

QByteArray HttpResponse::reasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // A code outside the table still gets a phrase: 299 gives "OK", 418 gives "Error".
    default: return status < 400 ? "OK" : "Error";
  }
}

}  // namespace quorvel::devserver
