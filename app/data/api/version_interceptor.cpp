/*
 * Compares this build with the version headers of each response and publishes both numbers. A
 * build below the minimum is sent to the update page and its response becomes an error; other
 * responses pass unchanged.
 */
#include "data/api/version_interceptor.h"

#include "data/api/route_navigator.h"
#include "env/device_providers.h"

namespace quorvel {

const core::Provider<std::shared_ptr<core::Interceptor>> versionInterceptorProvider(
    QStringLiteral("versionInterceptorProvider"),
    [](const core::Ref& ref) -> std::shared_ptr<core::Interceptor> {
      return std::make_shared<VersionInterceptor>(ref);
    });

VersionInterceptor::VersionInterceptor(core::Ref ref)
    : ref_(ref), versionInfo_(ref.notifier(versionInfoProvider)) {}

std::optional<int> VersionInterceptor::headerNumber(const core::HttpReply& reply, QByteArrayView name) {
  const std::optional<QByteArray> value = reply.header(name);
  if (!value) return std::nullopt;
  // Several values arrive joined by commas; the first one counts.
  const QByteArray first = value->split(',').first().trimmed();
  bool ok = false;
  const int number = first.toInt(&ok);
  return ok ? std::optional<int>(number) : std::nullopt;
}

int VersionInterceptor::buildNumber() const {
  try {
    bool ok = false;
    const int build = ref_.read(packageInfoProvider).buildNumber().toInt(&ok);
    if (ok) return build;
  } catch (...) {
  }
  // Used when the package's build number can't be read or isn't a number.
  return QUORVEL_BUILD_NUMBER;
}

QCoro::Task<core::ResponseStep> VersionInterceptor::onResponse(core::HttpReply reply) {
  return onApiVersionResponse(std::move(reply));
}

QCoro::Task<core::ResponseStep> VersionInterceptor::onApiVersionResponse(core::HttpReply reply) {
  // Without a mounted ref the response passes unchecked, as the build number and the navigator are
  // read through it.
  if (!ref_.mounted()) co_return core::ResponseStep::next(std::move(reply));
  const int build = buildNumber();
  const std::optional<int> latest = headerNumber(reply, "x-latest-version");
  const std::optional<int> minimum = headerNumber(reply, "x-api-version");
  // Set before the check, so the numbers are published for a rejected response too. A response
  // without the headers overwrites earlier numbers with none.
  versionInfo_.set(VersionInfo{.apiVersion = minimum, .latestVersion = latest});
  // With a minimum of 42, build 41 is rejected and build 42 passes. The latest version never
  // blocks, and without a minimum nothing is rejected.
  if (minimum && build < *minimum) {
    ref_.read(routeNavigatorProvider)->replaceAll(QStringLiteral("UpdateRoute"));
    // Copied before the reply that owns it is moved into the error.
    core::HttpRequestOptions request = reply.request;
    co_return core::ResponseStep::reject(
        core::RequestError(core::RequestError::Kind::rejected, std::move(request), kVersionCheckFailed, std::move(reply)));
  }
  co_return core::ResponseStep::next(std::move(reply));
}

}  // namespace quorvel
