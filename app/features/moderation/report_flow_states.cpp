/*
 * Carries a report from the choice of a reason to its sending. ReportReasonState keeps the chosen
 * type by name and passes its reason, with the reported item's id and kind, to the next page as
 * route arguments; ReportDetailsState takes them from there, adds the free text and submits. Both
 * store their input with remember() and fetch it with recall() in onAttached(). After a successful
 * submit the steps are popped down to the dashboard and the closing page is pushed.
 */
#include "features/moderation/report_flow_states.h"

#include "data/services/report_service.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/report_route_args.h"
#include "env/navigation/args/report_step2_route_args.h"
#include "features/moderation/report_texts.h"

namespace quorvel {

QVariantList ReportReasonState::reasons() const {
  QVariantList list;
  for (const auto& [type, reason] : reportReasons()) {
    list.append(QVariantMap{{QStringLiteral("name"), core::enumValueName(type)},
                            {QStringLiteral("title"), label(reason.titleKey())},
                            {QStringLiteral("description"), label(reason.descriptionKey())}});
  }
  return list;
}

QVariantMap ReportReasonState::selectedReason() const {
  for (const QVariant& reason : reasons()) {
    if (reason.toMap().value(QStringLiteral("name")).toString() == selected_) return reason.toMap();
  }
  return {};
}

QVariantList ReportReasonState::footerRuns() const {
  QVariantList runs;
  for (const ReportFooterRun& run : reportFooterRuns(label(QStringLiteral("15_2_submit_report_guidelines_footer")))) {
    runs.append(QVariantMap{{QStringLiteral("text"), run.text},
                            {QStringLiteral("link"), run.target.has_value()},
                            {QStringLiteral("target"), run.target.value_or(QString())}});
  }
  return runs;
}

void ReportReasonState::onAttached() {
  // The choice survives the page being built again while its route stays.
  selected_ = recall("selected").toString();
  Q_EMIT selectedChanged();
}

void ReportReasonState::toggle(const QString& name) {
  // Choosing the selected reason again clears it, so there is at most one choice.
  selected_ = selected_ == name ? QString() : name;
  remember("selected", selected_);
  Q_EMIT selectedChanged();
}

void ReportReasonState::next() {
  const auto* a = args<ReportRouteArgs>();
  const std::optional<ReportType> type = core::enumFromName<ReportType>(selected_);
  // A name that matches no type, or a type that has no reason, leaves the user on this page, since
  // step 2 is given an actual ReportReason.
  if (!a || !type) return;
  const std::optional<ReportReason> reason = reportReasonOf(*type);
  if (!reason) return;
  push(core::RouteValue{.name = QStringLiteral("ReportStep2Route"),
                        .args = ReportStep2RouteArgs{.id = a->id(),
                                                     .reportableType = a->reportableType(),
                                                     .reportTypeEntry = core::BoxedValue<ReportReason>(*reason)}});
}

void ReportReasonState::openFooterLink(const QString& target) {
  if (target == QLatin1String("RulesLink")) openWebsitePage(QStringLiteral("/faq/ground-rules"));
}

void ReportDetailsState::onAttached() {
  text_ = recall("text").toString();
  Q_EMIT textChanged();
}

QString ReportDetailsState::reasonTitle() const {
  const auto* a = args<ReportStep2RouteArgs>();
  return a && a->reportTypeEntry().hasValue() ? label(a->reportTypeEntry().get().titleKey()) : QString();
}

QString ReportDetailsState::reasonDescription() const {
  const auto* a = args<ReportStep2RouteArgs>();
  return a && a->reportTypeEntry().hasValue() ? label(a->reportTypeEntry().get().descriptionKey()) : QString();
}

void ReportDetailsState::setText(const QString& text) {
  const QString kept = text.left(kMaxDetails);
  if (kept == text_) {
    // If text_ already holds kMaxDetails characters, typing one more at the end gives the same
    // kept text. The field could go on showing the extra character, so the signal is sent although
    // text_ didn't change.
    if (kept != text) Q_EMIT textChanged();
    return;
  }
  text_ = kept;
  remember("text", text_);
  Q_EMIT textChanged();
}

QString ReportDetailsState::counter() const {
  return QString::number(text_.size()) + QStringLiteral(" / 500 - ") +
         label(QStringLiteral("15_2_submit_report_details_privacy_label"));
}

void ReportDetailsState::send() {
  const auto* a = args<ReportStep2RouteArgs>();
  core::ProviderContainer* c = container();
  if (!a || !c || !a->reportableType().hasValue() || !a->reportTypeEntry().hasValue()) return;
  // submit() takes these by value, so the request doesn't depend on the route arguments once it
  // has started. Empty details are sent too.
  run(submit(this, c, a->id(), a->reportableType().get(), a->reportTypeEntry().get(), text_));
}

QCoro::Task<void> ReportDetailsState::submit(QPointer<ReportDetailsState> self, core::ProviderContainer* container,
                                             QString id, ReportableType kind, ReportReason reason, QString details) {
  std::shared_ptr<ReportService> service = container->read(reportServiceProvider);
  co_await service->submitReport(std::move(id), kind, std::move(reason), std::move(details));
  if (!self || !self->mounted()) co_return;
  // Fetched before popUntil(), which can destroy this page, because the push below still needs the
  // router.
  QPointer<core::StackRouter> router = self->router();
  Q_EMIT self->sent();
  if (!router) co_return;
  // Popping before the push means that going back from the last step leads to the dashboard and
  // not into a form already sent.
  self->popUntil(QStringLiteral("DashboardRoute"));
  co_await router->push(core::RouteValue{.name = QStringLiteral("ReportStep3Route")});
}

}  // namespace quorvel
