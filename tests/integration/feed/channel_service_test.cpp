// Channels and the member's lists from the local backend into the cache, and
// a channel's post pages listed under the channel's own feed key.

#include "feed_fixture.h"

#include "core/reactive/first.h"
#include "data/database/channel_local_repository.h"
#include "data/services/channel_providers.h"
#include "data/services/channel_service.h"

#include <QJsonObject>
#include <QTest>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;

class Channels : public FeedFixture {
 protected:
  std::shared_ptr<ChannelService> service() { return keep(channelServiceProvider); }

  // The latest list of a stream, once it has delivered one.
  QList<ChannelModel> latest(const core::Stream<QList<ChannelModel>>& stream) {
    std::optional<QList<ChannelModel>> value;
    auto subscription = stream.listen([&](const QList<ChannelModel>& list) { value = list; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return value.has_value(); }, 5000));
    return value.value_or(QList<ChannelModel>{});
  }
  static QStringList names(const QList<ChannelModel>& channels) {
    QStringList list;
    for (const ChannelModel& channel : channels) list.append(channel.name());
    return list;
  }
};

TEST_F(Channels, ListsAreRefreshedIntoTheCacheAndListedByName) {
  wait(service()->refreshMyChannels());
  wait(service()->refreshManagedChannels());
  wait(service()->refreshSuggestedChannels());
  EXPECT_EQ(server.requestLog().last().path, QStringLiteral("/api/groups/suggestions"));
  EXPECT_EQ(server.requestLog().matching("GET", QStringLiteral("/api/groups")).first().queryItem(QStringLiteral("role")),
            QStringLiteral("admin"));

  const QList<ChannelModel> mine = latest(service()->watchMyChannels());
  // Byte order: capitals before small letters.
  EXPECT_EQ(names(mine), (QStringList{QStringLiteral("Bangkok Fellowship"), QStringLiteral("Lagos Young Adults"),
                                      QStringLiteral("Morning Prayer Circle"), QStringLiteral("berlin house church")}));
  ASSERT_TRUE(mine.first().avatarImage().has_value()) << "channels come with their pictures";
  EXPECT_EQ(mine.first().avatarImage()->id(), mine.first().avatarImageId().value_or(QString()));
  EXPECT_EQ(latest(service()->watchManagedChannels()).size(), store->managedChannels().size());
  EXPECT_EQ(latest(service()->watchSuggestedChannels()).size(), store->suggestedChannels().size());

  // A failed refresh leaves the list as it was.
  server.script("GET", QStringLiteral("/api/my-channels"), ScriptedAnswer::status(500));
  EXPECT_THROW(wait(service()->refreshMyChannels()), core::RequestError);
  EXPECT_EQ(latest(service()->watchMyChannels()).size(), 4);
}

TEST_F(Channels, ChannelPagesListUnderTheChannelKeyAndDropPostsDeletedOnTheServer) {
  store->pageSize = 4;
  const QString channelId = store->myChannels().first().value(QStringLiteral("id")).toString();
  const QList<QJsonObject> onServer = store->postsOfChannel(channelId);
  ASSERT_GT(onServer.size(), 4);

  const Cursor<PostModel> first = wait(service()->fetchChannelPostsPage(channelId, QString()));
  EXPECT_FALSE(server.requestLog().last().query.hasQueryItem(QStringLiteral("cursor")));
  ASSERT_TRUE(first.nextPageKey().has_value());
  wait(service()->fetchChannelPostsPage(channelId, *first.nextPageKey()));
  EXPECT_EQ(feedIds(channelFeedKey(channelId)), idsOf(onServer.mid(0, 8)));

  // The channel's list follows the feed key: a post the server deleted goes
  // with the next first page, though its row stays cached for other lists.
  const QString gone = onServer.first().value(QStringLiteral("id")).toString();
  store->removePost(gone);
  wait(service()->fetchChannelPostsPage(channelId, QString()));
  std::optional<QList<PostModel>> shown;
  auto subscription = container->listen(channelPostsProvider(channelId), [&](auto, const auto& value) {
    if (value.valueOrNull()) shown = *value.valueOrNull();
  }, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.has_value() && !shown->isEmpty(); }, 5000));
  QStringList ids;
  for (const PostModel& post : *shown) ids.append(post.id());
  EXPECT_EQ(ids, idsOf(store->postsOfChannel(channelId).mid(0, 4)));
  EXPECT_FALSE(ids.contains(gone));
}

TEST_F(Channels, FetchChannelCachesItAndReadsItBackWithItsImages) {
  const QJsonObject json = store->channels().last();
  const QString channelId = json.value(QStringLiteral("id")).toString();
  const std::optional<ChannelModel> channel = wait(service()->fetchChannel(channelId));
  ASSERT_TRUE(channel.has_value());
  const ChannelModel sent = ChannelModel::fromJson(json);
  // The cached pictures also name the channel that owns them.
  EXPECT_EQ(channel->with(&ChannelModel::avatarImage, std::nullopt).with(&ChannelModel::coverImage, std::nullopt),
            sent.with(&ChannelModel::avatarImage, std::nullopt).with(&ChannelModel::coverImage, std::nullopt));
  ASSERT_TRUE(channel->coverImage().has_value());
  // Times come back from the cache as the same instants in local time.
  auto utc = [](const ImageModel& image) {
    return image.with(&ImageModel::channelId, std::nullopt)
        .with(&ImageModel::createdAt, image.createdAt() ? std::optional(image.createdAt()->toUTC()) : std::nullopt)
        .with(&ImageModel::updatedAt, image.updatedAt() ? std::optional(image.updatedAt()->toUTC()) : std::nullopt)
        .toString()
        .toStdString();
  };
  EXPECT_EQ(utc(*channel->coverImage()), utc(*sent.coverImage()));

  try {
    wait(service()->fetchChannel(QStringLiteral("gone/away")));
    ADD_FAILURE() << "an unknown channel did not fail";
  } catch (const core::RequestError& error) {
    EXPECT_EQ(error.status(), 404);
  }
  EXPECT_EQ(server.requestLog().last().path, QStringLiteral("/api/groups/gone%2Faway"));
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

// A list asked for before a deletion and answered after it, still holding
// the deleted channel (the dashboard's first refresh racing the channel page's
// delete), does not bring the channel back into the cache or the list.
TEST_F(Channels, AListAnsweredAfterADeletionDoesNotBringTheChannelBack) {
  wait(service()->refreshManagedChannels());
  const QList<ChannelModel> before = latest(service()->watchManagedChannels());
  ASSERT_GE(before.size(), 2);
  const QString id = before.first().id();
  auto cached = [&](const QString& channelId) {
    return wait(container->read(channelLocalRepositoryProvider)->findChannel(channelId)).has_value();
  };
  ASSERT_TRUE(cached(id));

  server.script("GET", QStringLiteral("/api/groups"), ScriptedAnswer::passThrough().after(std::chrono::milliseconds(400)));
  QCoro::Task<void> refresh = service()->refreshManagedChannels();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.pendingScripts() == 0; }, 5000)) << "the list is asked for first";
  server.script("DELETE", QStringLiteral("/api/groups/<id>"), ScriptedAnswer::json(200, QJsonObject{}));
  wait(service()->deleteChannel(id));
  EXPECT_FALSE(cached(id));

  wait(std::move(refresh));
  EXPECT_FALSE(cached(id)) << "the late list left it out";
  const QList<ChannelModel> after = latest(service()->watchManagedChannels());
  EXPECT_EQ(after.size(), before.size() - 1);
  for (const ChannelModel& channel : after) EXPECT_NE(channel.id(), id);
}

}  // namespace
}  // namespace quorvel::testing
