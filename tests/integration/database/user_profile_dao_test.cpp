/*
 * Runs the profile accessor against a newly built database: the signed-in user's row, connections
 * with their pictures, and whole profiles. A test writes a companion, a partial row whose unset
 * fields stay absent, then reads it back through a watch, a lookup by id or a conversion to
 * ProfileModel. Tests that listen to a watch call drain before they look at the collected
 * emissions. The profile() helper supplies the filled model that the later tests store or vary.
 */
#include "data/database/image_row_conversions.h"
#include "data/database/profile_row_conversions.h"
#include "data/database/user_profile_dao.h"
#include "database_fixture.h"

namespace quorvel::testing {
namespace {

class UserProfileDaoTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    // GoogleTest makes a new fixture object per test, so db starts null and dao() may be used only
    // after this assignment.
    db = build();
  }

  UserProfileDao& dao() { return db->userProfileDao(); }

  std::shared_ptr<AppDatabase> db;
};

TEST_F(UserProfileDaoTest, CurrentUserRowIsEmptyThenFollowsEverySave) {
  Emissions<QList<UsersTableData>> seen;
  auto handle = dao().watchCurrentUserRow().listen(seen.onData());
  drain(*db);
  // ASSERT, not EXPECT, because last() on an empty list is undefined and the test must stop here.
  ASSERT_EQ(seen.values.size(), 1);
  EXPECT_TRUE(seen.values.last().isEmpty());

  wait(dao().saveCurrentUserRow(UsersTableCompanion{.id = "u1",
                                                    .firstName = "Ada",
                                                    .lastName = "Byron",
                                                    .fullName = "Ada Byron",
                                                    .permissions = QStringList{"view_invites"},
                                                    .roles = QStringList{}}));
  drain(*db);
  ASSERT_EQ(seen.values.last().size(), 1);
  EXPECT_EQ(seen.values.last().first().permissions, QStringList{"view_invites"});

  // A second save of the same user updates the row in place.
  wait(dao().saveCurrentUserRow(UsersTableCompanion{.id = "u1", .firstName = "Augusta"}));
  drain(*db);
  ASSERT_EQ(seen.values.last().size(), 1);
  const UsersTableData user = seen.values.last().first();
  EXPECT_EQ(user.firstName, QString("Augusta"));
  // The second companion set only id and firstName. The full name and permissions of the first
  // save must remain, since absent fields do not overwrite.
  EXPECT_EQ(user.fullName, QString("Ada Byron"));
  EXPECT_EQ(user.permissions, QStringList{"view_invites"});
}

TEST_F(UserProfileDaoTest, ConnectionsAndTheirPictures) {
  EXPECT_FALSE(wait(dao().getConnection("c1")).has_value());
  wait(dao().upsertConnection(
      ConnectionsTableCompanion{.id = "c1", .fullName = "Ada", .profilePictureId = std::optional<QString>()}));
  const ImageModel picture{.id = "i1", .fileId = "f", .blurHash = "b", .ratio = 1.0};
  // ImageOwner picks which owner column is filled: kind connection with "c1" sets connectionId and
  // leaves postId without a value, as checked below.
  wait(dao().insertImage(toImagesCompanion(picture, ImageOwner{ImageOwnerKind::connection, "c1"})));
  const auto connection = wait(dao().getConnection("c1"));
  ASSERT_TRUE(connection.has_value());
  EXPECT_EQ(connection->fullName, QString("Ada"));
  const auto image = wait(dao().findImage("i1"));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->connectionId, QString("c1"));
  EXPECT_FALSE(image->postId.has_value());
  EXPECT_FALSE(wait(dao().findImage("nope")).has_value());
}

// Fills most fields so that a lost column shows up when whole models are compared. The two flags
// differ, which exposes a swap, and the picture is given by id alone, without a picture object.
// blockedAt is a whole second in UTC, so dropping fractions on storage could not change it.
ProfileModel profile(const QString& id) {
  return ProfileModel{.id = id,
                      .fullName = "Ada Byron",
                      .firstName = "Ada",
                      .lastName = "Byron",
                      .invitorName = QString("Charles"),
                      .createdAt = QString("2024-01-02T03:04:05.000000Z"),
                      .bio = QString("Notes"),
                      .viewInvites = true,
                      .viewUserInfo = false,
                      .phoneNumber = QString("+6421000000"),
                      .profilePictureId = QString("pic-by-id"),
                      .locationAddress = QString("Main St"),
                      .locationCountry = QString("NZ"),
                      .locationId = 44,
                      .blockedAt = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC),
                      .blockedByName = QString("Mod")};
}

TEST_F(UserProfileDaoTest, ProfileSurvivesTheRowRoundTrip) {
  const ProfileModel model = profile("p1");
  wait(dao().upsertProfileRow(toProfilesCompanion(model)));
  Emissions<std::optional<ProfilesTableData>> seen;
  auto handle = dao().watchProfileRow("p1").listen(seen.onData());
  drain(*db);
  ASSERT_TRUE(seen.values.last().has_value());
  const ProfileModel back = profileModelFromRow(*seen.values.last());
  EXPECT_EQ(back, model);
  // The picture id is kept although no picture object came along.
  EXPECT_EQ(back.profilePictureId(), QString("pic-by-id"));
}

TEST_F(UserProfileDaoTest, LocationIdsBeyondThirtyTwoBitsSurviveTheRowRoundTrip) {
  // 2^40 + 7 is 1099511627783; cut to 32 bits it would come back as 7.
  const qint64 wide = (qint64(1) << 40) + 7;
  const ProfileModel model = profile("p1").with(&ProfileModel::locationId, std::optional<qint64>(wide));
  wait(dao().upsertProfileRow(toProfilesCompanion(model)));
  const auto stored = wait(dao().getSingle<ProfilesTableData>(core::db::SqlCondition::equals("id", "p1")));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->locationId, std::optional<qint64>(wide));
  const ProfileModel back = profileModelFromRow(*stored);
  // The model offers the id both directly and inside location(), and both must carry the wide
  // value.
  EXPECT_EQ(back.locationId(), std::optional<qint64>(wide));
  ASSERT_TRUE(back.location().has_value());
  EXPECT_EQ(back.location()->id(), wide);
}

TEST_F(UserProfileDaoTest, AStoredListHoldingANonTextElementFailsToRead) {
  wait(dao().saveCurrentUserRow(UsersTableCompanion{
      .id = "u1", .firstName = "Ada", .lastName = "Byron", .fullName = "Ada Byron", .permissions = QStringList{"a"}}));
  // Each text is valid JSON, so it is the shape that must be rejected: a number after a good
  // element, a null, a nested list, and an object in place of a list.
  for (const char* stored : {R"(["view_invites", 3])", R"([null])", R"([["nested"]])", R"({"a": "b"})"}) {
    // Raw SQL is needed because a companion takes a QStringList and could not express these
    // values. The update itself must succeed; the error is expected from the read that follows.
    wait(dao().customUpdate(QStringLiteral("UPDATE users SET permissions = ? WHERE id = 'u1'"),
                            {QString::fromUtf8(stored)}, {{QStringLiteral("users"), core::db::UpdateKind::Update}}));
    EXPECT_THROW(wait(dao().get<UsersTableData>()), core::db::DatabaseError) << stored;
  }
  // An empty string is still text, so this list is accepted and the empty element is kept.
  wait(dao().customUpdate(QStringLiteral("UPDATE users SET permissions = '[\"a\", \"\"]' WHERE id = 'u1'"), {},
                          {{QStringLiteral("users"), core::db::UpdateKind::Update}}));
  EXPECT_EQ(wait(dao().get<UsersTableData>()).first().permissions, QStringList({"a", ""}));
}

TEST_F(UserProfileDaoTest, PictureObjectsGiveTheirIdsAndMissingBlockedDateStaysAbsent) {
  const ImageModel picture{.id = "pic-obj", .fileId = "f", .blurHash = "b", .ratio = 1.0};
  ProfileModel model = profile("p1")
                           .with(&ProfileModel::profilePicture, picture)
                           .with(&ProfileModel::backgroundImage, picture.with(&ImageModel::id, QString("bg-obj")))
                           .with(&ProfileModel::blockedAt, std::nullopt);
  const ProfilesTableCompanion row = toProfilesCompanion(model);
  // The helper had set "pic-by-id", but the id of an attached picture object takes precedence over
  // it.
  EXPECT_EQ(row.profilePictureId.value(), QString("pic-obj"));
  EXPECT_EQ(row.backgroundImageId.value(), QString("bg-obj"));
  EXPECT_TRUE(row.blockedAt.isNull());
  EXPECT_FALSE(row.rowid.present());

  wait(dao().upsertProfileRow(row));
  const auto stored = wait(dao().getSingle<ProfilesTableData>(core::db::SqlCondition::equals("id", "p1")));
  ASSERT_TRUE(stored.has_value());
  const ProfileModel back = profileModelFromRow(*stored);
  EXPECT_FALSE(back.blockedAt().has_value());
  // The row stores only picture ids, so the objects do not come back while their ids do.
  EXPECT_FALSE(back.profilePicture().has_value());
  EXPECT_EQ(back.backgroundImageId(), QString("bg-obj"));
}

TEST_F(UserProfileDaoTest, TargetedProfileUpdatesTouchOnlyTheirColumns) {
  wait(dao().upsertProfileRow(toProfilesCompanion(profile("p1"))));
  wait(dao().upsertImageRow(toImagesCompanion(ImageModel{.id = "bg", .fileId = "f", .blurHash = "b", .ratio = 2.0},
                                              ImageOwner{ImageOwnerKind::profile, "p1"})));
  wait(dao().setProfileBackgroundImageId("p1", QString("bg")));
  wait(dao().setProfilePictureId("p1", std::nullopt));
  wait(dao().clearProfileLocation("p1"));
  // Updates of a profile that is not cached change nothing.
  wait(dao().clearProfileLocation("nope"));
  wait(dao().setProfilePictureId("nope", QString("x")));

  const auto row = *wait(dao().getSingle<ProfilesTableData>(core::db::SqlCondition::equals("id", "p1")));
  EXPECT_EQ(row.backgroundImageId, QString("bg"));
  EXPECT_FALSE(row.profilePictureId.has_value());
  // These are optionals, so each counts as true whenever it is set, even for an id of 0. All three
  // must have been cleared.
  EXPECT_FALSE(row.locationAddress || row.locationCountry || row.locationId);
  EXPECT_EQ(row.bio, QString("Notes"));
  // Still one row: the updates aimed at "nope" did not insert a profile.
  EXPECT_EQ(wait(dao().get<ProfilesTableData>()).size(), 1);
  EXPECT_EQ(wait(dao().findImage("bg"))->profileId, QString("p1"));
}

}  // namespace
}  // namespace quorvel::testing
