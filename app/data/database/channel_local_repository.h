#pragma once

#include <memory>

#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "data/models/channel_model.h"

namespace quorvel {

class ChannelDao;

// The cached channels and the member's channel lists (managed, my channels,
// suggested), each list a set of channel_feed_indexes rows under its key.
class ChannelLocalRepository {
 public:
  explicit ChannelLocalRepository(std::shared_ptr<ChannelDao> dao);

  // Caches every channel with its images, in one transaction.
  QCoro::Task<void> saveChannels(QList<ChannelModel> channels);
  // The key's list becomes these channels, in this order (the channel rows
  // must be cached first).
  QCoro::Task<void> replaceChannelIndex(ChannelIndexKey key, QList<ChannelModel> channels);
  // The key's list as models with their images, by name.
  core::Stream<QList<ChannelModel>> watchChannelsByIndex(ChannelIndexKey key) const;
  // The channel with its avatar and cover images from the cache (none where
  // an id is none or its image is not cached).
  QCoro::Task<ChannelModel> withImages(ChannelModel channel);
  // The same for a list, in one read of the images, keeping the order.
  QCoro::Task<QList<ChannelModel>> withImages(QList<ChannelModel> channels);

  // Caches one channel with its images.
  QCoro::Task<void> saveChannel(ChannelModel channel);
  // The cached channel with its images, or none.
  QCoro::Task<std::optional<ChannelModel>> findChannel(QString channelId);
  // The same, again after every change of its row; none while not cached.
  core::Stream<std::optional<ChannelModel>> watchChannel(const QString& channelId) const;
  // Stores the image as owned by the channel, then makes it the channel's
  // cover (or avatar) image.
  QCoro::Task<void> saveCoverImage(QString channelId, ImageModel image);
  QCoro::Task<void> saveAvatarImage(QString channelId, ImageModel image);
  // The channel's unseen_post_count becomes 0.
  QCoro::Task<void> resetChannelUnseenCount(QString channelId);
  // Removes the channel's row, then its list rows.
  QCoro::Task<void> deleteChannel(QString channelId);

 private:
  std::shared_ptr<ChannelDao> dao_;
};

extern const core::Provider<std::shared_ptr<ChannelLocalRepository>> channelLocalRepositoryProvider;

// The number of distinct channels among both lists whose status is member
// (a status text that names no status counts as member).
int joinedChannelCount(const QList<ChannelModel>& myChannels, const QList<ChannelModel>& managed);

// The number of channels the member has joined, from the cached "myChannels"
// and "managed" lists; nothing until both lists have been read once.
extern const core::StreamProvider<int> joinedChannelCountProvider;

}  // namespace quorvel
