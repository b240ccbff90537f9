/*
 * Runs the channel repository on the DAO of a real database and follows channels from a saved list
 * to the models that its streams deliver, with their images attached. It also checks the count of
 * joined channels, both as a plain function and as a provider fed by two cached lists. Channels
 * have to be saved before an index names them, because index entries refer to stored channels.
 * Results arrive asynchronously, so the tests poll with a limit of five seconds instead of reading
 * at once.
 */
#include <QTest>

#include "data/database/channel_dao.h"
#include "data/database/channel_local_repository.h"
#include "data/database/drift_database_provider.h"
#include "database_fixture.h"

namespace quorvel::testing {
namespace {

ImageModel image(const QString& id) {
  return ImageModel{.id = id, .fileId = "f-" + id, .blurHash = "LEHV6n", .ratio = 1.25};
}

ChannelModel channel(const QString& id, const QString& name, const QString& status = "member") {
  // The default status is "member", so a channel made without one counts as joined in the tests
  // further down.
  return ChannelModel{.id = id, .name = name, .statusString = status};
}

class ChannelLocalRepositoryTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
    // Builds an aliasing shared_ptr: it points at the DAO inside the database but shares ownership
    // of the database itself. The database therefore stays alive as long as the repository holds
    // the pointer, and the DAO is not deleted on its own.
    repository = std::make_unique<ChannelLocalRepository>(std::shared_ptr<ChannelDao>(db, &db->channelDao()));
  }

  std::shared_ptr<AppDatabase> db;
  std::unique_ptr<ChannelLocalRepository> repository;
};

TEST_F(ChannelLocalRepositoryTest, ListsComeWithTheirImagesByName) {
  const QList<ChannelModel> channels{
      channel("c1", "beta").with(&ChannelModel::avatarImage, image("a1")).with(&ChannelModel::avatarImageId, QString("a1")),
      channel("c2", "Alpha").with(&ChannelModel::coverImage, image("k2")).with(&ChannelModel::coverImageId, QString("k2")),
      channel("c3", "gamma")};
  Emissions<QList<ChannelModel>> seen;
  auto handle = repository->watchChannelsByIndex(ChannelIndexKey::myChannels).listen(seen.onData(), seen.onError());
  // The list is already being watched while these two writes run, and shorter lists may arrive
  // first. That is why the wait below asks for three entries and not just for an emission.
  wait(repository->saveChannels(channels));
  wait(repository->replaceChannelIndex(ChannelIndexKey::myChannels, channels));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.values.isEmpty() && seen.values.last().size() == 3; }, 5000));
  ASSERT_TRUE(seen.errors.isEmpty()) << seen.errors.join("; ").toStdString();

  const QList<ChannelModel> listed = seen.values.last();
  // The channels were saved as beta, Alpha, gamma and come back as c2, c1, c3: the list follows
  // the name, not the order in which it was passed.
  EXPECT_EQ(listed.at(0).id(), QString("c2"));
  EXPECT_EQ(listed.at(1).id(), QString("c1"));
  ASSERT_TRUE(listed.at(0).coverImage().has_value());
  EXPECT_EQ(listed.at(0).coverImage()->with(&ImageModel::channelId, std::nullopt), image("k2"));
  // The image was passed without an owner; saving the channel filled in c2.
  EXPECT_EQ(listed.at(0).coverImage()->channelId(), QString("c2"));
  EXPECT_FALSE(listed.at(0).avatarImage().has_value());
  ASSERT_TRUE(listed.at(1).avatarImage().has_value());
  EXPECT_EQ(listed.at(1).avatarImage()->id(), QString("a1"));
  EXPECT_FALSE(listed.at(2).avatarImage() || listed.at(2).coverImage());
  // The other lists are untouched.
  EXPECT_TRUE(wait(db->channelDao().channelsOfFeed("managed")).isEmpty());
}

TEST_F(ChannelLocalRepositoryTest, WithImagesResolvesOneChannel) {
  wait(repository->saveChannels({channel("c1", "one").with(&ChannelModel::avatarImage, image("a1"))}));
  // The model passed in is built anew and carries just the ids, so the image has to be looked up
  // in the database. The id "gone" has no row, which leaves the cover empty and raises no error.
  const ChannelModel resolved = wait(repository->withImages(channel("c1", "one")
                                                                .with(&ChannelModel::avatarImageId, QString("a1"))
                                                                .with(&ChannelModel::coverImageId, QString("gone"))));
  ASSERT_TRUE(resolved.avatarImage().has_value());
  EXPECT_EQ(resolved.avatarImage()->fileId(), QString("f-a1"));
  EXPECT_FALSE(resolved.coverImage().has_value());
}

TEST_F(ChannelLocalRepositoryTest, AFailedSaveWritesNoChannelOfTheList) {
  // c1 is valid and stands first, while c2 refers to an image that is not stored. If each channel
  // were saved on its own, c1 would remain after the failure.
  const QList<ChannelModel> channels{
      channel("c1", "one"),
      channel("c2", "two").with(&ChannelModel::coverImageId, QString("no-such-image"))};
  EXPECT_ANY_THROW(wait(repository->saveChannels(channels)));
  EXPECT_FALSE(wait(db->channelDao().findChannel("c1")).has_value());
}

TEST(JoinedChannelCount, CountsDistinctMemberChannelsOfBothLists) {
  // The two lists hold five distinct ids, of which c1, c3 and c5 are counted.
  const QList<ChannelModel> mine{channel("c1", "a"), channel("c2", "b", "invited"), channel("c3", "c", "Member")};
  const QList<ChannelModel> managed{channel("c1", "a"), channel("c4", "d", "requested"), channel("c5", "e")};
  // c1 counts once; c3's unknown status counts as member; invited and requested do not count.
  EXPECT_EQ(joinedChannelCount(mine, managed), 3);
  EXPECT_EQ(joinedChannelCount({}, {}), 0);
}

TEST_F(ChannelLocalRepositoryTest, JoinedCountFollowsBothCachedLists) {
  // The override makes the provider read the same database that the repository writes to.
  core::ProviderContainer providers(
      {}, {channelDaoProvider.overrideWithValue(std::shared_ptr<ChannelDao>(db, &db->channelDao()))});
  // Every count the provider settles on, in order.
  QList<int> counts;
  auto sub = providers.listen(joinedChannelCountProvider, [&](const auto*, const core::AsyncValue<int>& value) {
    // Loading states and repeats of the last count are skipped, so `counts` holds real changes
    // only and can be compared as a whole at the end.
    if (value.hasValue() && !value.isLoading() && (counts.isEmpty() || counts.last() != *value.valueOrNull())) {
      counts.append(*value.valueOrNull());
    }
  });
  // The first count must be in before anything is written. Otherwise the leading 0 might be
  // missed, and counts.last() below needs an entry to read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !counts.isEmpty(); }, 5000));
  EXPECT_EQ(counts, QList<int>{0});

  const QList<ChannelModel> channels{channel("c1", "a"), channel("c2", "b"), channel("c3", "c", "invited")};
  wait(repository->saveChannels(channels));
  wait(repository->replaceChannelIndex(ChannelIndexKey::myChannels, channels));
  // Of the three channels a and b are members and c is only invited, hence 2.
  ASSERT_TRUE(QTest::qWaitFor([&] { return counts.last() == 2; }, 5000)) << counts.last();
  // The same channels in the managed list count once: the count stays 2 until
  // c1 goes (what the count does between the two shows in `counts`).
  wait(repository->replaceChannelIndex(ChannelIndexKey::managed, {channels.at(1), channels.at(2)}));
  // With c1 gone, c2 is in both lists and c3 is still only invited. The count is 1, where adding
  // up the two lists would give 2.
  wait(db->channelDao().deleteChannelsWhere("c1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return counts.last() == 1; }, 5000)) << counts.last();
  EXPECT_EQ(counts, (QList<int>{0, 2, 1}));
}

}  // namespace
}  // namespace quorvel::testing
