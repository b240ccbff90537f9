/*
 * Exposes channels and their posts to code that watches providers: two stream families and a fetch
 * family, each keyed by channel id, and three fixed list providers. The stream providers follow
 * the local cache. channelFetchProvider goes through ChannelService, which saves the server's
 * channel in that cache before answering, so a fetch also feeds the channelProvider entry of the
 * same id.
 */
#include "data/services/channel_providers.h"

#include "data/database/channel_local_repository.h"
#include "data/database/drift_database_provider.h"
#include "data/database/post_dao.h"
#include "data/services/channel_service.h"

namespace quorvel {

const core::ProviderFamily<QString, core::StreamProvider<std::optional<ChannelModel>>> channelProvider(
    QStringLiteral("channelProvider"), [](const QString& name, const QString& channelId) {
      return std::make_unique<core::StreamProvider<std::optional<ChannelModel>>>(
          name, [channelId](const core::Ref& ref) {
            return ref.watch(channelLocalRepositoryProvider)->watchChannel(channelId);
          });
    });

// The lambda captures nothing and takes its arguments by value: a coroutine keeps its parameters
// in its frame across suspensions, but not the captures of its lambda.
const core::ProviderFamily<QString, core::FutureProvider<std::optional<ChannelModel>>> channelFetchProvider =
    core::futureProviderFamily<QString, std::optional<ChannelModel>>(
        QStringLiteral("channelFetchProvider"),
        [](core::Ref ref, QString channelId) -> QCoro::Task<std::optional<ChannelModel>> {
          std::shared_ptr<ChannelService> service = ref.watch(channelServiceProvider);
          auto task = service->fetchChannel(channelId);
          co_return co_await std::move(task);
        });

const core::ProviderFamily<QString, core::StreamProvider<QList<PostModel>>> channelPostsProvider(
    QStringLiteral("channelPostsProvider"), [](const QString& name, const QString& channelId) {
      return std::make_unique<core::StreamProvider<QList<PostModel>>>(name, [channelId](const core::Ref& ref) {
        // The key has to match the one fetchChannelPostsPage stores under; for id "42" both use
        // "channel_42".
        return ref.watch(postDaoProvider)->watchFeedPostModels(channelFeedKey(channelId));
      });
    });


namespace {
// The key is captured by value because the lambda runs after this call has returned.
core::StreamProvider<QList<ChannelModel>> listProvider(const char* name, ChannelIndexKey key) {
  return core::StreamProvider<QList<ChannelModel>>(QLatin1String(name), [key](const core::Ref& ref) {
    return ref.watch(channelLocalRepositoryProvider)->watchChannelsByIndex(key);
  });
}
}  // namespace

const core::StreamProvider<QList<ChannelModel>> managedChannelsProvider =
    listProvider("managedChannelsProvider", ChannelIndexKey::managed);
const core::StreamProvider<QList<ChannelModel>> myChannelsProvider =
    listProvider("myChannelsProvider", ChannelIndexKey::myChannels);
const core::StreamProvider<QList<ChannelModel>> suggestedChannelsProvider =
    listProvider("suggestedChannelsProvider", ChannelIndexKey::suggested);

}  // namespace quorvel
