#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/meta_page.h"
#include "data/models/report_model.h"

#include <QCoroTask>
#include <QJsonObject>

#include <memory>

namespace quorvel {

// The reports of the core API: the moderators' queue, one report, the
// decisions on it, the open count, and the filing of a new report on a post,
// comment, profile or message.
class ReportRemoteRepository {
 public:
  static constexpr int kPageSize = 15;

  explicit ReportRemoteRepository(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // GET /api/reports?page=…&per_page=15.
  QCoro::Task<MetaPage<ReportModel>> fetchReportsPage(int page);
  // GET /api/reports/{id}: `data`.
  QCoro::Task<ReportModel> getReport(QString reportId);
  // POST /api/reports/{id}/accept and /decline; DELETE /api/reports/{id}.
  QCoro::Task<void> acceptReport(QString reportId);
  QCoro::Task<void> declineReport(QString reportId);
  QCoro::Task<void> deleteReport(QString reportId);
  // GET /api/report-count: the integer `count`.
  QCoro::Task<int> fetchReportCount();

  // POST /api/{posts,comments,profiles,messages}/{id}/reports with the body.
  QCoro::Task<void> reportPost(QString id, QJsonObject body);
  QCoro::Task<void> reportComment(QString id, QJsonObject body);
  QCoro::Task<void> reportProfile(QString id, QJsonObject body);
  QCoro::Task<void> reportMessage(QString id, QJsonObject body);

 private:
  QCoro::Task<void> file(QString collection, QString id, QJsonObject body);

  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<ReportRemoteRepository>> reportRemoteRepositoryProvider;

}  // namespace quorvel
