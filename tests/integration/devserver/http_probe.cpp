/*
 * Sends one request at a time through a shared network manager and runs a nested event loop until
 * the reply finishes or the wait ends, then copies the outcome into a plain result.
 */
#include "integration/devserver/http_probe.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QSignalSpy>

namespace quorvel::devserver::test {

namespace {
constexpr int kAnswerTimeoutMs = 5000;
}

QJsonObject ProbeResult::json() const { return QJsonDocument::fromJson(body).object(); }

HttpProbe::~HttpProbe() { delete last_; }

ProbeResult HttpProbe::get(const QString& pathAndQuery, int transferTimeoutMs) {
  return send("GET", pathAndQuery, {}, {}, transferTimeoutMs);
}

ProbeResult HttpProbe::send(const QByteArray& method, const QString& pathAndQuery,
                            const QByteArray& body,
                            const QList<std::pair<QByteArray, QByteArray>>& headers,
                            int transferTimeoutMs) {
  QNetworkRequest request(base_.resolved(QUrl(pathAndQuery)));
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  if (transferTimeoutMs > 0) request.setTransferTimeout(transferTimeoutMs);
  QNetworkReply* reply = nullptr;
  if (method == "GET" && body.isEmpty()) {
    reply = network_.get(request);
  } else if (method == "HEAD") {
    reply = network_.head(request);
  } else {
    reply = network_.sendCustomRequest(request, method, body);
  }
  return wait(reply);
}

ProbeResult HttpProbe::wait(QNetworkReply* reply) {
  // This ends the life of the reply an earlier result points to, so its headers must be read
  // before the next request; its status and body are copies.
  delete last_;
  last_ = reply;
  ProbeResult result;
  result.reply = reply;
  if (!reply->isFinished()) {
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // On a timeout the result stays unfinished and the running reply is kept in last_ for the next
    // call or the destructor to delete.
    if (!finished.wait(kAnswerTimeoutMs)) return result;
  }
  result.finished = true;
  result.error = reply->error();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // A missing attribute leaves the status empty instead of 0.
  if (status.isValid()) result.status = status.toInt();
  if (reply->isOpen()) result.body = reply->readAll();
  return result;
}

}  // namespace quorvel::devserver::test
