#pragma once

#include "core/providers/providers.h"
#include "data/models/meta_page.h"
#include "data/models/report_model.h"
#include "data/services/report_remote_repository.h"

#include <QCoroTask>
#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// What a report of a message of the older messenger carries of the message
// when the device keeps it.
struct ReportedMessage final {
  core::Field<qint64> id = 0;
  core::Field<QString> textContent;
  core::Field<QString> senderId;
  core::Field<QString> messageThreadId;
  core::Field<QDateTime> date;

  QUORVEL_MODEL(ReportedMessage, id, textContent, senderId, messageThreadId, date)
};

// Finds a stored message of the older messenger by its numeric id; none when
// the device does not keep it.
using MessengerMessageLookup = std::function<QCoro::Task<std::optional<ReportedMessage>>(qint64)>;

// The older messenger's local store as the reports see it: a message it
// keeps is reported with its content, any other by its id alone.
extern const core::Provider<MessengerMessageLookup> messengerMessageLookupProvider;

// Reports: filing one, and the moderators' queue and decisions.
class ReportService {
 public:
  ReportService(std::shared_ptr<ReportRemoteRepository> remote, MessengerMessageLookup findMessage)
      : remote_(std::move(remote)), findMessage_(std::move(findMessage)) {}

  QCoro::Task<MetaPage<ReportModel>> fetchReports(int page);
  QCoro::Task<ReportModel> fetchReport(QString reportId);
  QCoro::Task<void> acceptReport(ReportModel report);
  QCoro::Task<void> declineReport(ReportModel report);
  QCoro::Task<void> deleteReport(ReportModel report);
  QCoro::Task<int> fetchReportCount();

  // Files a report of the thing with this id: {type: the reason's value,
  // details}. A message's id must be a number (else it fails before any
  // request); when the device keeps the message, the body also carries it,
  // its date in whole milliseconds since the epoch.
  QCoro::Task<void> submitReport(QString id, ReportableType reportableType, ReportReason reason, QString details);

 private:
  std::shared_ptr<ReportRemoteRepository> remote_;
  MessengerMessageLookup findMessage_;
};

extern const core::Provider<std::shared_ptr<ReportService>> reportServiceProvider;

// One page of the moderators' queue (15 reports), by page number from 1.
extern const core::ProviderFamily<int, core::FutureProvider<MetaPage<ReportModel>>> reportIndexProvider;
// One report, by id.
extern const core::ProviderFamily<QString, core::FutureProvider<ReportModel>> reportShowProvider;
// The number of reports waiting for a moderator: 0 once for a member without
// `view_moderation_reports` (nothing is asked); otherwise the server's count
// now and every 60 s while watched. A failed request ends the stream quietly
// and the last count stays.
extern const core::StreamProvider<int> reportCountProvider;

// After a decision on a report or its deletion: every page of the queue, the
// report and the count load again.
void invalidateReportData(core::ProviderContainer& container, const QString& reportId);
// Every page of the queue asked for so far loads again.
void invalidateReportPages(core::ProviderContainer& container);

}  // namespace quorvel
