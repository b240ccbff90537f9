/*
 * Asks the API for lists of channels and whether the member may post. The list calls differ only
 * in path and query and share channelList, which sends the request and decodes each entry.
 * Searching also logs an event once its results are in. No result is kept here, so each call goes
 * to the client again.
 */
#include "data/services/community_service.h"

#include "core/async/unawaited.h"
#include "data/api/api_client.h"
#include "data/api/response_body.h"

#include <stdexcept>

namespace quorvel {

const core::Provider<std::shared_ptr<CommunityService>> communityServiceProvider(
    QStringLiteral("communityServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<CommunityService>(ref.watch(apiClientProvider), ref.watch(analyticsServiceProvider));
    });

// The path is taken by value because it is read again after the await, when a reference to a
// caller's temporary could be gone.
QCoro::Task<QList<ChannelModel>> CommunityService::channelList(QString path, QList<core::HttpClient::QueryItem> query) {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(path, std::move(query));
  const core::HttpReply reply = co_await std::move(request);
  // The label needs a named QByteArray, since constData() points into it and both checks below
  // read it. For the recent list it is "GET /api/communities/recent"; query items are not part of
  // it.
  const QByteArray where = ("GET " + path).toUtf8();
  co_return readEach<ChannelModel>(dataObjects(responseObject(reply, where.constData()), where.constData()),
                                   [](const QJsonObject& o) { return ChannelModel::fromJson(o); });
}

QCoro::Task<QList<ChannelModel>> CommunityService::searchCommunities(QString query) {
  std::shared_ptr<AnalyticsService> analytics = analytics_;
  auto request = channelList(QStringLiteral("/api/communities/search"), {{QStringLiteral("q"), query}});
  QList<ChannelModel> found = co_await std::move(request);
  // Reached only after a successful search, as a failure is thrown by the await above. The count
  // is sent as text, so three hits give "3", and no hits are logged as "0".
  core::unawaited(analytics->logEvent(QStringLiteral("SHARE_SEARCH"),
                                      QStringLiteral("searched for a channel from the \"Share\" button"),
                                      QJsonObject{{QStringLiteral("query"), query},
                                                  {QStringLiteral("results_count"), QString::number(found.size())}}),
                  QStringLiteral("Analytics: "));
  co_return found;
}

// Not a coroutine itself: it returns the task of channelList, whose by-value parameters own the
// path and the query.
QCoro::Task<QList<ChannelModel>> CommunityService::recentCommunities() {
  return channelList(QStringLiteral("/api/communities/recent"), {});
}

QCoro::Task<QList<ChannelModel>> CommunityService::joinedCommunities() {
  return channelList(QStringLiteral("/api/communities/joined"), {});
}

QCoro::Task<bool> CommunityService::canCreatePost() {
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/posts/create"));
  const core::HttpReply reply = co_await std::move(request);
  const QJsonValue result = responseObject(reply, "GET /api/posts/create").value(QStringLiteral("result"));
  // toBool() gives false for a missing or non-boolean value, which would look like a refusal, so
  // the type is checked first.
  if (!result.isBool()) throw std::runtime_error("GET /api/posts/create: the answer has no boolean `result`");
  co_return result.toBool();
}

}  // namespace quorvel
