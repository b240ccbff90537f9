#pragma once

#include <optional>

#include "core/reactive/stream.h"
#include "data/database/database_accessor.h"
#include "data/database/tables/app_tables.h"

namespace quorvel {

struct ChannelModel;

// The statements of channels, channel lists and channel images.
//
// The operations that other writes compose into their own transaction (the
// post cache stores a post's channel with the post) also exist as static
// functions over a WriteContext; the member of the same name runs one of them
// as a transaction of its own.
class ChannelDao : public DatabaseAccessor {
 public:
  explicit ChannelDao(AppDatabase& database);

  const ChannelsTable& channels() const;
  const ChannelFeedIndexesTable& channelFeedIndexes() const;
  const ImagesTable& images() const;

  // The channel with this id, again after every change; none while it is not cached.
  core::Stream<std::optional<ChannelsTableData>> watchChannel(const QString& channelId) const;
  // The channels listed under a feed key, by name (SQLite's text order).
  core::Stream<QList<ChannelsTableData>> watchChannelsOfFeed(const QString& feedKey) const;
  // The same rows, read once.
  QCoro::Task<QList<ChannelsTableData>> channelsOfFeed(QString feedKey);

  // Writes the channel, then each given image, and names an image in the
  // channel only once its row exists; all or nothing.
  QCoro::Task<void> upsertChannelWithImages(ChannelsTableCompanion channel,
                                            std::optional<ImagesTableCompanion> avatar,
                                            std::optional<ImagesTableCompanion> cover);
  static void upsertChannelWithImages(core::db::WriteContext& context, const ChannelsTableCompanion& channel,
                                      const std::optional<ImagesTableCompanion>& avatar,
                                      const std::optional<ImagesTableCompanion>& cover);
  // Stores a channel met in a post, a page or a list, with its avatar and
  // cover images owned by the channel.
  QCoro::Task<void> cacheChannel(ChannelModel channel);
  static void cacheChannel(core::db::WriteContext& context, const ChannelModel& channel);

  QCoro::Task<void> upsertChannelRow(ChannelsTableCompanion channel);
  QCoro::Task<void> insertChannelImage(ImagesTableCompanion image);
  QCoro::Task<void> setChannelAvatarImageId(QString channelId, std::optional<QString> imageId);
  QCoro::Task<void> setChannelCoverImageId(QString channelId, std::optional<QString> imageId);
  QCoro::Task<std::optional<ChannelsTableData>> findChannel(QString channelId);
  QCoro::Task<std::optional<ImagesTableData>> findImage(QString imageId);
  // The cached images among these ids, by id, in one read.
  QCoro::Task<QHash<QString, ImagesTableData>> findImages(QStringList imageIds);
  // The rows of a feed key replaced by one row per id, in list order.
  QCoro::Task<void> replaceChannelFeed(QString feedKey, QStringList channelIds);
  QCoro::Task<void> deleteChannelsWhere(QString channelId);
  QCoro::Task<void> deleteChannelFeedIndexes(QString channelId);
  QCoro::Task<void> resetChannelUnseenCount(QString channelId);
};

}  // namespace quorvel
