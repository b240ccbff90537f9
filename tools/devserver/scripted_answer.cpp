/*
 * Builds the description of a scripted answer; nothing here sends or waits. The static functions
 * start one, the fixed kinds all going through response(), and the const ones return a changed
 * copy, so calls chain and a shared base script stays as it was.
 */
#include "devserver/scripted_answer.h"

#include <QJsonObject>

#include <algorithm>

namespace quorvel::devserver {

ScriptedAnswer ScriptedAnswer::status(int status) {
  return response(HttpResponse::empty(status));
}

ScriptedAnswer ScriptedAnswer::json(int status, const QJsonValue& body) {
  return response(HttpResponse::json(body, status));
}

ScriptedAnswer ScriptedAnswer::errorCode(int status, const QString& code) {
  return json(status, QJsonObject{{QStringLiteral("error_code"), code}});
}

ScriptedAnswer ScriptedAnswer::validationErrors(const QJsonObject& errors) {
  return json(422, QJsonObject{{QStringLiteral("errors"), errors}});
}

ScriptedAnswer ScriptedAnswer::response(HttpResponse response) {
  ScriptedAnswer answer;
  answer.response_ = std::move(response);
  return answer;
}

// With no fixed response and neither flag set, the default object itself stands for the normal
// route's answer.
ScriptedAnswer ScriptedAnswer::passThrough() { return ScriptedAnswer(); }

ScriptedAnswer ScriptedAnswer::drop() {
  ScriptedAnswer answer;
  answer.drop_ = true;
  return answer;
}

ScriptedAnswer ScriptedAnswer::hang() {
  ScriptedAnswer answer;
  answer.hang_ = true;
  return answer;
}

ScriptedAnswer ScriptedAnswer::trickled(std::chrono::milliseconds interval, qsizetype bytesPerStep) const {
  ScriptedAnswer copy = *this;
  copy.trickleInterval_ = interval;
  // A step of 0 or fewer bytes becomes 1, so that each step can move the answer on.
  copy.trickleBytes_ = std::max<qsizetype>(1, bytesPerStep);
  return copy;
}

ScriptedAnswer ScriptedAnswer::cutAfter(qsizetype bodyBytes) const {
  ScriptedAnswer copy = *this;
  // A negative count becomes 0, which differs from the unset value that a script has without this
  // call.
  copy.cutAfter_ = std::max<qsizetype>(0, bodyBytes);
  return copy;
}

ScriptedAnswer ScriptedAnswer::withHeader(QByteArray name, QByteArray value) const {
  ScriptedAnswer copy = *this;
  copy.headers_.append({std::move(name), std::move(value)});
  return copy;
}

ScriptedAnswer ScriptedAnswer::withBody(QByteArray body, QByteArray contentType) const {
  ScriptedAnswer copy = *this;
  // A script without a fixed response, such as passThrough(), becomes a fixed 200 answer here; an
  // existing response keeps its status.
  if (!copy.response_) copy.response_ = HttpResponse::empty(200);
  copy.response_->body = std::move(body);
  copy.response_->setHeader("Content-Type", std::move(contentType));
  return copy;
}

ScriptedAnswer ScriptedAnswer::after(std::chrono::milliseconds delay) const {
  ScriptedAnswer copy = *this;
  copy.delay_ = delay;
  return copy;
}

}  // namespace quorvel::devserver
