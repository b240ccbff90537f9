#pragma once

#include "core/http/http_reply.h"
#include "core/http/interceptor.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QObject;

namespace quorvel::core {

// An HTTP client of one service: a base URL, default headers merged into every
// request, and a queued interceptor chain. Request, response and error
// handlers run in list order; a status outside 200 to 299 reaches the error
// handlers with its answer attached; whatever is not resolved reaches the
// caller as a thrown RequestError.
//
// Every request has deadlines (HttpDeadlines, on the project clock): the
// client's, kDefaultDeadlines unless set. Transfers of any length (downloads
// and multipart uploads) keep the connect and idle deadlines but have no
// deadline for the whole answer.
//
// All clients send through one long-lived network access manager. Closing a
// client refuses new requests; requests already under way finish normally.
// Destroying a client aborts its requests still under way: their callers get
// a RequestError of kind `cancelled` (so nothing waits on an answer that no
// client will ever hand over). A request that nobody awaits may hold its
// client; such a client's owner calls abortRequests() when it goes away.
class HttpClient {
 public:
  using Header = HttpRequestOptions::Header;
  using QueryItem = HttpRequestOptions::QueryItem;
  using Progress = std::function<void(qint64, qint64)>;

  // 10 s to connect, 30 s of silence at most, 60 s for the whole answer.
  static constexpr HttpDeadlines kDefaultDeadlines{std::chrono::seconds(10), std::chrono::seconds(30),
                                                   std::chrono::seconds(60)};

  explicit HttpClient(QString baseUrl, QList<Header> headers = {},
                      QNetworkAccessManager* manager = nullptr);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  const HttpDeadlines& deadlines() const { return deadlines_; }
  void setDeadlines(const HttpDeadlines& deadlines) { deadlines_ = deadlines; }

  const QString& baseUrl() const { return baseUrl_; }
  const QList<Header>& headers() const { return headers_; }
  std::optional<QByteArray> header(QByteArrayView name) const;
  void setHeader(const QByteArray& name, const QByteArray& value);
  void removeHeader(QByteArrayView name);

  const QList<std::shared_ptr<Interceptor>>& interceptors() const { return interceptors_; }
  void addInterceptor(std::shared_ptr<Interceptor> interceptor);
  void clearInterceptors() { interceptors_.clear(); }

  QCoro::Task<HttpReply> get(const QString& path, QList<QueryItem> query = {});
  QCoro::Task<HttpReply> post(const QString& path, std::optional<QJsonValue> body = std::nullopt);
  QCoro::Task<HttpReply> put(const QString& path, std::optional<QJsonValue> body = std::nullopt);
  QCoro::Task<HttpReply> patch(const QString& path, std::optional<QJsonValue> body = std::nullopt);
  QCoro::Task<HttpReply> deleteRequest(const QString& path, std::optional<QJsonValue> body = std::nullopt);
  // A multipart POST; the token cancels it, the callback sees bytes sent and total.
  QCoro::Task<HttpReply> postMultipart(const QString& path, MultipartBody body,
                                       CancelToken* cancel = nullptr, Progress onSendProgress = {});
  // A GET whose body is written to a file (replaced only when complete).
  QCoro::Task<HttpReply> download(const QString& path, const QString& savePath,
                                  Progress onReceiveProgress = {}, CancelToken* cancel = nullptr);

  // A request of this client with the base URL and default headers merged in.
  HttpRequestOptions prepare(QByteArray method, QString path) const;
  // Sends a prepared request through this client's chain. A request prepared
  // by another client is sent as it stands (its base URL and headers): this
  // is how a failed request is sent again.
  QCoro::Task<HttpReply> fetch(HttpRequestOptions request);

  void close() { closed_ = true; }
  bool isClosed() const { return closed_; }
  // Aborts the requests under way, as destroying the client would: their
  // callers get a RequestError of kind `cancelled`. Later requests go out.
  void abortRequests();

 private:
  QString baseUrl_;
  QList<Header> headers_;
  QList<std::shared_ptr<Interceptor>> interceptors_;
  HttpDeadlines deadlines_ = kDefaultDeadlines;
  QNetworkAccessManager* manager_;
  // The owner of this client's requests under way: they are aborted when it dies.
  std::unique_ptr<QObject> requests_;
  bool closed_ = false;
};

}  // namespace quorvel::core
