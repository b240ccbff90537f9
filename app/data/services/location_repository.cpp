/*
 * Turns a location search into one GET request and its JSON answer into models, throwing when the
 * answer has another shape.
 */
#include "data/services/location_repository.h"

#include "data/api/api_client.h"

#include <QJsonArray>

namespace quorvel {

const core::Provider<std::shared_ptr<LocationRepository>> locationRepositoryProvider(
    QStringLiteral("locationRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<LocationRepository>(ref.watch(apiClientProvider)); });

QCoro::Task<QList<LocationModel>> LocationRepository::search(QString query) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/locations"), {{QStringLiteral("query"), query}});
  const core::HttpReply reply = co_await std::move(request);
  const QJsonValue data = reply.object().value(QLatin1String("data"));
  // A missing or null `data` also fails here, while an empty array passes and gives an empty list.
  if (!data.isArray()) throw core::JsonError(QStringLiteral("locations: expected a list under data"));
  QList<LocationModel> locations;
  for (const QJsonValue& item : data.toArray()) {
    // One entry that is not an object fails the whole search; no partial list is returned.
    if (!item.isObject()) throw core::JsonError(QStringLiteral("locations: expected an object in the list"));
    locations.append(LocationModel::fromJson(item.toObject()));
  }
  co_return locations;
}

}  // namespace quorvel
