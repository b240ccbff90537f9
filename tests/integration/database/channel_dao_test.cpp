/*
 * Runs the channel DAO against a database that the fixture builds for each test, and checks what
 * ends up in the tables. Writes go in as whole models, as row companions or as lists of ids under
 * a feed key, and are read back through row, image and feed lookups or through watch streams.
 * Channels, images and feed rows refer to each other by foreign keys, so many tests turn on the
 * order of writes and on what a failed write leaves behind. Tests that look at a stream call
 * drain() after a write before they read the collected emissions.
 */
#include "data/database/channel_dao.h"
#include "data/database/channel_row_conversions.h"
#include "data/database/image_row_conversions.h"
#include "database_fixture.h"

namespace quorvel::testing {
namespace {

using core::db::SqlCondition;

class ChannelDaoTest : public DatabaseFixture {
 protected:
  // The base SetUp goes first, so that whatever the base class prepares is in place when build()
  // opens the database.
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
  }

  ChannelDao& dao() { return db->channelDao(); }

  // The file id is derived from the id, so image("a1") carries "f-a1" and two images never compare
  // equal by accident. The creation time is fixed and in UTC, which lets a stored image be
  // compared with a freshly made one. No owner is set, so a test that reads an image back has to
  // clear its channel id before comparing.
  static ImageModel image(const QString& id) {
    return ImageModel{.id = id, .fileId = "f-" + id, .blurHash = "LEHV6n", .ratio = 1.5,
                      .createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)};
  }

  // A channel with every column set to something other than its default.
  static ChannelModel fullChannel(const QString& id) {
    // Values that differ from the defaults make a column lost in either conversion visible when
    // the models are compared. The two image ids stay null because they refer to image rows: a
    // test that sets one must see to it that the image gets stored as well.
    return ChannelModel{.id = id,
                        .name = "Prayer circle",
                        .description = "We pray",
                        .visibilityString = "hidden",
                        .privacyString = "private",
                        .posterTypeString = "admins",
                        .commenterTypeString = "admins",
                        .memberCount = 12,
                        .unseenPostCount = 3,
                        .canEdit = true,
                        .canJoin = true,
                        .canPost = true,
                        .canComment = true,
                        .canLeave = true,
                        .canInvite = true,
                        .hasPendingRequest = true,
                        .isDefault = true,
                        .isSubscribed = true,
                        .statusString = "invited",
                        .locationAddress = "Main St",
                        .locationCountry = "NZ",
                        .locationId = 44,
                        .avatarImageId = std::nullopt,
                        .coverImageId = std::nullopt};
  }

  // Dereferences the lookup without checking it, so call this only for a channel that is known to
  // be stored. Tests that expect a missing channel ask findChannel() themselves.
  ChannelsTableData row(const QString& id) { return *wait(dao().findChannel(id)); }

  std::shared_ptr<AppDatabase> db;
};

TEST_F(ChannelDaoTest, ModelSurvivesTheRowRoundTripWithoutItsImages) {
  ChannelModel channel = fullChannel("ch1");
  wait(dao().cacheChannel(channel));
  const ChannelModel back = channelModelFromRow(row("ch1"));
  // Whole models are compared rather than single fields, so a new field that the row conversions
  // forget is caught here once fullChannel() sets it.
  EXPECT_EQ(back, channel);

  // Image objects are not columns: a cached channel reads back with ids only.
  wait(dao().cacheChannel(channel.with(&ChannelModel::avatarImage, image("a1"))
                              .with(&ChannelModel::avatarImageId, QString("a1"))));
  const ChannelModel withAvatar = channelModelFromRow(row("ch1"));
  EXPECT_EQ(withAvatar.avatarImageId(), QString("a1"));
  EXPECT_FALSE(withAvatar.avatarImage().has_value());
  EXPECT_FALSE(withAvatar.coverImage().has_value());
}

// The images are stored first and without an owner, since the channel row refers to them by id.
// The model carries ids but no image objects, and caching it must write those ids as they are
// instead of treating the missing objects as a reason to clear the columns.
TEST_F(ChannelDaoTest, CachingWithoutImagesKeepsTheImageIdsTheModelCarries) {
  wait(dao().insertChannelImage(toImagesCompanion(image("a0"))));
  wait(dao().insertChannelImage(toImagesCompanion(image("c0"))));
  ChannelModel channel = fullChannel("ch1");
  channel = channel.with(&ChannelModel::avatarImageId, QString("a0")).with(&ChannelModel::coverImageId, QString("c0"));
  wait(dao().cacheChannel(channel));
  EXPECT_EQ(row("ch1").avatarImageId, QString("a0"));
  EXPECT_EQ(row("ch1").coverImageId, QString("c0"));
}

TEST_F(ChannelDaoTest, CachingWithAnAvatarWritesTheImageOwnedByTheChannelBeforeNamingIt) {
  wait(dao().insertChannelImage(toImagesCompanion(image("c0"))));
  // The two images take different paths: a1 comes as an object that cacheChannel() has to store
  // itself, while c0 is only an id whose row was inserted above. Both ids have to end up in the
  // channel row.
  ChannelModel channel = fullChannel("ch1")
                             .with(&ChannelModel::avatarImage, image("a1"))
                             .with(&ChannelModel::avatarImageId, QString("a1"))
                             .with(&ChannelModel::coverImageId, QString("c0"));
  wait(dao().cacheChannel(channel));
  EXPECT_EQ(row("ch1").avatarImageId, QString("a1"));
  EXPECT_EQ(row("ch1").coverImageId, QString("c0"));
  const auto avatar = wait(dao().findImage("a1"));
  ASSERT_TRUE(avatar.has_value());
  // image("a1") names no owner, so the channel id found here was filled in while the channel was
  // cached.
  EXPECT_EQ(avatar->channelId, QString("ch1"));
  // The stored image differs from the input just in the owner it was given. With that cleared, the
  // remaining fields have to match, the creation time included.
  EXPECT_EQ(imageModelFromRow(*avatar).with(&ImageModel::channelId, std::nullopt), image("a1"));
}

TEST_F(ChannelDaoTest, UpsertWithImagesOnAChannelThatIsNotYetStored) {
  // The image rows reference the channel and the channel references them:
  // the order of the steps is what makes this write succeed on a fresh table.
  ChannelsTableCompanion channel{.id = "ch9", .name = "New", .avatarImageId = QString("a9"),
                                 .coverImageId = QString("c9")};
  wait(dao().upsertChannelWithImages(channel, toImagesCompanion(image("a9"), ImageOwner{ImageOwnerKind::channel, "ch9"}),
                                     toImagesCompanion(image("c9"), ImageOwner{ImageOwnerKind::channel, "ch9"})));
  // Both ids are checked after the whole write, so storing the channel with empty image columns
  // first is fine as long as they are filled in by the end.
  EXPECT_EQ(row("ch9").avatarImageId, QString("a9"));
  EXPECT_EQ(row("ch9").coverImageId, QString("c9"));
}

TEST_F(ChannelDaoTest, FailedUpsertWithImagesLeavesNothingBehind) {
  // An image owned by a post that does not exist breaks the foreign key.
  const auto badAvatar = toImagesCompanion(image("a1"), ImageOwner{ImageOwnerKind::post, "missing-post"});
  // The channel itself is a valid row and the failure comes from the image alone. Finding no ch1
  // afterwards shows that the steps are undone together, whichever of them had already run.
  EXPECT_ANY_THROW(wait(dao().upsertChannelWithImages(ChannelsTableCompanion{.id = "ch1", .name = "x"}, badAvatar,
                                                      std::nullopt)));
  EXPECT_FALSE(wait(dao().findChannel("ch1")).has_value());
  EXPECT_FALSE(wait(dao().findImage("a1")).has_value());
}

TEST_F(ChannelDaoTest, WatchChannelEmitsNoneUntilCachedThenEveryChange) {
  Emissions<std::optional<ChannelsTableData>> seen;
  auto handle = dao().watchChannel("ch1").listen(seen.onData());
  drain(*db);
  // The stream starts with the current state: for an unknown channel that is one empty optional,
  // not silence.
  ASSERT_EQ(seen.values.size(), 1);
  EXPECT_FALSE(seen.values.last().has_value());

  wait(dao().cacheChannel(fullChannel("ch1")));
  drain(*db);
  // From here on the last value is checked instead of the number of emissions, so additional
  // emissions between two steps do no harm.
  ASSERT_TRUE(seen.values.last().has_value());
  EXPECT_EQ(seen.values.last()->unseenPostCount, 3);

  // fullChannel() starts with 3 unseen posts and 12 members. The reset takes the first to 0 and
  // must leave the second alone.
  wait(dao().resetChannelUnseenCount("ch1"));
  drain(*db);
  EXPECT_EQ(seen.values.last()->unseenPostCount, 0);
  EXPECT_EQ(seen.values.last()->memberCount, 12);

  // Deleting the row does not end the stream; the watcher gets an empty optional again.
  wait(dao().deleteChannelsWhere("ch1"));
  drain(*db);
  EXPECT_FALSE(seen.values.last().has_value());
}

TEST_F(ChannelDaoTest, ImageIdSettersWriteOnlyTheirColumn) {
  wait(dao().cacheChannel(fullChannel("ch1")));
  wait(dao().insertChannelImage(toImagesCompanion(image("a1"), ImageOwner{ImageOwnerKind::channel, "ch1"})));
  wait(dao().setChannelAvatarImageId("ch1", QString("a1")));
  EXPECT_EQ(row("ch1").avatarImageId, QString("a1"));
  EXPECT_FALSE(row("ch1").coverImageId.has_value());
  // The same image serves as avatar and cover, so the pair of columns goes from (a1, none) to (a1,
  // a1) and then to (none, a1). A setter that touched its neighbour would break one of the checks
  // below.
  wait(dao().setChannelCoverImageId("ch1", QString("a1")));
  wait(dao().setChannelAvatarImageId("ch1", std::nullopt));
  EXPECT_FALSE(row("ch1").avatarImageId.has_value());
  EXPECT_EQ(row("ch1").coverImageId, QString("a1"));
  EXPECT_EQ(row("ch1").name, QString("Prayer circle"));
  // A missing channel changes nothing and is no error.
  wait(dao().setChannelAvatarImageId("nope", QString("a1")));
  wait(dao().resetChannelUnseenCount("nope"));
  EXPECT_FALSE(wait(dao().findChannel("nope")).has_value());
}

// Capital letters come before small ones in byte order: B is 0x42, Z is 0x5A and a is 0x61, which
// gives Beta, Zed, alpha. Sorting without regard to case would give alpha, Beta, Zed, which is
// also the order of insertion.
TEST_F(ChannelDaoTest, ChannelListsAreSortedByNameInByteOrder) {
  for (const auto& [id, name] : QList<std::pair<QString, QString>>{{"1", "alpha"}, {"2", "Beta"}, {"3", "Zed"}}) {
    wait(dao().upsertChannelRow(ChannelsTableCompanion{.id = id, .name = name}));
  }
  Emissions<QList<ChannelsTableData>> seen;
  auto handle = dao().watchChannelsOfFeed("myChannels").listen(seen.onData());
  drain(*db);
  ASSERT_EQ(seen.values.size(), 1);
  // The three channels are already stored, yet the list is empty: a channel shows up in a feed
  // only after replaceChannelFeed() names it there.
  EXPECT_TRUE(seen.values.last().isEmpty());

  wait(dao().replaceChannelFeed("myChannels", {"1", "2", "3"}));
  drain(*db);
  QStringList names;
  for (const auto& channel : seen.values.last()) names.append(channel.name);
  EXPECT_EQ(names, (QStringList{"Beta", "Zed", "alpha"}));

  // A change of a listed channel re-runs the list.
  wait(dao().upsertChannelRow(ChannelsTableCompanion{.id = "1", .name = "Aardvark"}));
  drain(*db);
  // Only the channel row was written, not the feed. Its new name starts with A (0x41), ahead of
  // Beta (0x42), so it moves from the last place to the first.
  EXPECT_EQ(seen.values.last().first().name, QString("Aardvark"));
}

TEST_F(ChannelDaoTest, ListsAreReplacedPerKeyAndLeavingRemovesTheChannelFromAll) {
  // Each name equals its id, so sorting by name gives the ids in a predictable order for the
  // comparisons below.
  for (const QString id : {"1", "2", "3"}) wait(dao().upsertChannelRow(ChannelsTableCompanion{.id = id, .name = id}));
  wait(dao().replaceChannelFeed("myChannels", {"1", "2"}));
  wait(dao().replaceChannelFeed("managed", {"2", "3"}));
  // Queries the database on each call, so the same key can be checked again after every step.
  auto ids = [this](const QString& key) {
    QStringList out;
    for (const auto& channel : wait(dao().channelsOfFeed(key))) out.append(channel.id);
    return out;
  };
  EXPECT_EQ(ids("myChannels"), (QStringList{"1", "2"}));
  EXPECT_EQ(ids("managed"), (QStringList{"2", "3"}));

  // Listing the same channel twice keeps one row for it.
  wait(dao().replaceChannelFeed("myChannels", {"3", "3"}));
  EXPECT_EQ(ids("myChannels"), (QStringList{"3"}));
  EXPECT_EQ(ids("managed"), (QStringList{"2", "3"}));

  wait(dao().deleteChannelFeedIndexes("3"));
  // myChannels held nothing but channel 3 and is now empty, while managed goes from {2, 3} to {2}:
  // the deletion takes a channel id and works across feed keys.
  EXPECT_TRUE(ids("myChannels").isEmpty());
  EXPECT_EQ(ids("managed"), (QStringList{"2"}));

  // An empty list is a valid replacement and clears the key.
  wait(dao().replaceChannelFeed("managed", {}));
  EXPECT_TRUE(ids("managed").isEmpty());
  // The channel rows stay cached.
  EXPECT_TRUE(wait(dao().findChannel("2")).has_value());
}

TEST_F(ChannelDaoTest, DeletingAChannelRemovesItsListRowsMembersAndImages) {
  wait(dao().cacheChannel(fullChannel("ch1").with(&ChannelModel::avatarImage, image("a1"))));
  wait(dao().replaceChannelFeed("myChannels", {"ch1"}));
  // The member lists have no writes of their own here: plain statements fill them.
  wait(dao().customUpdate("INSERT INTO members (id, channel_id) VALUES (?, ?)", {"m1", "ch1"},
                          {{"members", core::db::UpdateKind::Insert}}));
  wait(dao().customUpdate("INSERT INTO member_suggestions (id, channel_id) VALUES (?, ?)", {"s1", "ch1"},
                          {{"member_suggestions", core::db::UpdateKind::Insert}}));
  // Makes sure that the member row really exists; otherwise finding the table empty after the
  // deletion would prove nothing.
  ASSERT_EQ(wait(dao().get<MembersTableData>()).size(), 1);
  Emissions<QList<ChannelsTableData>> seen;
  auto handle = dao().watchChannelsOfFeed("myChannels").listen(seen.onData());
  drain(*db);
  ASSERT_EQ(seen.values.last().size(), 1);

  // One call has to take the feed entry, the image, the member and the suggestion along with the
  // channel. The feed watcher must also notice, although the call names only a channel.
  wait(dao().deleteChannelsWhere("ch1"));
  drain(*db);
  EXPECT_TRUE(seen.values.last().isEmpty());
  EXPECT_FALSE(wait(dao().findImage("a1")).has_value());
  EXPECT_TRUE(wait(dao().get<MembersTableData>()).isEmpty());
  EXPECT_TRUE(wait(dao().get<MemberSuggestionsTableData>()).isEmpty());
}

TEST_F(ChannelDaoTest, AFailedListReplacementKeepsThePreviousList) {
  wait(dao().upsertChannelRow(ChannelsTableCompanion{.id = "1", .name = "one"}));
  wait(dao().replaceChannelFeed("suggested", {"1"}));
  // "ghost" names no channel row: the reference fails and the delete is undone.
  EXPECT_ANY_THROW(wait(dao().replaceChannelFeed("suggested", {"ghost"})));
  const auto rows = wait(dao().channelsOfFeed("suggested"));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first().id, QString("1"));
}

}  // namespace
}  // namespace quorvel::testing
