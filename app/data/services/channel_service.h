#pragma once

#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "data/models/channel_model.h"
#include "data/models/cursor.h"
#include "data/models/post_model.h"
#include "data/services/channel_remote_repository.h"

#include <QCoroTask>
#include <QSet>

#include <memory>
#include <optional>

namespace quorvel {

class ChannelLocalRepository;
class PostLocalRepository;
class SupportDao;

// Channels and the member's channel lists from the core API into the cache,
// and a channel's pages of posts. Errors of requests, readers and writes
// reach the caller unchanged.
class ChannelService {
 public:
  ChannelService(std::shared_ptr<ChannelRemoteRepository> remote, std::shared_ptr<ChannelLocalRepository> local,
                 std::shared_ptr<PostLocalRepository> posts, std::shared_ptr<SupportDao> support,
                 std::shared_ptr<QSet<QString>> deleted = std::make_shared<QSet<QString>>());

  // Fetch the list, cache its channels, then replace the key's index rows
  // (an empty answer empties the list). A failure leaves the list as it was.
  QCoro::Task<void> refreshManagedChannels();
  QCoro::Task<void> refreshMyChannels();
  QCoro::Task<void> refreshSuggestedChannels();
  QCoro::Task<void> refreshChannelList(ChannelIndexKey key);

  core::Stream<QList<ChannelModel>> watchManagedChannels() const;
  core::Stream<QList<ChannelModel>> watchMyChannels() const;
  core::Stream<QList<ChannelModel>> watchSuggestedChannels() const;

  // The channel from the server, cached, then read back from the cache with
  // its images.
  QCoro::Task<std::optional<ChannelModel>> fetchChannel(QString channelId);
  // One page of the channel's posts, cached under channelFeedKey(id) (the
  // empty cursor first clears that list, so posts deleted on the server
  // leave it).
  QCoro::Task<Cursor<PostModel>> fetchChannelPostsPage(QString channelId, QString cursor);
  // One page of the member's unread posts of the channel, cached without a
  // feed key (posts, owners, channels, media; no list row).
  QCoro::Task<Cursor<PostModel>> fetchUnreadPostsPage(QString channelId, QString cursor);
  // The channel's cached unseen count becomes 0.
  QCoro::Task<void> markChannelSeen(QString channelId);
  // The missed-posts explanation is not shown again (config missedDialogShown).
  QCoro::Task<void> setMissedDialogShown();
  // The Discover announcement is not shown again (config discoverDialogShown).
  QCoro::Task<void> markDiscoverDialogShown();

  // The request, then the server's channel cached and returned; a failed
  // request stores nothing.
  QCoro::Task<ChannelModel> createChannel(QString name, QString description);
  QCoro::Task<ChannelModel> updateChannel(QString channelId, ChannelEdit edit);
  // The request, then the channel and its list rows leave the cache.
  QCoro::Task<void> deleteChannel(QString channelId);
  // The upload, then the image cached as the channel's cover (avatar).
  QCoro::Task<ImageModel> uploadCoverImage(QString channelId, QString filePath,
                                           core::HttpClient::Progress progress = {});
  QCoro::Task<ImageModel> uploadAvatarImage(QString channelId, QString filePath,
                                            core::HttpClient::Progress progress = {});

 private:
  QCoro::Task<ImageModel> uploadImage(QString channelId, QString filePath, core::HttpClient::Progress progress,
                                      bool cover);

  std::shared_ptr<ChannelRemoteRepository> remote_;
  std::shared_ptr<ChannelLocalRepository> local_;
  std::shared_ptr<PostLocalRepository> posts_;
  std::shared_ptr<SupportDao> support_;
  // Channels deleted in this run: a list fetched before a deletion and stored
  // after it does not bring them back.
  std::shared_ptr<QSet<QString>> deleted_;
};

extern const core::Provider<std::shared_ptr<ChannelService>> channelServiceProvider;

// The feed key of a channel's posts: "channel_" and the channel id.
QString channelFeedKey(const QString& channelId);

// The three list refreshes started together, none awaited (after joining or
// leaving a channel); failures are logged.
void refreshChannelLists(const std::shared_ptr<ChannelService>& service);

}  // namespace quorvel
