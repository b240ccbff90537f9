#pragma once

#include "devserver/http_response.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>

namespace quorvel::devserver {

// What the local backend does with a request that a test scripted: answer
// with a fixed response, let the normal route answer (possibly with extra
// headers), drop the connection without an answer or never answer;
// optionally after a delay, trickled or cut off.
class ScriptedAnswer {
 public:
  // A fixed answer with that status and no body.
  static ScriptedAnswer status(int status);
  // A fixed answer with a JSON body.
  static ScriptedAnswer json(int status, const QJsonValue& body);
  // A fixed answer {"error_code": code}, as the API sends with 401 and 403.
  static ScriptedAnswer errorCode(int status, const QString& code);
  // A fixed 422 answer {"errors": errors}.
  static ScriptedAnswer validationErrors(const QJsonObject& errors);
  // A fixed answer given as a whole.
  static ScriptedAnswer response(HttpResponse response);
  // The normal route answers; headers and delay of this script still apply.
  static ScriptedAnswer passThrough();
  // The connection is closed without an answer. QNetworkAccessManager re-sends
  // a request once (GET and POST alike) when its connection closes before any
  // answer byte, so script a drop for two requests to make the client see it.
  static ScriptedAnswer drop();
  // The request is read and never answered; the connection stays open until
  // the client or the server closes it.
  static ScriptedAnswer hang();

  // Writes the answer a few bytes at a time, one step per interval (a slow
  // or stalling link).
  ScriptedAnswer trickled(std::chrono::milliseconds interval, qsizetype bytesPerStep = 1) const;
  // Sends the head (with the Content-Length of the whole body) and only the
  // first bytes of the body, then closes the connection.
  ScriptedAnswer cutAfter(qsizetype bodyBytes) const;

  // Adds a header to whatever the answer turns out to be.
  ScriptedAnswer withHeader(QByteArray name, QByteArray value) const;
  // Replaces the body of a fixed answer.
  ScriptedAnswer withBody(QByteArray body, QByteArray contentType) const;
  // Waits this long before answering (or dropping).
  ScriptedAnswer after(std::chrono::milliseconds delay) const;

  const std::optional<HttpResponse>& fixedResponse() const { return response_; }
  const QList<HttpResponse::Header>& extraHeaders() const { return headers_; }
  std::chrono::milliseconds delay() const { return delay_; }
  bool dropsConnection() const { return drop_; }
  bool hangs() const { return hang_; }
  std::chrono::milliseconds trickleInterval() const { return trickleInterval_; }
  qsizetype trickleBytes() const { return trickleBytes_; }
  std::optional<qsizetype> cutAfterBodyBytes() const { return cutAfter_; }

 private:
  std::optional<HttpResponse> response_;
  QList<HttpResponse::Header> headers_;
  std::chrono::milliseconds delay_{0};
  bool drop_ = false;
  bool hang_ = false;
  std::chrono::milliseconds trickleInterval_{0};
  qsizetype trickleBytes_ = 1;
  std::optional<qsizetype> cutAfter_;
};

}  // namespace quorvel::devserver
