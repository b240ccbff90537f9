#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/channel_model.h"
#include "data/services/analytics_service.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

// The channels a member can post in, as the compose flow offers them, and
// the question whether the member may post at all.
class CommunityService {
 public:
  CommunityService(std::shared_ptr<core::HttpClient> client, std::shared_ptr<AnalyticsService> analytics)
      : client_(std::move(client)), analytics_(std::move(analytics)) {}

  // GET /api/communities/search?q=; logs SHARE_SEARCH with the count.
  QCoro::Task<QList<ChannelModel>> searchCommunities(QString query);
  // GET /api/communities/recent.
  QCoro::Task<QList<ChannelModel>> recentCommunities();
  // GET /api/communities/joined.
  QCoro::Task<QList<ChannelModel>> joinedCommunities();
  // GET /api/posts/create: the boolean `result`; any other shape fails.
  QCoro::Task<bool> canCreatePost();

 private:
  QCoro::Task<QList<ChannelModel>> channelList(QString path, QList<core::HttpClient::QueryItem> query);
  std::shared_ptr<core::HttpClient> client_;
  std::shared_ptr<AnalyticsService> analytics_;
};

extern const core::Provider<std::shared_ptr<CommunityService>> communityServiceProvider;

}  // namespace quorvel
