#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <optional>

namespace quorvel::devserver::test {

// What the client side saw of one request.
struct ProbeResult {
  bool finished = false;           // false: no answer within the wait
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  std::optional<int> status;       // none: no HTTP answer at all
  QByteArray body;
  QNetworkReply* reply = nullptr;  // for headers; owned by the probe until the next call

  QJsonObject json() const;
  QByteArray header(const QByteArray& name) const { return reply ? reply->rawHeader(name) : QByteArray(); }
};

// Sends requests through one long-lived QNetworkAccessManager and waits for
// each answer with a bounded timeout.
class HttpProbe {
 public:
  explicit HttpProbe(QUrl base) : base_(std::move(base)) {}
  ~HttpProbe();

  ProbeResult get(const QString& pathAndQuery, int transferTimeoutMs = 0);
  ProbeResult send(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body,
                   const QList<std::pair<QByteArray, QByteArray>>& headers = {},
                   int transferTimeoutMs = 0);

 private:
  ProbeResult wait(QNetworkReply* reply);

  QUrl base_;
  QNetworkAccessManager network_;
  QNetworkReply* last_ = nullptr;
};

}  // namespace quorvel::devserver::test
