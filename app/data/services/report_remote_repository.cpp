/*
 * Translates report operations into requests to the core API and reads the replies into models.
 * Reads go through shared helpers that take the endpoint's name along with the reply, while
 * decisions and new reports wait for the request and ignore its body. Nothing is caught here, so
 * failures reach the caller.
 */
#include "data/services/report_remote_repository.h"

#include "data/api/api_client.h"
#include "core/http/http_request_options.h"
#include "data/api/response_body.h"

namespace quorvel {

const core::Provider<std::shared_ptr<ReportRemoteRepository>> reportRemoteRepositoryProvider(
    QStringLiteral("reportRemoteRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<ReportRemoteRepository>(ref.watch(apiClientProvider)); });

namespace {
QString reportPath(const QString& reportId) { return QStringLiteral("/api/reports/") + core::pathSegment(reportId); }
}  // namespace

QCoro::Task<MetaPage<ReportModel>> ReportRemoteRepository::fetchReportsPage(int page) {
  // The local copy keeps the client alive while the request is pending, even if the repository is
  // released meanwhile. The other coroutines here do the same.
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/reports"), {{QStringLiteral("page"), QString::number(page)},
                                                              {QStringLiteral("per_page"), QString::number(kPageSize)}});
  const core::HttpReply reply = co_await std::move(request);
  co_return MetaPage<ReportModel>::read(responseObject(reply, "GET /api/reports"),
                                        [](const QJsonObject& o) { return ReportModel::fromJson(o); });
}

QCoro::Task<ReportModel> ReportRemoteRepository::getReport(QString reportId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(reportPath(reportId));
  const core::HttpReply reply = co_await std::move(request);
  // The report sits inside the reply's data object, so two layers are unwrapped before the model
  // is read.
  co_return ReportModel::fromJson(dataObject(responseObject(reply, "GET /api/reports/{id}"), "GET /api/reports/{id}"));
}

// Completes once the request has succeeded; a thrown failure passes through, so a caller may treat
// a normal return as the decision having been taken.
QCoro::Task<void> ReportRemoteRepository::acceptReport(QString reportId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->post(reportPath(reportId) + QStringLiteral("/accept"));
  co_await std::move(request);
}

QCoro::Task<void> ReportRemoteRepository::declineReport(QString reportId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->post(reportPath(reportId) + QStringLiteral("/decline"));
  co_await std::move(request);
}

QCoro::Task<void> ReportRemoteRepository::deleteReport(QString reportId) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->deleteRequest(reportPath(reportId));
  co_await std::move(request);
}

QCoro::Task<int> ReportRemoteRepository::fetchReportCount() {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/report-count"));
  const core::HttpReply reply = co_await std::move(request);
  const QJsonValue count = responseObject(reply, "GET /api/report-count").value(QLatin1String("count"));
  // A missing count or one sent as text, such as "5", is an error here and does not pass for 0. Qt
  // holds JSON numbers as doubles, hence the check and the conversion, which cuts off any
  // fraction.
  if (!count.isDouble()) throw core::JsonError(QStringLiteral("GET /api/report-count: count: expected a number"));
  co_return int(count.toDouble());
}

// Shared by the four report methods. The collection goes into the path as it stands, so it must be
// one of the fixed words passed below; the id goes through pathSegment. With posts and 12 the path
// is /api/posts/12/reports.
QCoro::Task<void> ReportRemoteRepository::file(QString collection, QString id, QJsonObject body) {
  std::shared_ptr<core::HttpClient> client = client_;
  const QString path =
      QStringLiteral("/api/") + collection + QLatin1Char('/') + core::pathSegment(id) + QStringLiteral("/reports");
  auto request = client->post(path, QJsonValue(body));
  co_await std::move(request);
}

// Not a coroutine itself: it moves its arguments into the frame of file and hands back that task.
QCoro::Task<void> ReportRemoteRepository::reportPost(QString id, QJsonObject body) {
  return file(QStringLiteral("posts"), std::move(id), std::move(body));
}
QCoro::Task<void> ReportRemoteRepository::reportComment(QString id, QJsonObject body) {
  return file(QStringLiteral("comments"), std::move(id), std::move(body));
}
QCoro::Task<void> ReportRemoteRepository::reportProfile(QString id, QJsonObject body) {
  return file(QStringLiteral("profiles"), std::move(id), std::move(body));
}
QCoro::Task<void> ReportRemoteRepository::reportMessage(QString id, QJsonObject body) {
  return file(QStringLiteral("messages"), std::move(id), std::move(body));
}

}  // namespace quorvel
