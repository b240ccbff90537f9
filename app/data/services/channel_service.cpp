/*
 * Connects the channel requests to the local cache: data is fetched through the remote repository,
 * written through the local ones, and reaches watchers from there. Writes follow the request they
 * depend on, so a request that throws leaves the cache untouched. The coroutines copy the shared
 * pointers they need before their first suspension and do not use the service itself afterwards,
 * which lets the service be rebuilt while work is in flight. The set of deleted ids is shared
 * between successive services, so list refreshes can drop channels deleted while they were
 * running.
 */
#include "data/services/channel_service.h"

#include "core/async/unawaited.h"
#include "data/api/response_body.h"
#include "data/database/channel_dao.h"
#include "data/database/channel_local_repository.h"
#include "data/database/drift_database_provider.h"
#include "data/services/post_local_repository.h"
#include "data/services/post_service.h"
#include "data/database/support_dao.h"

namespace quorvel {

namespace {
// Outlives the service, which is rebuilt with its repositories; a channel
// deleted on the server never comes back under its id.
const core::Provider<std::shared_ptr<QSet<QString>>> deletedChannelIdsProvider(
    QStringLiteral("deletedChannelIdsProvider"),
    [](const core::Ref&) { return std::make_shared<QSet<QString>>(); },
    {.keepAlive = true});

// Takes the list by value, so the caller's list keeps its entries and can be filtered again later
// against a set that has grown. The order of the remaining channels is unchanged.
QList<ChannelModel> withoutDeleted(QList<ChannelModel> channels, const QSet<QString>& deleted) {
  channels.removeIf([&deleted](const ChannelModel& channel) { return deleted.contains(channel.id()); });
  return channels;
}
}  // namespace

const core::Provider<std::shared_ptr<ChannelService>> channelServiceProvider(
    QStringLiteral("channelServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<ChannelService>(
          ref.watch(channelRemoteRepositoryProvider), ref.watch(channelLocalRepositoryProvider),
          ref.watch(postLocalRepositoryProvider), ref.watch(supportDaoProvider), ref.watch(deletedChannelIdsProvider));
    });

// Both the writer, fetchChannelPostsPage, and the reader, channelPostsProvider, build their key
// here; a change of the prefix would no longer find rows stored under the old one.
QString channelFeedKey(const QString& channelId) { return QStringLiteral("channel_") + channelId; }

// QCoro tasks start running when called, so each refresh takes its copies of the repositories
// before this function returns, and the caller may then release the service. The three are
// independent: one failing does not stop the others.
void refreshChannelLists(const std::shared_ptr<ChannelService>& service) {
  core::unawaited(service->refreshSuggestedChannels(), QStringLiteral("Channels: suggested refresh failed: "));
  core::unawaited(service->refreshMyChannels(), QStringLiteral("Channels: my channels refresh failed: "));
  core::unawaited(service->refreshManagedChannels(), QStringLiteral("Channels: managed refresh failed: "));
}

ChannelService::ChannelService(std::shared_ptr<ChannelRemoteRepository> remote,
                               std::shared_ptr<ChannelLocalRepository> local,
                               std::shared_ptr<PostLocalRepository> posts, std::shared_ptr<SupportDao> support,
                               std::shared_ptr<QSet<QString>> deleted)
    : remote_(std::move(remote)),
      local_(std::move(local)),
      posts_(std::move(posts)),
      support_(std::move(support)),
      deleted_(std::move(deleted)) {}

// The key selects both the request and the index that is replaced. A throwing request or save
// leaves the function before the index is touched, so the previous list stays. The channels are
// saved first so that the new index rows refer to channels already in the cache.
QCoro::Task<void> ChannelService::refreshChannelList(ChannelIndexKey key) {
  std::shared_ptr<ChannelRemoteRepository> remote = remote_;
  std::shared_ptr<ChannelLocalRepository> local = local_;
  std::shared_ptr<QSet<QString>> deleted = deleted_;
  QList<ChannelModel> channels;
  switch (key) {
    case ChannelIndexKey::managed:
      channels = co_await remote->getManagedChannels();
      break;
    case ChannelIndexKey::myChannels:
      channels = co_await remote->getMyChannels();
      break;
    case ChannelIndexKey::suggested:
      channels = co_await remote->getSuggestedChannels();
      break;
  }
  // Filtering happens after the request, because a channel may have been deleted while the answer
  // was on its way.
  auto save = local->saveChannels(withoutDeleted(channels, *deleted));
  co_await std::move(save);
  // Filtered a second time because a deletion can also finish while the save is suspended. With a,
  // b and c fetched and b deleted during the save, all three were passed to the save, but only a
  // and c go into the index.
  auto replace = local->replaceChannelIndex(key, withoutDeleted(channels, *deleted));
  co_await std::move(replace);
}

QCoro::Task<void> ChannelService::refreshManagedChannels() { return refreshChannelList(ChannelIndexKey::managed); }
QCoro::Task<void> ChannelService::refreshMyChannels() { return refreshChannelList(ChannelIndexKey::myChannels); }
QCoro::Task<void> ChannelService::refreshSuggestedChannels() { return refreshChannelList(ChannelIndexKey::suggested); }

core::Stream<QList<ChannelModel>> ChannelService::watchManagedChannels() const {
  return local_->watchChannelsByIndex(ChannelIndexKey::managed);
}
core::Stream<QList<ChannelModel>> ChannelService::watchMyChannels() const {
  return local_->watchChannelsByIndex(ChannelIndexKey::myChannels);
}
core::Stream<QList<ChannelModel>> ChannelService::watchSuggestedChannels() const {
  return local_->watchChannelsByIndex(ChannelIndexKey::suggested);
}

// The result is the cached copy, not the reply, because the images are joined in when reading
// back. The id is passed as a copy to the request since it is needed again for the lookup.
QCoro::Task<std::optional<ChannelModel>> ChannelService::fetchChannel(QString channelId) {
  std::shared_ptr<ChannelRemoteRepository> remote = remote_;
  std::shared_ptr<ChannelLocalRepository> local = local_;
  auto request = remote->getChannel(channelId);
  const ChannelModel channel = co_await std::move(request);
  auto save = local->saveChannel(channel);
  co_await std::move(save);
  auto find = local->findChannel(channelId);
  co_return co_await std::move(find);
}

// The cursor is used twice: it asks the server for the page and tells the cache whether this is
// the first one. An empty cursor restarts the stored list, so pages have to be fetched from the
// start and in order for the list to be complete.
QCoro::Task<Cursor<PostModel>> ChannelService::fetchChannelPostsPage(QString channelId, QString cursor) {
  std::shared_ptr<ChannelRemoteRepository> remote = remote_;
  std::shared_ptr<PostLocalRepository> posts = posts_;
  auto request = remote->getChannelPostsPage(channelId, cursor);
  const QJsonObject body = co_await std::move(request);
  PostsPage page = readPostsPage(body, "GET /api/groups/{id}/posts/paginate");
  auto store = posts->cachePostsPage(page.posts, cursor, channelFeedKey(channelId));
  co_await std::move(store);
  // The items come straight from the reply, but only after the store has finished; if caching
  // throws, the caller gets the error and no page.
  co_return Cursor<PostModel>{.nextPageKey = page.nextCursor, .items = page.posts};
}

QCoro::Task<Cursor<PostModel>> ChannelService::fetchUnreadPostsPage(QString channelId, QString cursor) {
  std::shared_ptr<ChannelRemoteRepository> remote = remote_;
  std::shared_ptr<PostLocalRepository> posts = posts_;
  auto request = remote->fetchUnreadPosts(channelId, cursor);
  const QJsonObject body = co_await std::move(request);
  PostsPage page = readPostsPage(body, "GET /api/groups/{id}/posts/unread");
  // Without a feed key the unread page cannot alter the list that channelPostsProvider shows under
  // channelFeedKey.
  auto store = posts->cachePostsPage(page.posts, cursor, std::nullopt);
  co_await std::move(store);
  co_return Cursor<PostModel>{.nextPageKey = page.nextCursor, .items = page.posts};
}

QCoro::Task<void> ChannelService::markChannelSeen(QString channelId) {
  std::shared_ptr<ChannelLocalRepository> local = local_;
  auto reset = local->resetChannelUnseenCount(std::move(channelId));
  co_await std::move(reset);
}

// The flag is stored as the text "true" under a fixed key, so calling this again writes the same
// row.
QCoro::Task<void> ChannelService::setMissedDialogShown() {
  std::shared_ptr<SupportDao> support = support_;
  auto write = support->upsertConfig(
      ConfigTableCompanion{.key = QStringLiteral("missedDialogShown"), .value = QStringLiteral("true")});
  co_await std::move(write);
}

QCoro::Task<void> ChannelService::markDiscoverDialogShown() {
  std::shared_ptr<SupportDao> support = support_;
  auto write = support->upsertConfig(
      ConfigTableCompanion{.key = QStringLiteral("discoverDialogShown"), .value = QStringLiteral("true")});
  co_await std::move(write);
}

// What is cached and returned is the server's channel, whose id is known only from the reply. No
// list index is written here, so the managed list shows the new channel only after a refresh.
QCoro::Task<ChannelModel> ChannelService::createChannel(QString name, QString description) {
  std::shared_ptr<ChannelRemoteRepository> remote = remote_;
  std::shared_ptr<ChannelLocalRepository> local = local_;
  auto request = remote->createChannel(std::move(name), std::move(description));
  ChannelModel channel = co_await std::move(request);
  auto save = local->saveChannel(channel);
  co_await std::move(save);
  co_return channel;
}

QCoro::Task<ChannelModel> ChannelService::updateChannel(QString channelId, ChannelEdit edit) {
  std::shared_ptr<ChannelRemoteRepository> remote = remote_;
  std::shared_ptr<ChannelLocalRepository> local = local_;
  // The id can be moved away because the save takes its id from the returned channel.
  auto request = remote->updateChannel(std::move(channelId), std::move(edit));
  ChannelModel channel = co_await std::move(request);
  auto save = local->saveChannel(channel);
  co_await std::move(save);
  co_return channel;
}

// The server goes first: if the request throws, the id is not marked as deleted and the cached
// channel stays.
QCoro::Task<void> ChannelService::deleteChannel(QString channelId) {
  std::shared_ptr<ChannelRemoteRepository> remote = remote_;
  std::shared_ptr<ChannelLocalRepository> local = local_;
  std::shared_ptr<QSet<QString>> deleted = deleted_;
  auto request = remote->deleteChannel(channelId);
  co_await std::move(request);
  // Marked before the local removal is started, so that a list refresh resuming while the removal
  // is suspended already filters this id out.
  deleted->insert(channelId);
  auto remove = local->deleteChannel(channelId);
  co_await std::move(remove);
}

// The flag picks the endpoint and the matching cache write together, so an avatar cannot be stored
// as a cover. The image is saved only once the upload has returned it, and the id is copied into
// the upload because the save needs it again.
QCoro::Task<ImageModel> ChannelService::uploadImage(QString channelId, QString filePath,
                                                    core::HttpClient::Progress progress, bool cover) {
  std::shared_ptr<ChannelRemoteRepository> remote = remote_;
  std::shared_ptr<ChannelLocalRepository> local = local_;
  auto upload = cover ? remote->uploadCoverImage(channelId, std::move(filePath), std::move(progress))
                      : remote->uploadAvatarImage(channelId, std::move(filePath), std::move(progress));
  ImageModel image = co_await std::move(upload);
  auto save = cover ? local->saveCoverImage(channelId, image) : local->saveAvatarImage(channelId, image);
  co_await std::move(save);
  co_return image;
}

QCoro::Task<ImageModel> ChannelService::uploadCoverImage(QString channelId, QString filePath,
                                                         core::HttpClient::Progress progress) {
  return uploadImage(std::move(channelId), std::move(filePath), std::move(progress), true);
}

QCoro::Task<ImageModel> ChannelService::uploadAvatarImage(QString channelId, QString filePath,
                                                          core::HttpClient::Progress progress) {
  return uploadImage(std::move(channelId), std::move(filePath), std::move(progress), false);
}

}  // namespace quorvel
