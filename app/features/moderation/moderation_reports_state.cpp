/*
 * Turns the paged report index into one list of rows. kept_ maps a page number to its
 * subscription, and a page found there counts as asked for. rebuild() walks up from page 1 and
 * stops at the first page that is unasked, loading, failed or last. An unasked page ends the list
 * with a row meant to call want(), which subscribes and queues a rebuild, as does a change in a
 * kept page. refresh() empties kept_ and starts over.
 */
#include "features/moderation/moderation_reports_state.h"

#include "data/services/report_service.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/moderation_report_detail_route_args.h"
#include "core/log/log.h"
#include "features/moderation/report_texts.h"

#include <QTimer>

namespace quorvel {

namespace {

QVariantMap reportsQueueRow(const ReportModel& report) {
  const auto& reporter = report.reporter();
  return {{QStringLiteral("key"), QStringLiteral("report:") + report.id()},
          {QStringLiteral("kind"), QStringLiteral("report")},
          {QStringLiteral("id"), report.id()},
          {QStringLiteral("name"), reporter ? reporter->fullName() : QString()},
          {QStringLiteral("pictureId"), reporter ? reporter->profilePictureId().value_or(QString()) : QString()},
          {QStringLiteral("activity"), reportActivityText(report)},
          {QStringLiteral("open"), report.status() == ReportStatus::open},
          {QStringLiteral("createdAt"), report.createdAt()}};
}

// The first position of a page that has not arrived. `ask`: nobody has
// asked for the page yet; the row asks when it is built.
QVariantMap reportsQueueLoading(int page, bool ask) {
  return {{QStringLiteral("key"), (ask ? QStringLiteral("ask:") : QStringLiteral("loading:")) + QString::number(page)},
          {QStringLiteral("kind"), QStringLiteral("loading")},
          {QStringLiteral("page"), page},
          {QStringLiteral("ask"), ask},
          {QStringLiteral("tall"), page == 1}};
}

}  // namespace

ModerationReportsState::ModerationReportsState(QObject* parent)
    : ModerationPageState(parent), rows_(new PostListModel(this)) {}

void ModerationReportsState::onAttached() {
  keep(1);
  rebuild();
}

void ModerationReportsState::keep(int page) {
  core::ProviderContainer* c = container();
  if (!c || kept_.count(page)) return;
  kept_.emplace(page, c->listen(reportIndexProvider(page), [this](const auto*, const auto&) { queueRebuild(); }));
}

void ModerationReportsState::want(int page) {
  if (page < 1 || kept_.count(page)) return;
  keep(page);
  queueRebuild();
}

void ModerationReportsState::queueRebuild() {
  // Pages change while the list lays out its rows; the rows follow after it.
  if (rebuildQueued_) return;
  rebuildQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    // Until this runs, further changes share the one rebuild; clearing the flag first lets a
    // change that comes during rebuild() queue another.
    rebuildQueued_ = false;
    rebuild();
  });
}

void ModerationReportsState::rebuild() {
  core::ProviderContainer* c = container();
  if (!c) return;
  QList<QVariantMap> out;
  int total = -1;
  for (int page = 1;; ++page) {
    // A page nobody has asked for yet shows a spinner that asks for it once
    // it comes into view.
    if (!kept_.count(page)) {
      out << reportsQueueLoading(page, true);
      break;
    }
    const auto value = c->read(reportIndexProvider(page));
    // A failed page that is loading again and still holds old reports keeps showing them;
    // otherwise the error row ends the list.
    if (value.hasError() && !(value.isLoading() && value.hasValue())) {
      out << QVariantMap{{QStringLiteral("key"), QStringLiteral("error:") + QString::number(page)},
                         {QStringLiteral("kind"), QStringLiteral("error")},
                         {QStringLiteral("page"), page},
                         {QStringLiteral("text"), core::errorText(value.error()) + QStringLiteral("\n\n") +
                                                      value.stackTrace().toString()}};
      break;
    }
    if (!value.hasValue()) {
      out << reportsQueueLoading(page, false);
      break;
    }
    const MetaPage<ReportModel>& items = *value.valueOrNull();
    if (page == 1) {
      total = items.meta().total();
      if (items.meta().currentPage() == 1 && total == 0) {
        out << QVariantMap{{QStringLiteral("key"), QStringLiteral("empty")}, {QStringLiteral("kind"), QStringLiteral("empty")}};
        break;
      }
    }
    for (const ReportModel& report : items.items()) out << reportsQueueRow(report);
    // A short page ends the list, as does the total that page 1 promised.
    if (items.items().size() < kPageSize || page * kPageSize >= total) break;
  }
  // Pages can arrive at different times, so their reports may add up to more than page 1's total;
  // the surplus is cut. While page 1 has no value, total is -1 and nothing is cut.
  if (total > 0 && out.size() > total) out.resize(total);
  rows_->setRows(std::move(out));
}

void ModerationReportsState::openReport(const QString& reportId) {
  push(core::RouteValue{.name = QStringLiteral("ModerationReportDetailRoute"),
                        .args = ModerationReportDetailRouteArgs{.reportId = reportId}});
}

void ModerationReportsState::refresh() {
  core::ProviderContainer* c = container();
  if (!c || refreshing_) return;
  // Must come before keep(1), which would find page 1 still in the map and do nothing. Later pages
  // are dropped too and asked for again as their rows come into view.
  kept_.clear();
  refreshing_ = true;
  Q_EMIT refreshingChanged();
  invalidateReportPages(*c);
  keep(1);
  queueRebuild();
  run(awaitFirstPage(this, c));
}

QCoro::Task<void> ModerationReportsState::awaitFirstPage(QPointer<ModerationReportsState> self,
                                                         core::ProviderContainer* container) {
  // The failure is swallowed so that refreshing_ is reset below whether page 1 arrived or not;
  // left at true, it would make refresh() refuse from then on.
  try {
    co_await container->future(reportIndexProvider(1));
  } catch (...) {
    // The list shows the page's own error.
  }
  if (!self) co_return;
  self->refreshing_ = false;
  Q_EMIT self->refreshingChanged();
}

}  // namespace quorvel
