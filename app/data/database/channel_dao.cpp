/*
 * Reads and writes cached channels, their images and the feed lists that name them. Reads go
 * through the shared select or the id condition, either once or as a watched query. Writes that
 * take several steps run on a WriteContext, so they can join a caller's transaction or get one
 * from the member that wraps them. A channel row refers to its images by id, which is why the
 * order of channel, image and link matters throughout.
 */
#include "data/database/channel_dao.h"

#include "data/database/app_database.h"
#include "data/database/channel_row_conversions.h"
#include "data/database/image_row_conversions.h"

namespace quorvel {

using core::db::SqlCondition;
using core::db::TableStatements;
using core::db::WriteContext;

namespace {
// Names just the column id and no table, so findImage can use it on the images table as well.
SqlCondition channelIdIs(const QString& id) { return SqlCondition::equals(QStringLiteral("id"), id); }

QList<ChannelsTableData> selectChannelsOfFeed(core::db::SqliteConnection& connection, const QString& feedKey) {
  // The inner join drops index rows whose channel is not cached. Only the columns of channels are
  // selected, so that each row reads as a ChannelsTableData. The order comes from the name, not
  // from the order in which the index rows were written.
  static const QString sql = QStringLiteral(
      "SELECT \"channels\".* FROM \"channels\" INNER JOIN \"channel_feed_indexes\" "
      "ON \"channel_feed_indexes\".\"channel_id\" = \"channels\".\"id\" "
      "WHERE \"channel_feed_indexes\".\"feed_key\" = ? ORDER BY \"channels\".\"name\" ASC");
  return TableStatements::selectRows<ChannelsTableData>(connection, sql, {feedKey});
}

// The pointer to member picks the column, so avatar and cover share this code. The change sets
// that one field; passing no image id clears the link, and a channel id without a row updates
// nothing.
void setImageId(WriteContext& context, const QString& channelId, core::db::FieldValue<QString> ChannelsTableCompanion::*column,
                const std::optional<QString>& imageId) {
  ChannelsTableCompanion change;
  change.*column = imageId;
  TableStatements::update(context, change, channelIdIs(channelId));
}
}  // namespace

ChannelDao::ChannelDao(AppDatabase& database) : DatabaseAccessor(database) {}

const ChannelsTable& ChannelDao::channels() const { return attachedDatabase().channels(); }
const ChannelFeedIndexesTable& ChannelDao::channelFeedIndexes() const {
  return attachedDatabase().channelFeedIndexes();
}
const ImagesTable& ChannelDao::images() const { return attachedDatabase().images(); }

core::Stream<std::optional<ChannelsTableData>> ChannelDao::watchChannel(const QString& channelId) const {
  return watchSingle<ChannelsTableData>(channelIdIs(channelId));
}

core::Stream<QList<ChannelsTableData>> ChannelDao::watchChannelsOfFeed(const QString& feedKey) const {
  // Both tables are named because either can change the result: a renamed channel moves within the
  // list, and a new index row adds to it.
  return watchQuery<QList<ChannelsTableData>>(
      {QStringLiteral("channels"), QStringLiteral("channel_feed_indexes")},
      [feedKey](core::db::SqliteConnection& connection) { return selectChannelsOfFeed(connection, feedKey); });
}

QCoro::Task<QList<ChannelsTableData>> ChannelDao::channelsOfFeed(QString feedKey) {
  // The key is captured by value, so the read does not depend on this coroutine's parameter.
  auto task = engine().read(
      [feedKey](core::db::SqliteConnection& connection) { return selectChannelsOfFeed(connection, feedKey); });
  co_return co_await std::move(task);
}

void ChannelDao::upsertChannelWithImages(WriteContext& context, const ChannelsTableCompanion& channel,
                                         const std::optional<ImagesTableCompanion>& avatar,
                                         const std::optional<ImagesTableCompanion>& cover) {
  // For an image that is passed in, the channel is first written with a null image id, because the
  // image row may not exist yet. For an image that is not passed, the id already in the companion
  // is written as it stands.
  const core::db::FieldValue<QString> nullId{std::nullopt};
  TableStatements::insertOrUpdate(context, withChannelImageIds(channel, avatar ? nullId : channel.avatarImageId,
                                                               cover ? nullId : channel.coverImageId));
  const QString channelId = channel.id.value().value_or(QString());
  if (avatar) {
    // The image row must be there before setImageId names it. The cover below follows the same two
    // steps, independently of the avatar.
    TableStatements::insertOrUpdate(context, *avatar);
    setImageId(context, channelId, &ChannelsTableCompanion::avatarImageId, avatar->id.value());
  }
  if (cover) {
    TableStatements::insertOrUpdate(context, *cover);
    setImageId(context, channelId, &ChannelsTableCompanion::coverImageId, cover->id.value());
  }
}

QCoro::Task<void> ChannelDao::upsertChannelWithImages(ChannelsTableCompanion channel,
                                                      std::optional<ImagesTableCompanion> avatar,
                                                      std::optional<ImagesTableCompanion> cover) {
  // The three values are moved into the lambda, which then calls the static overload with the
  // transaction's context.
  auto task = transaction([channel = std::move(channel), avatar = std::move(avatar),
                           cover = std::move(cover)](WriteContext& context) {
    upsertChannelWithImages(context, channel, avatar, cover);
  });
  co_await std::move(task);
}

// Both images get the channel as owner. A model that carries an image id but no image leaves the
// optional empty, so the id from toChannelsCompanion is kept instead of being set to null first.
void ChannelDao::cacheChannel(WriteContext& context, const ChannelModel& channel) {
  const ImageOwner owner{ImageOwnerKind::channel, channel.id()};
  std::optional<ImagesTableCompanion> avatar;
  if (channel.avatarImage()) avatar = toImagesCompanion(*channel.avatarImage(), owner);
  std::optional<ImagesTableCompanion> cover;
  if (channel.coverImage()) cover = toImagesCompanion(*channel.coverImage(), owner);
  upsertChannelWithImages(context, toChannelsCompanion(channel), avatar, cover);
}

QCoro::Task<void> ChannelDao::cacheChannel(ChannelModel channel) {
  auto task = transaction([channel = std::move(channel)](WriteContext& context) { cacheChannel(context, channel); });
  co_await std::move(task);
}

// Writes the row as given, without the null-first step of upsertChannelWithImages, so an image id
// in it is stored at once.
QCoro::Task<void> ChannelDao::upsertChannelRow(ChannelsTableCompanion channel) {
  auto task = insertOrUpdate(std::move(channel));
  co_await std::move(task);
}

QCoro::Task<void> ChannelDao::insertChannelImage(ImagesTableCompanion image) {
  auto task = insertOrUpdate(std::move(image));
  co_await std::move(task);
}

// Passing no image id removes the channel's avatar link; the image row itself is not touched.
QCoro::Task<void> ChannelDao::setChannelAvatarImageId(QString channelId, std::optional<QString> imageId) {
  auto task = transaction([channelId = std::move(channelId), imageId = std::move(imageId)](WriteContext& context) {
    setImageId(context, channelId, &ChannelsTableCompanion::avatarImageId, imageId);
  });
  co_await std::move(task);
}

QCoro::Task<void> ChannelDao::setChannelCoverImageId(QString channelId, std::optional<QString> imageId) {
  auto task = transaction([channelId = std::move(channelId), imageId = std::move(imageId)](WriteContext& context) {
    setImageId(context, channelId, &ChannelsTableCompanion::coverImageId, imageId);
  });
  co_await std::move(task);
}

QCoro::Task<std::optional<ChannelsTableData>> ChannelDao::findChannel(QString channelId) {
  auto task = getSingle<ChannelsTableData>(channelIdIs(channelId));
  co_return co_await std::move(task);
}

QCoro::Task<std::optional<ImagesTableData>> ChannelDao::findImage(QString imageId) {
  auto task = getSingle<ImagesTableData>(channelIdIs(imageId));
  co_return co_await std::move(task);
}

QCoro::Task<QHash<QString, ImagesTableData>> ChannelDao::findImages(QStringList imageIds) {
  QHash<QString, ImagesTableData> byId;
  // With no ids there is nothing to look up, so the empty result returns without a read.
  if (imageIds.isEmpty()) co_return byId;
  auto task = get<ImagesTableData>(SqlCondition::in(QStringLiteral("id"), imageIds));
  // Ids without a cached row are absent from the hash, so callers must expect a lookup to miss.
  for (const ImagesTableData& row : co_await std::move(task)) byId.insert(row.id, row);
  co_return byId;
}

QCoro::Task<void> ChannelDao::replaceChannelFeed(QString feedKey, QStringList channelIds) {
  auto task =
      transaction([feedKey = std::move(feedKey), channelIds = std::move(channelIds)](WriteContext& context) {
        // Deleting first removes channels that have left the list: A, B replaced by B, C ends as
        // B, C. Both steps share one transaction, so a failed insert also undoes the delete. An
        // empty id list leaves the key without rows.
        TableStatements::deleteWhere(context, ChannelFeedIndexesTableData::tableSpec(),
                                     SqlCondition::equals(QStringLiteral("feed_key"), feedKey));
        QList<ChannelFeedIndexesTableCompanion> rows;
        rows.reserve(channelIds.size());
        for (const QString& id : channelIds) rows.append({.feedKey = feedKey, .channelId = id});
        TableStatements::insertOrUpdateAll(context, rows);
      });
  co_await std::move(task);
}

// Takes a single id and deletes from channels only; deleteChannelFeedIndexes is the separate step
// for the list rows.
QCoro::Task<void> ChannelDao::deleteChannelsWhere(QString channelId) {
  auto task = deleteWhere<ChannelsTableData>(channelIdIs(channelId));
  co_await std::move(task);
}

QCoro::Task<void> ChannelDao::deleteChannelFeedIndexes(QString channelId) {
  // The condition has no feed key, so the channel leaves every list at once.
  auto task = deleteWhere<ChannelFeedIndexesTableData>(SqlCondition::equals(QStringLiteral("channel_id"), channelId));
  co_await std::move(task);
}

QCoro::Task<void> ChannelDao::resetChannelUnseenCount(QString channelId) {
  // Only the counter is set in this change, and a channel that is not cached is not created by it.
  auto task = update(ChannelsTableCompanion{.unseenPostCount = qint64(0)}, channelIdIs(channelId));
  co_await std::move(task);
}

}  // namespace quorvel
