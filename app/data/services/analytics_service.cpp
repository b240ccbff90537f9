/*
 * Adds the common details to analytics events and hands them to the repository. The specific log
 * methods go through logEvent, which catches failures and logs them, while fetchProfileAnalytics
 * lets them reach its caller. The provider builds a new service when the repository or the device
 * locale changes.
 */
#include "data/services/analytics_service.h"

#include "core/log/log.h"
#include "env/app_state_providers.h"
#include "env/device_providers.h"

namespace quorvel {

// The local pointer keeps the repository alive while the request is pending, even if this service
// is replaced meanwhile.
QCoro::Task<QList<AnalyticModel>> AnalyticsService::fetchProfileAnalytics(QString profileId) {
  std::shared_ptr<AnalyticsRepository> repository = repository_;
  co_return co_await repository->fetchProfileAnalytics(std::move(profileId));
}

const core::Provider<std::shared_ptr<AnalyticsService>> analyticsServiceProvider(
    QStringLiteral("analyticsServiceProvider"), [](const core::Ref& ref) {
      // The reader is called long after this function has returned, so it holds its own copy of
      // the ref and checks that it is still mounted before using it.
      core::Ref reader = ref;
      return std::make_shared<AnalyticsService>(ref.watch(analyticsRepositoryProvider),
                                                ref.watch(deviceLocaleProvider), [reader] {
                                                  if (!reader.mounted()) return QString();
                                                  return QString(reader.read(packageInfoProvider).version());
                                                });
    });

AnalyticsService::AnalyticsService(std::shared_ptr<AnalyticsRepository> repository,
                                   std::optional<QString> deviceLocale, VersionReader readVersion)
    : repository_(std::move(repository)), deviceLocale_(std::move(deviceLocale)), readVersion_(std::move(readVersion)) {}

QCoro::Task<void> AnalyticsService::logEvent(QString event, QString description,
                                             std::optional<QJsonObject> parameters) {
  try {
    // The version is read at the first event and then kept. An empty answer is not kept, so the
    // next event asks again.
    if (version_.isEmpty()) version_ = readVersion_();
    // The common keys are inserted after the caller's parameters and replace entries of the same
    // name.
    QJsonObject meta = parameters.value_or(QJsonObject());
    meta.insert(QStringLiteral("version"), version_);
    meta.insert(QStringLiteral("os"), QStringLiteral("windows"));
    // A language tag joined with "-" ("en-US"), whatever separator the platform uses.
    meta.insert(QStringLiteral("lang"), deviceLocale_.value_or(QString()).replace(QLatin1Char('_'), QLatin1Char('-')));
    std::shared_ptr<AnalyticsRepository> repository = repository_;
    co_await repository->sendAnalyticsEvent(event, description, meta);
  } catch (...) {
    core::debugPrint(QStringLiteral("Analytics ") + event + QStringLiteral(" failed: ") +
                     core::errorText(std::current_exception()));
  }
}

QCoro::Task<void> AnalyticsService::logPostCreated(QString postId, QString postType, int images, int videos) {
  QJsonObject parameters;
  parameters.insert(QStringLiteral("post_id"), postId);
  parameters.insert(QStringLiteral("post_type"), postType);
  // The counts are sent as texts, so 3 images become "3".
  parameters.insert(QStringLiteral("images"), QString::number(images));
  parameters.insert(QStringLiteral("videos"), QString::number(videos));
  // No coroutine of its own: logEvent takes its arguments by value, so the local object may end
  // here.
  return logEvent(QStringLiteral("POST_CREATE"), QStringLiteral("uploaded a post"), parameters);
}

QCoro::Task<void> AnalyticsService::logSignOut() {
  co_await logEvent(QStringLiteral("SIGN_OUT"), QStringLiteral("signed out of the app"));
}

}  // namespace quorvel
