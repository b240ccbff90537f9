/*
 * Builds the request that carries queued views to the core API and passes the reply back
 * unchanged. The flush in ViewService awaits it before deleting any row, so an error thrown here
 * leaves the queue intact.
 */
#include "data/services/view_remote_repository.h"

#include "data/api/api_client.h"

#include <QJsonArray>

namespace quorvel {

const core::Provider<std::shared_ptr<ViewRemoteRepository>> viewRemoteRepositoryProvider(
    QStringLiteral("viewRemoteRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<ViewRemoteRepository>(ref.watch(apiClientProvider)); });

namespace {
QJsonObject viewsBody(const QList<ViewModel>& views) {
  QJsonArray data;
  for (const ViewModel& view : views) data.append(view.toJson());
  QJsonObject body;
  body.insert(QStringLiteral("data"), data);
  return body;
}
}  // namespace

QCoro::Task<core::HttpReply> ViewRemoteRepository::sendViews(QList<ViewModel> views) {
  // The coroutine frame holds its own reference, so the client outlives the await even if this
  // repository is destroyed.
  std::shared_ptr<core::HttpClient> client = client_;
  const QJsonObject body = viewsBody(views);
  co_return co_await client->post(QStringLiteral("/api/views"), QJsonValue(body));
}

}  // namespace quorvel
