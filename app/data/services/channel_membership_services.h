#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"
#include "data/models/channel_model.h"
#include "data/models/image_model.h"
#include "data/models/meta_page.h"
#include "data/models/post_model.h"

#include <QCoroTask>
#include <QDateTime>

#include <memory>
#include <optional>

namespace quorvel {

class AnalyticsService;
class ChannelLocalRepository;

// An invitation of the signed-in member to one channel.
struct ChannelInvitationModel {
  qint64 id = 0;
  QString fromId;
  QString toId;
  QString groupId;
  QString fromName;
  QString groupName;
  QString groupPrivacy;
  QDateTime createdAt;
  std::optional<ImageModel> fromProfilePicture;

  // `id` (a number) and `created_at` (ISO 8601) are required; the texts
  // default to empty, the picture to none. Another shape fails the read.
  static ChannelInvitationModel fromJson(const QJsonObject& json);
  // The keys of the reader, in its order; the picture as its JSON or null.
  QJsonObject toJson() const;
  // "ChannelInvitationModel(id: 7, fromId: ..., fromProfilePicture: null)".
  QString toString() const;
  bool operator==(const ChannelInvitationModel&) const = default;
};

// The invitation, joining, accepting or declining an invitation, and leaving.
class ChannelInvitationService {
 public:
  ChannelInvitationService(std::shared_ptr<core::HttpClient> client, std::shared_ptr<ChannelLocalRepository> local,
                           std::shared_ptr<AnalyticsService> analytics)
      : client_(std::move(client)), local_(std::move(local)), analytics_(std::move(analytics)) {}

  // GET /api/groups/{id}/invitationV1022: the `data` object of a non-empty
  // object body, else none.
  QCoro::Task<std::optional<ChannelInvitationModel>> fetchInvitation(QString channelId);
  // Logs CHANNEL_JOIN, then GET /api/groups/{id}/join.
  QCoro::Task<void> join(QString channelId);
  // Logs CHANNEL_ACCEPT_INVITE (CHANNEL_DECLINE_INVITE), then GET
  // /api/group-invitations/{id}/accept (/reject).
  QCoro::Task<void> accept(qint64 invitationId);
  QCoro::Task<void> decline(qint64 invitationId);
  // Logs CHANNEL_LEAVE, GET /api/groups/{id}/leave, then the channel leaves
  // the cache (its row, then its list rows); a failed request deletes nothing.
  QCoro::Task<void> leave(QString channelId);

 private:
  std::shared_ptr<core::HttpClient> client_;
  std::shared_ptr<ChannelLocalRepository> local_;
  std::shared_ptr<AnalyticsService> analytics_;
};

// Asking to join a private channel and taking the request back; the server's
// channel is cached before it is returned.
class ChannelJoinRequestService {
 public:
  ChannelJoinRequestService(std::shared_ptr<core::HttpClient> client, std::shared_ptr<ChannelLocalRepository> local,
                            std::shared_ptr<AnalyticsService> analytics)
      : client_(std::move(client)), local_(std::move(local)), analytics_(std::move(analytics)) {}

  // Logs CHANNEL_REQUEST_TO_JOIN, POST /api/groups/{id}/request.
  QCoro::Task<ChannelModel> requestToJoin(QString channelId);
  // Logs CHANNEL_CANCEL_JOIN, DELETE /api/groups/{id}/request.
  QCoro::Task<ChannelModel> cancelRequest(QString channelId);

 private:
  QCoro::Task<ChannelModel> send(QString channelId, bool cancel);

  std::shared_ptr<core::HttpClient> client_;
  std::shared_ptr<ChannelLocalRepository> local_;
  std::shared_ptr<AnalyticsService> analytics_;
};

// A channel's notifications on (POST) or off (DELETE /api/channels/{id}/subscribe):
// the server's channel, neither logged nor cached.
class ChannelSubscriptionService {
 public:
  explicit ChannelSubscriptionService(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}
  QCoro::Task<ChannelModel> subscribe(QString channelId);
  QCoro::Task<ChannelModel> unsubscribe(QString channelId);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

// Pictures of some members: GET /api/groups/{id}/member-list-pictures.
class ChannelMemberService {
 public:
  explicit ChannelMemberService(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}
  QCoro::Task<QList<ImageModel>> fetchMemberListPictures(QString channelId);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<ChannelInvitationService>> channelInvitationServiceProvider;
extern const core::Provider<std::shared_ptr<ChannelJoinRequestService>> channelJoinRequestServiceProvider;
extern const core::Provider<std::shared_ptr<ChannelSubscriptionService>> channelSubscriptionServiceProvider;
extern const core::Provider<std::shared_ptr<ChannelMemberService>> channelMemberServiceProvider;

// One result of the Discover search: a channel or a post.
struct SearchModel {
  std::optional<ChannelModel> channel;
  std::optional<PostModel> post;
  // `channel` and `post`, each an object or null/absent.
  static SearchModel fromJson(const QJsonObject& json);
  // `channel` and `post`, each the object's JSON or null.
  QJsonObject toJson() const;
  // "SearchModel(channel: ..., post: null)".
  QString toString() const;
  bool operator==(const SearchModel&) const = default;
};

// GET /api/search with `q` (as typed), `page` and `per_page` = 15.
class SearchService {
 public:
  static constexpr int kPageSize = 15;
  explicit SearchService(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}
  QCoro::Task<MetaPage<SearchModel>> search(int page, QString query);

 private:
  std::shared_ptr<core::HttpClient> client_;
};

extern const core::Provider<std::shared_ptr<SearchService>> searchServiceProvider;

}  // namespace quorvel
