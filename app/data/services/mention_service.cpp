/*
 * Looks up the people matching a typed mention: the query is trimmed of its marker, sent through
 * the comment repository, and the answer's objects become models.
 */
#include "data/services/mention_service.h"

#include "data/api/response_body.h"

namespace quorvel {

const core::Provider<std::shared_ptr<MentionService>> mentionServiceProvider(
    QStringLiteral("mentionServiceProvider"),
    [](const core::Ref& ref) { return std::make_shared<MentionService>(ref.watch(commentRemoteRepositoryProvider)); });

QString MentionService::queryText(const QString& query) {
  // "@ann" is sent as "ann", and "ann" is sent unchanged.
  return query.contains(QLatin1Char('@')) ? query.mid(1) : query;
}

QCoro::Task<QList<MentionModel>> MentionService::searchMentions(QString query) {
  // The local copy keeps the repository alive while the request is pending.
  std::shared_ptr<CommentRemoteRepository> remote = remote_;
  auto request = remote->findMentions(queryText(query));
  const QJsonObject body = co_await std::move(request);
  co_return readEach<MentionModel>(dataObjects(body, "GET /api/mentions"),
                                   [](const QJsonObject& o) { return MentionModel::fromJson(o); });
}

}  // namespace quorvel
