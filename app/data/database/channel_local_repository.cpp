/*
 * Converts between channel models and the rows that ChannelDao stores. Saving turns models into
 * rows inside the DAO; reading turns rows into models that at first carry only image ids, and
 * withImages then fills in the images. The watched streams pass each emission through modelsOf or
 * modelOf, which do the same conversion asynchronously. Coroutines and stream callbacks hold their
 * own shared pointer to the DAO where they may outlive the repository.
 */
#include "data/database/channel_local_repository.h"

#include "core/reactive/combine_latest.h"
#include "data/database/channel_dao.h"
#include "data/database/channel_row_conversions.h"
#include "data/database/drift_database_provider.h"
#include "data/database/image_row_conversions.h"

namespace quorvel {

ChannelLocalRepository::ChannelLocalRepository(std::shared_ptr<ChannelDao> dao) : dao_(std::move(dao)) {}

QCoro::Task<void> ChannelLocalRepository::saveChannels(QList<ChannelModel> channels) {
  auto task = dao_->transaction([channels = std::move(channels)](core::db::WriteContext& context) {
    // Calls the static cacheChannel with this context; the member of the same name would start a
    // transaction per channel.
    for (const ChannelModel& channel : channels) ChannelDao::cacheChannel(context, channel);
  });
  co_await std::move(task);
}

QCoro::Task<void> ChannelLocalRepository::replaceChannelIndex(ChannelIndexKey key, QList<ChannelModel> channels) {
  // Only the ids go into the list, so the other fields of the models are not saved here.
  QStringList ids;
  ids.reserve(channels.size());
  for (const ChannelModel& channel : channels) ids.append(channel.id());
  auto task = dao_->replaceChannelFeed(core::enumValueName(key), std::move(ids));
  co_await std::move(task);
}

namespace {
// Arguments by value: the conversion outlives the emission that started it.
QCoro::Task<QList<ChannelModel>> modelsOf(std::shared_ptr<ChannelDao> dao, QList<ChannelsTableData> rows) {
  QList<ChannelModel> channels;
  channels.reserve(rows.size());
  for (const ChannelsTableData& row : rows) channels.append(channelModelFromRow(row));
  // withImages needs a repository, so a local one is made over the same DAO. It lives in this
  // coroutine's frame until the awaited task is done.
  ChannelLocalRepository repository(std::move(dao));
  auto task = repository.withImages(std::move(channels));
  co_return co_await std::move(task);
}
}  // namespace

core::Stream<QList<ChannelModel>> ChannelLocalRepository::watchChannelsByIndex(ChannelIndexKey key) const {
  // The callback captures the DAO and not this, so the stream keeps working after the repository
  // is gone.
  return dao_->watchChannelsOfFeed(core::enumValueName(key))
      .asyncMap([dao = dao_](const QList<ChannelsTableData>& rows) { return modelsOf(dao, rows); });
}

QCoro::Task<QList<ChannelModel>> ChannelLocalRepository::withImages(QList<ChannelModel> channels) {
  // Each channel adds at most two ids, so 3 channels give up to 6. Channels may share an image,
  // hence the removal of duplicates before the read.
  QStringList ids;
  for (const ChannelModel& channel : channels) {
    if (channel.avatarImageId()) ids.append(*channel.avatarImageId());
    if (channel.coverImageId()) ids.append(*channel.coverImageId());
  }
  ids.removeDuplicates();
  auto task = dao_->findImages(ids);
  const QHash<QString, ImagesTableData> images = co_await std::move(task);
  // Gives no image both for a missing id and for an id that the read did not find, so one uncached
  // image does not fail the whole list.
  auto imageOf = [&images](const std::optional<QString>& id) -> std::optional<ImageModel> {
    if (!id) return std::nullopt;
    const auto it = images.constFind(*id);
    if (it == images.cend()) return std::nullopt;
    return imageModelFromRow(*it);
  };
  QList<ChannelModel> resolved;
  resolved.reserve(channels.size());
  for (const ChannelModel& channel : channels) {
    // Only the image fields are replaced; the image ids stay in the model even when no image was
    // found for them.
    resolved.append(channel.with(&ChannelModel::avatarImage, imageOf(channel.avatarImageId()))
                        .with(&ChannelModel::coverImage, imageOf(channel.coverImageId())));
  }
  co_return resolved;
}

QCoro::Task<ChannelModel> ChannelLocalRepository::withImages(ChannelModel channel) {
  auto task = withImages(QList<ChannelModel>{std::move(channel)});
  const QList<ChannelModel> resolved = co_await std::move(task);
  // The list overload returns one model per input, so a list of one has a first element.
  co_return resolved.first();
}

QCoro::Task<void> ChannelLocalRepository::saveChannel(ChannelModel channel) {
  // The local copy keeps the DAO alive while the coroutine is suspended, even if the repository is
  // destroyed meanwhile. The other methods that copy dao_ do it for the same reason.
  std::shared_ptr<ChannelDao> dao = dao_;
  auto task = dao->cacheChannel(std::move(channel));
  co_await std::move(task);
}

namespace {
QCoro::Task<std::optional<ChannelModel>> modelOf(std::shared_ptr<ChannelDao> dao,
                                                 std::optional<ChannelsTableData> row) {
  // A channel that is not cached ends here, before any image is read.
  if (!row) co_return std::nullopt;
  ChannelLocalRepository repository(std::move(dao));
  auto task = repository.withImages(channelModelFromRow(*row));
  co_return co_await std::move(task);
}
}  // namespace

QCoro::Task<std::optional<ChannelModel>> ChannelLocalRepository::findChannel(QString channelId) {
  std::shared_ptr<ChannelDao> dao = dao_;
  auto find = dao->findChannel(std::move(channelId));
  // The row is read first because it holds the image ids; modelOf then reads the images in a
  // second step.
  std::optional<ChannelsTableData> row = co_await std::move(find);
  auto task = modelOf(dao, std::move(row));
  co_return co_await std::move(task);
}

core::Stream<std::optional<ChannelModel>> ChannelLocalRepository::watchChannel(const QString& channelId) const {
  return dao_->watchChannel(channelId).asyncMap(
      [dao = dao_](const std::optional<ChannelsTableData>& row) { return modelOf(dao, row); });
}

namespace {
// The image stored as owned by the channel, then named as its cover or avatar.
QCoro::Task<void> saveChannelImage(std::shared_ptr<ChannelDao> dao, QString channelId, ImageModel image, bool cover) {
  // The image is stored before the channel names it. The link changes the channels table, which is
  // what makes watchers emit, and by then the image can be found. These are two separate writes:
  // if the second fails, the image row stays and the channel keeps its former image id.
  auto insert = dao->insertChannelImage(toImagesCompanion(image, ImageOwner{ImageOwnerKind::channel, channelId}));
  co_await std::move(insert);
  auto link = cover ? dao->setChannelCoverImageId(channelId, image.id())
                    : dao->setChannelAvatarImageId(channelId, image.id());
  co_await std::move(link);
}
}  // namespace

QCoro::Task<void> ChannelLocalRepository::saveCoverImage(QString channelId, ImageModel image) {
  // Not a coroutine itself: it hands the values and a copy of the DAO pointer to saveChannelImage,
  // so the returned task does not depend on this object.
  return saveChannelImage(dao_, std::move(channelId), std::move(image), true);
}

QCoro::Task<void> ChannelLocalRepository::saveAvatarImage(QString channelId, ImageModel image) {
  return saveChannelImage(dao_, std::move(channelId), std::move(image), false);
}

QCoro::Task<void> ChannelLocalRepository::resetChannelUnseenCount(QString channelId) {
  std::shared_ptr<ChannelDao> dao = dao_;
  auto reset = dao->resetChannelUnseenCount(std::move(channelId));
  co_await std::move(reset);
}

QCoro::Task<void> ChannelLocalRepository::deleteChannel(QString channelId) {
  std::shared_ptr<ChannelDao> dao = dao_;
  // The id is copied, not moved, because the second delete needs it too. Once the row is gone, the
  // join in the list query already leaves the channel out, whether or not its index rows still
  // exist.
  auto row = dao->deleteChannelsWhere(channelId);
  co_await std::move(row);
  auto indexes = dao->deleteChannelFeedIndexes(channelId);
  co_await std::move(indexes);
}

const core::Provider<std::shared_ptr<ChannelLocalRepository>> channelLocalRepositoryProvider(
    QStringLiteral("channelLocalRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<ChannelLocalRepository>(ref.watch(channelDaoProvider)); });

int joinedChannelCount(const QList<ChannelModel>& myChannels, const QList<ChannelModel>& managed) {
  // A set of ids counts a channel in both lists once: members a, b in one and b, c in the other
  // give 3. If the two copies differ in status, one of them being member is enough.
  QSet<QString> joined;
  for (const QList<ChannelModel>* list : {&myChannels, &managed}) {
    for (const ChannelModel& channel : *list) {
      if (channel.status() == ChannelStatus::member) joined.insert(channel.id());
    }
  }
  return int(joined.size());
}

const core::StreamProvider<int> joinedChannelCountProvider(
    QStringLiteral("joinedChannelCountProvider"), [](const core::Ref& ref) {
      const auto repository = ref.watch(channelLocalRepositoryProvider);
      // joinedChannelCount serves as the combining function, so a change in either list counts
      // again over the latest state of both.
      return core::combineLatest(repository->watchChannelsByIndex(ChannelIndexKey::myChannels),
                                 repository->watchChannelsByIndex(ChannelIndexKey::managed), &joinedChannelCount);
    });

}  // namespace quorvel
