#pragma once

#include "core/http/interceptor.h"
#include "core/providers/providers.h"
#include "env/version_info.h"

#include <optional>

namespace quorvel {

// Reads the builds the API announces on every successful answer of the core
// client and stores them in versionInfoProvider; an `x-api-version` above this
// build replaces the route stack with the update page and fails the request
// with "API version check failed".
class VersionInterceptor final : public core::Interceptor {
 public:
  static inline const QString kVersionCheckFailed = QStringLiteral("API version check failed");

  explicit VersionInterceptor(core::Ref ref);

  // A header's first value as a whole number; none when absent or not a number.
  static std::optional<int> headerNumber(const core::HttpReply& reply, QByteArrayView name);

 protected:
  QCoro::Task<core::ResponseStep> onResponse(core::HttpReply reply) override;
  bool handlesResponses() const override { return true; }

 private:
  QCoro::Task<core::ResponseStep> onApiVersionResponse(core::HttpReply reply);
  int buildNumber() const;

  core::Ref ref_;
  core::ValueNotifier<VersionInfo>& versionInfo_;
};

extern const core::Provider<std::shared_ptr<core::Interceptor>> versionInterceptorProvider;

}  // namespace quorvel
