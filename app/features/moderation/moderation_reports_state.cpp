#include "features/moderation/moderation_reports_state.h"

#include "data/services/report_service.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/moderation_report_detail_route_args.h"
#include "core/log/log.h"
#include "features/moderation/report_texts.h"

#include <QTimer>

namespace quorvel {

void ModerationReportsState::onAttached() { keep(1); }

void ModerationReportsState::keep(int page) {
  core::ProviderContainer* c = container();
  if (!c || kept_.count(page)) return;
  kept_.emplace(page, c->listen(reportIndexProvider(page), [this](const auto*, const auto&) { bump(); }));
}

void ModerationReportsState::bump() {
  // Rows are read while the list lays out; the change is announced after it.
  if (bumpQueued_) return;
  bumpQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    bumpQueued_ = false;
    ++revision_;
    Q_EMIT changed();
  });
}

int ModerationReportsState::positions() const {
  core::ProviderContainer* c = container();
  if (!c) return 0;
  const auto first = c->read(reportIndexProvider(1));
  if (first.isLoading() && !first.hasValue()) return 1;
  if (first.hasError() || !first.hasValue()) return 1;
  return std::max(1, first.valueOrNull()->meta().total());
}

QVariantMap ModerationReportsState::row(int position) {
  core::ProviderContainer* c = container();
  if (!c || position < 0) return {{QStringLiteral("kind"), QStringLiteral("none")}};
  const int page = position / kPageSize + 1;
  const int index = position % kPageSize;
  keep(page);
  const auto value = c->read(reportIndexProvider(page));
  if (value.hasError() && !(value.isLoading() && value.hasValue())) {
    if (index != 0) return {{QStringLiteral("kind"), QStringLiteral("none")}};
    return {{QStringLiteral("kind"), QStringLiteral("error")},
            {QStringLiteral("text"), core::errorText(value.error()) + QStringLiteral("\n\n") + value.stackTrace().toString()}};
  }
  if (!value.hasValue()) {
    if (index != 0) return {{QStringLiteral("kind"), QStringLiteral("none")}};
    return {{QStringLiteral("kind"), QStringLiteral("loading")}, {QStringLiteral("tall"), page == 1}};
  }
  const MetaPage<ReportModel>& items = *value.valueOrNull();
  if (items.meta().currentPage() == 1 && items.meta().total() == 0 && index == 0) {
    return {{QStringLiteral("kind"), QStringLiteral("empty")}};
  }
  if (index >= items.items().size()) return {{QStringLiteral("kind"), QStringLiteral("none")}};
  const ReportModel& report = items.items().at(index);
  const auto& reporter = report.reporter();
  return {{QStringLiteral("kind"), QStringLiteral("report")},
          {QStringLiteral("id"), report.id()},
          {QStringLiteral("name"), reporter ? reporter->fullName() : QString()},
          {QStringLiteral("pictureId"), reporter ? reporter->profilePictureId().value_or(QString()) : QString()},
          {QStringLiteral("activity"), reportActivityText(report)},
          {QStringLiteral("open"), report.status() == ReportStatus::open},
          {QStringLiteral("createdAt"), report.createdAt()}};
}

void ModerationReportsState::openReport(const QString& reportId) {
  push(core::RouteValue{.name = QStringLiteral("ModerationReportDetailRoute"),
                        .args = ModerationReportDetailRouteArgs{.reportId = reportId}});
}

void ModerationReportsState::refresh() {
  core::ProviderContainer* c = container();
  if (!c || refreshing_) return;
  kept_.clear();
  refreshing_ = true;
  Q_EMIT refreshingChanged();
  invalidateReportPages(*c);
  keep(1);
  bump();
  run(awaitFirstPage(this, c));
}

QCoro::Task<void> ModerationReportsState::awaitFirstPage(QPointer<ModerationReportsState> self,
                                                         core::ProviderContainer* container) {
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
