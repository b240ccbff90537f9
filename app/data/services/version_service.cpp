/*
 * Extracts the API version from the reply and insists that it is a whole number.
 */
#include "data/services/version_service.h"

#include "core/value/value_json.h"

#include <cmath>

namespace quorvel {

const core::Provider<std::shared_ptr<VersionService>> versionServiceProvider(
    QStringLiteral("versionServiceProvider"),
    [](const core::Ref& ref) { return std::make_shared<VersionService>(ref.watch(versionRepositoryProvider)); });

QCoro::Task<int> VersionService::getApiVersion() {
  std::shared_ptr<VersionRepository> repository = repository_;
  const core::HttpReply reply = co_await repository->fetchApiVersion();
  const QJsonValue version = reply.data.toObject().value(QLatin1String("version"));
  // A body that is not an object, or one without the key, yields a value that is not a number and
  // fails here too. So 3 and 3.0 pass, while 3.5 and the string "3" throw.
  if (!version.isDouble() || std::trunc(version.toDouble()) != version.toDouble()) {
    throw core::JsonError(QStringLiteral("version: expected a whole number"));
  }
  co_return version.toInt();
}

}  // namespace quorvel
