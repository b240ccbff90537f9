// The shared JSON models and both pagination forms: the server's JSON read
// with its lenience rules, written back, and the failures of bad answers.

#include "data/models/comment_model.h"
#include "data/models/connection_model.h"
#include "data/models/cursor.h"
#include "data/models/cursor_meta.h"
#include "data/models/image_model.h"
#include "data/models/mention_model.h"
#include "data/models/meta.h"
#include "data/models/meta_page.h"
#include "data/models/profile_model.h"
#include "data/models/recovery_code_model.h"
#include "data/models/user_model.h"
#include "data/models/view_model.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// A literal that does not parse is recorded as a failure, but the test goes on with an empty
// object, so an "is required" error may follow from it.
QJsonObject parseShared(const char* json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
  return document.object();
}

// The message of the error a read throws, or "no error".
template <class Read>
std::string sharedReadError(Read read) {
  // The value read is dropped, as just the failure matters here. Exceptions other than
  // core::JsonError pass through and fail the test.
  try {
    read();
  } catch (const core::JsonError& error) {
    return error.what();
  }
  return "no error";
}

TEST(SharedModels, ImageReadsItsDefaultsAndNumbers) {
  const ImageModel bare = ImageModel::fromJson(parseShared(R"({"id": "i1"})"));
  // The expected value sets nothing but the id, so the defaults of the reader and those of the
  // struct must stay the same. Changing one without the other breaks this line.
  EXPECT_EQ(bare, (ImageModel{.id = QStringLiteral("i1")}));
  EXPECT_EQ(bare.ratio(), 1.0);
  EXPECT_EQ(bare.fileId(), QString());
  EXPECT_EQ(bare.createdAt(), std::nullopt);

  const ImageModel full = ImageModel::fromJson(parseShared(
      R"({"id": "i2", "file_id": "f", "blur_hash": "LKO2", "ratio": 2, "created_at": "2024-05-01T10:00:00Z",
          "post_id": "not read"})"));
  // The JSON holds the whole number 2, which has to be accepted for a fractional field.
  EXPECT_EQ(full.ratio(), 2.0);
  EXPECT_EQ(full.blurHash(), QStringLiteral("LKO2"));
  EXPECT_EQ(full.createdAt(), QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
  EXPECT_EQ(full.postId(), std::nullopt) << "owner ids are set by the code that stores the image";

  // Written with every key, read back equal (the owner ids are not read).
  const ImageModel owned = full.with(&ImageModel::postId, QStringLiteral("p1"));
  const QJsonObject written = owned.toJson();
  // All 13 keys must be there even though most owner ids are empty: an unset value is written as
  // null instead of being dropped.
  for (const char* key : {"id", "file_id", "blur_hash", "ratio", "created_at", "updated_at", "post_id", "channel_id",
                          "member_id", "member_suggestion_id", "profile_id", "connection_id", "message_user_id"}) {
    EXPECT_TRUE(written.contains(QLatin1String(key))) << key;
  }
  EXPECT_EQ(written.value(QStringLiteral("post_id")), QStringLiteral("p1"));
  // Compared with full and not with owned: post_id "p1" is in the written JSON, but the reader
  // skips it.
  EXPECT_EQ(ImageModel::fromJson(written), full);
}

TEST(SharedModels, BadAnswersFailWithThePlaceNamed) {
  struct Case {
    const char* name;
    std::function<void()> read;
    const char* expected;
  };
  // Each read is stored as a function, so it throws inside sharedReadError() and not while the
  // table is being built. The messages have the form model, key, reason. For a bad item in a list,
  // the model named is the item's own: a mention without an id inside a comment reports
  // MentionModel.id and not CommentModel.mentions.
  const Case cases[] = {
      {"image without id", [] { ImageModel::fromJson(parseShared(R"({"ratio": 1})")); }, "ImageModel.id: is required"},
      {"image with a text ratio", [] { ImageModel::fromJson(parseShared(R"({"id": "i", "ratio": "wide"})")); },
       "ImageModel.ratio: expected a number"},
      {"image with a date that is not one", [] { ImageModel::fromJson(parseShared(R"({"id": "i", "created_at": "soon"})")); },
       "ImageModel.created_at: expected an ISO 8601 date-time"},
      {"comment with a numeric id", [] { CommentModel::fromJson(parseShared(R"({"id": 7})")); },
       "CommentModel.id: expected a text"},
      {"comment whose owner is a text", [] { CommentModel::fromJson(parseShared(R"({"id": "c", "owner": "ada"})")); },
       "CommentModel.owner: expected an object"},
      {"comment whose mentions are an object", [] { CommentModel::fromJson(parseShared(R"({"id": "c", "mentions": {}})")); },
       "CommentModel.mentions: expected an array"},
      {"mention without id inside a comment",
       [] { CommentModel::fromJson(parseShared(R"({"id": "c", "mentions": [{"full_name": "Ada"}]})")); },
       "MentionModel.id: is required"},
      {"profile whose location is a list", [] { ProfileModel::fromJson(parseShared(R"({"id": "p", "location": []})")); },
       "ProfileModel.location: expected an object"},
      {"user without id", [] { UserModel::fromJson(parseShared(R"({"first_name": "Ada"})")); }, "UserModel.id: is required"},
      {"user with a numeric id", [] { UserModel::fromJson(parseShared(R"({"id": 12})")); }, "UserModel.id: expected a text"},
      {"meta without current_page", [] { Meta::fromJson(parseShared(R"({"last_page": 1, "per_page": 15, "total": 0})")); },
       "Meta.current_page: is required"},
      {"meta with a text total",
       [] { Meta::fromJson(parseShared(R"({"current_page": 1, "last_page": 1, "per_page": 15, "total": "many"})")); },
       "Meta.total: expected a number"},
  };
  for (const Case& c : cases) {
    // The case name is streamed because the loop runs every case through this one line.
    EXPECT_EQ(sharedReadError(c.read), c.expected) << c.name;
  }
}

TEST(SharedModels, ConnectionIgnoresAPictureThatIsNotAnObject) {
  // More lenient than a comment's owner, where a text in place of an object throws: here the
  // picture just reads as none and the rest of the connection survives.
  const ConnectionModel text = ConnectionModel::fromJson(parseShared(R"({"id": "u1", "profile_picture": "pic.png"})"));
  EXPECT_EQ(text.profilePicture(), std::nullopt);
  EXPECT_EQ(text.profilePictureId(), std::nullopt);
  EXPECT_EQ(text.fullName(), QString());

  const ConnectionModel with = ConnectionModel::fromJson(
      parseShared(R"({"id": "u1", "full_name": "Ada", "profile_picture": {"id": "img", "ratio": 1.5}})"));
  // The id has no key of its own in this input; it comes from the nested picture object.
  EXPECT_EQ(with.profilePictureId(), QStringLiteral("img"));
  EXPECT_EQ(with.profilePicture()->ratio(), 1.5);
  const QJsonObject written = with.toJson();
  // Writing gives both the derived id and the whole picture, so the same id appears twice in the
  // output and has to agree.
  EXPECT_EQ(written.value(QStringLiteral("profile_picture_id")), QStringLiteral("img"));
  EXPECT_EQ(written.value(QStringLiteral("profile_picture")).toObject().value(QStringLiteral("id")),
            QStringLiteral("img"));
}

TEST(SharedModels, CommentDefaultsAndTheOwnerItDerivesFrom) {
  const CommentModel bare = CommentModel::fromJson(parseShared(R"({"id": "c1", "mentions": null})"));
  EXPECT_EQ(bare.likeCount(), 0);
  EXPECT_TRUE(bare.mentions().isEmpty());
  EXPECT_EQ(bare.body(), QString());
  EXPECT_FALSE(bare.isLiked());
  // With no owner, the three derived values are empty optionals, unlike body, which defaults to an
  // empty text.
  EXPECT_EQ(bare.ownerId(), std::nullopt);
  EXPECT_EQ(bare.ownerFullName(), std::nullopt);
  EXPECT_EQ(bare.ownerProfilePictureId(), std::nullopt);
  EXPECT_EQ(CommentModel::fromJson(parseShared(R"({"id": "c1"})")), bare) << "absent and null mentions read alike";

  const CommentModel full = CommentModel::fromJson(parseShared(R"({
      "id": "c2", "body": "Amen", "post_id": "p1", "like_count": 3.9, "is_liked": true,
      "created_at": "2024-05-01T10:00:00.250Z",
      "owner": {"id": "u1", "full_name": "Ada", "profile_picture": {"id": "img"}},
      "mentions": [{"id": "m1", "full_name": "Bo"}, {"id": "m2", "country": "Kenya"}]})"));
  // A fractional count is cut and not rounded: 3.9 becomes 3, not 4.
  EXPECT_EQ(full.likeCount(), 3);
  EXPECT_EQ(full.ownerId(), QStringLiteral("u1"));
  EXPECT_EQ(full.ownerFullName(), QStringLiteral("Ada"));
  // Taken from two levels down, owner and then profile_picture, so it exists just when both
  // objects do.
  EXPECT_EQ(full.ownerProfilePictureId(), QStringLiteral("img"));
  ASSERT_EQ(full.mentions().size(), 2);
  EXPECT_EQ(full.mentions().at(0).fullName(), QStringLiteral("Bo"));
  EXPECT_EQ(full.mentions().at(1).country(), QStringLiteral("Kenya"));
  // A mention without a name is kept with an empty one; id is the key it cannot do without.
  EXPECT_EQ(full.mentions().at(1).fullName(), QString());

  const QJsonObject written = full.toJson();
  for (const char* key : {"owner_id", "owner_full_name", "owner_profile_picture_id", "owner", "mentions"}) {
    EXPECT_TRUE(written.contains(QLatin1String(key))) << key;
  }
  EXPECT_EQ(written.value(QStringLiteral("mentions")).toArray().size(), 2);
  // The milliseconds and the UTC mark must survive writing, otherwise the equality below would
  // fail on the creation time.
  EXPECT_EQ(written.value(QStringLiteral("created_at")), QStringLiteral("2024-05-01T10:00:00.250Z"));
  // The derived owner keys in the written form do no harm on reading, because the nested owner is
  // written too and yields the same values.
  EXPECT_EQ(CommentModel::fromJson(written), full);
}

TEST(SharedModels, ProfileLocationBlockerAndTheFlatWrittenForm) {
  // A null location reads as no location at all: the id, address and country are empty optionals
  // and not empty texts.
  const ProfileModel noLocation = ProfileModel::fromJson(parseShared(R"({"id": "p", "location": null})"));
  EXPECT_EQ(noLocation.locationId(), std::nullopt);
  EXPECT_EQ(noLocation.locationAddress(), std::nullopt);
  EXPECT_EQ(noLocation.locationCountry(), std::nullopt);
  EXPECT_EQ(noLocation.location(), std::nullopt);
  EXPECT_EQ(noLocation.viewInvites(), std::nullopt) << "flags of a profile may be absent";
  EXPECT_EQ(noLocation.fullName(), QString());

  const ProfileModel located = ProfileModel::fromJson(parseShared(R"({
      "id": "p", "first_name": "Ada", "created_at": "last week", "view_invites": false,
      "location": {"id": 7.0, "address": "Nairobi"},
      "blocked_by": {"name": null}, "blocked_at": "not a date",
      "profile_picture": {"id": "pic"}, "background_image": {"id": "bg"}})"));
  // The number 7.0 is accepted as the whole id 7.
  EXPECT_EQ(located.locationId(), 7);
  // Once a location object exists, a missing country becomes an empty text, so location() has a
  // value although one part was not sent.
  EXPECT_EQ(located.location(), (ProfileLocation{.id = 7, .address = QStringLiteral("Nairobi"), .country = QString()}));
  EXPECT_EQ(located.blockedByName(), std::nullopt);
  // This date is lenient where ImageModel's created_at is strict: the same kind of bad text would
  // throw there. The profile's own created_at is not parsed at all, so "last week" passes through
  // below.
  EXPECT_EQ(located.blockedAt(), std::nullopt) << "a blocked date that is not one reads as none";
  EXPECT_EQ(located.createdAt(), QStringLiteral("last week")) << "kept as the server's text";
  EXPECT_EQ(located.viewInvites(), false);
  EXPECT_EQ(located.profilePictureId(), QStringLiteral("pic"));
  EXPECT_EQ(located.backgroundImageId(), QStringLiteral("bg"));

  const ProfileModel blocked = ProfileModel::fromJson(
      parseShared(R"({"id": "p", "blocked_at": "2024-05-01T10:00:00Z", "blocked_by": {"name": "Mod"}})"));
  EXPECT_EQ(blocked.blockedByName(), QStringLiteral("Mod"));
  EXPECT_EQ(blocked.blockedAt(), QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));

  // Written flat; read back, the location and the blocker are lost.
  const QJsonObject written = located.toJson();
  // The location is spread over flat keys here, while the reader looks for a nested location
  // object.
  EXPECT_EQ(written.value(QStringLiteral("location_id")), 7);
  EXPECT_EQ(written.value(QStringLiteral("location_address")), QStringLiteral("Nairobi"));
  EXPECT_FALSE(written.contains(QStringLiteral("location")));
  // A profile is therefore not equal to itself after a round trip through JSON, so the test
  // compares single fields. The picture survives because it is still written as an object.
  const ProfileModel reread = ProfileModel::fromJson(written);
  EXPECT_EQ(reread.locationId(), std::nullopt);
  EXPECT_EQ(reread.firstName(), QStringLiteral("Ada"));
  EXPECT_EQ(reread.profilePicture(), located.profilePicture());
}

TEST(SharedModels, UserDefaultsPermissionsAndItsRow) {
  const UserModel bare =
      UserModel::fromJson(parseShared(R"({"id": "u1", "first_name": null, "permissions": null})"));
  EXPECT_EQ(bare.firstName(), QString());
  EXPECT_EQ(bare.lastName(), QString());
  EXPECT_TRUE(bare.permissions().isEmpty());
  EXPECT_TRUE(bare.roles().isEmpty());
  // A null permission list must grant nothing, so every permission named here is asked for in
  // turn.
  for (Permission p : {Permission::create_channels, Permission::generate_recovery_code, Permission::moderate_profile,
                       Permission::view_invites, Permission::view_moderation_reports, Permission::view_user_info}) {
    EXPECT_FALSE(bare.hasPermission(p));
  }

  const UserModel moderator = UserModel::fromJson(
      parseShared(R"({"id": "u2", "first_name": "Ada", "full_name": "Ada L", "permissions": ["view_user_info"],
                "roles": ["moderator"]})"));
  EXPECT_TRUE(moderator.hasPermission(Permission::view_user_info));
  EXPECT_FALSE(moderator.hasPermission(Permission::view_invites));
  // The empty last name leaves nothing between its label and the comma, and permissions appear
  // under the names the server uses.
  EXPECT_EQ(moderator.toString(),
            QStringLiteral("UserModel(id: u2, firstName: Ada, lastName: , fullName: Ada L, "
                           "permissions: [view_user_info], roles: [moderator])"));
  EXPECT_EQ(UserModel::fromJson(moderator.toJson()), moderator);

  // Every column travels to the table and back.
  const UsersTableCompanion companion = moderator.toUsersCompanion();
  int present = 0;
  // The slots have different types, hence the generic lambda. It counts the slots that carry a
  // value.
  companion.forEachSlot([&](std::size_t, const auto& slot) { present += slot.present() ? 1 : 0; });
  // Six are expected: id, three names, permissions and roles. The last name counts as present
  // though it is empty, so storing this user also writes the empty text. A new column means
  // raising this number.
  EXPECT_EQ(present, 6);
  const UsersTableData row{.id = QStringLiteral("u2"),
                           .firstName = QStringLiteral("Ada"),
                           .lastName = QString(),
                           .fullName = QStringLiteral("Ada L"),
                           .permissions = {QStringLiteral("view_user_info")},
                           .roles = {QStringLiteral("moderator")}};
  // The row holds permissions and roles as plain texts, and reading it must give the same model as
  // reading the JSON did.
  EXPECT_EQ(UserModel::fromRow(row), moderator);
  EXPECT_EQ(firstUserModelOrNull(QList<UsersTableData>{}), std::nullopt);
  // With several rows the first one wins and the others are ignored; an empty list gives no user
  // and no error.
  EXPECT_EQ(firstUserModelOrNull(QList<UsersTableData>{row, UsersTableData{.id = QStringLiteral("other")}}),
            moderator);
}

TEST(SharedModels, RecoveryCodeNeedsBothKeys) {
  EXPECT_EQ(RecoveryCodeModel::fromJson(parseShared(R"({"code": "AB12", "expires_at": "2030-01-01T00:00:00Z"})")),
            (RecoveryCodeModel{.code = QStringLiteral("AB12"), .expiresAt = QStringLiteral("2030-01-01T00:00:00Z")}));
  // No default is made up for a missing expiry; the read fails and names the key as it is spelled
  // in the JSON.
  EXPECT_EQ(sharedReadError([] { RecoveryCodeModel::fromJson(parseShared(R"({"code": "AB12"})")); }),
            "RecoveryCodeModel.expires_at: is required");
}

TEST(PaginationModels, MetaReadsWholeNumbersAndKeepsExtraApart) {
  const Meta empty = Meta::fromJson(
      parseShared(R"({"current_page": 2.0, "from": null, "last_page": 3, "per_page": 15, "to": null, "total": 30})"));
  // The page 2.0 reads as the whole number 2, and null for from and to means no value and not 0.
  EXPECT_EQ(empty, (Meta{.currentPage = 2, .lastPage = 3, .perPage = 15, .total = 30}));
  EXPECT_EQ(empty.from(), std::nullopt);
  EXPECT_EQ(empty.to(), std::nullopt);
  EXPECT_EQ(empty.extra(), std::nullopt);
  EXPECT_EQ(empty.toString(),
            QStringLiteral("Meta(currentPage: 2, from: null, lastPage: 3, perPage: 15, to: null, total: 30, extra: null)"));

  const Meta withExtra = Meta::fromJson(parseShared(
      R"({"current_page": 1, "from": 1, "last_page": 1, "per_page": 15, "to": 2, "total": 2, "extra": {"a": 1, "b": [2]}})"));
  // The same content with its keys in another order. QJsonObject compares by key and value, so the
  // two metas must be equal.
  const Meta sameExtraOtherOrder = withExtra.with(&Meta::extra, parseShared(R"({"b": [2], "a": 1})"));
  EXPECT_EQ(withExtra, sameExtraOtherOrder);
  // Equal values must hash alike, or a QHash or QSet would treat them as different entries. The
  // hash of extra may therefore not depend on the order in which keys were added.
  EXPECT_EQ(qHash(withExtra), qHash(sameExtraOtherOrder));
  EXPECT_NE(withExtra.with(&Meta::extra, std::nullopt), withExtra.with(&Meta::extra, QJsonObject{}))
      << "no extra differs from an empty one";

  const QJsonObject written = withExtra.toJson();
  EXPECT_EQ(written.value(QStringLiteral("current_page")), 1);
  EXPECT_EQ(written.value(QStringLiteral("to")), 2);
  EXPECT_EQ(Meta::fromJson(written), withExtra);
  // An absent bound is written as null, so the key is still there for whoever reads the output.
  EXPECT_EQ(empty.toJson().value(QStringLiteral("from")), QJsonValue(QJsonValue::Null));
}

TEST(PaginationModels, CursorMetaAndCursor) {
  // Unlike Meta, which throws without current_page, cursor metadata has no required key, and an
  // empty object reads as four empty optionals.
  const auto none = CursorMeta<ImageModel>::fromJson(QJsonObject{});
  EXPECT_EQ(none.path(), std::nullopt);
  EXPECT_EQ(none.perPage(), std::nullopt);
  EXPECT_EQ(none.nextCursor(), std::nullopt);
  EXPECT_EQ(none.prevCursor(), std::nullopt);

  const auto meta = CursorMeta<ImageModel>::fromJson(
      parseShared(R"({"path": "/api/posts", "per_page": 50.0, "next_cursor": "abc", "prev_cursor": null})"));
  EXPECT_EQ(meta.perPage(), 50);
  EXPECT_EQ(meta.nextCursor(), QStringLiteral("abc"));
  // The text starts with "Meta" and the item type, not with "CursorMeta"; code or logs that match
  // on it depend on this spelling.
  EXPECT_EQ(meta.toString(),
            QStringLiteral("Meta<ImageModel>(path: /api/posts, perPage: 50, nextCursor: abc, prevCursor: null)"));
  const QJsonObject written = meta.toJson();
  // QJsonObject::keys() returns sorted keys, so the expected list is alphabetical. prev_cursor is
  // listed although its value is null.
  EXPECT_EQ(written.keys(), (QStringList{QStringLiteral("next_cursor"), QStringLiteral("path"),
                                         QStringLiteral("per_page"), QStringLiteral("prev_cursor")}));
  EXPECT_EQ(CursorMeta<ImageModel>::fromJson(written), meta);

  // A cursor of one item type never equals one of another, even when both are empty.
  EXPECT_EQ(Cursor<ImageModel>{}.toString(),
            QStringLiteral("Cursor<ImageModel>(nextPageKey: null, prevPageKey: null, items: [], hasError: false, "
                           "isLoading: false, error: null)"));
  // Both cursors are default-built, so the item type is all that differs, and it has to go into
  // the hash.
  EXPECT_NE(qHash(Cursor<ImageModel>{}), qHash(Cursor<MentionModel>{}));
  EXPECT_NE(qHash(CursorMeta<ImageModel>{}), qHash(CursorMeta<MentionModel>{}));

  // No parameter is sent for an empty cursor, not even one with an empty value; "c2" below gives
  // exactly one pair.
  EXPECT_TRUE(Cursor<ImageModel>::query(QString()).isEmpty()) << "an empty cursor asks for the first page";
  EXPECT_EQ(Cursor<ImageModel>::query(QStringLiteral("c2")),
            (QList<std::pair<QString, QString>>{{QStringLiteral("cursor"), QStringLiteral("c2")}}));
}

TEST(PaginationModels, MetaPageReadsItsItemsWithTheFeaturesReader) {
  // The caller passes in the function that reads one item, and the page applies it to each entry
  // of data in order. The meta here lacks from and to, which Meta accepts.
  const auto page = MetaPage<MentionModel>::read(
      parseShared(R"({"data": [{"id": "m1"}, {"id": "m2", "full_name": "Bo"}],
                "meta": {"current_page": 1, "last_page": 4, "per_page": 2, "total": 8}})"),
      [](const QJsonObject& item) { return MentionModel::fromJson(item); });
  EXPECT_EQ(page.meta().lastPage(), 4);
  ASSERT_EQ(page.items().size(), 2);
  EXPECT_EQ(page.items().at(1).fullName(), QStringLiteral("Bo"));
  EXPECT_EQ(sharedReadError([] {
              // Both parts are wrong here: data is an object, and meta lacks its required keys.
              // The error names data, so data is checked before meta is read.
              MetaPage<MentionModel>::read(parseShared(R"({"data": {}, "meta": {}})"),
                                           [](const QJsonObject& item) { return MentionModel::fromJson(item); });
            }),
            "MetaPage.data: expected an array");
}

TEST(ViewModelForm, SentInUtcWithoutZoneOrFraction) {
  // 00:30 on 1 March, two hours east of UTC: 22:30 on the last day of February.
  const ViewModel view{.id = QStringLiteral("p1"),
                       .typeString = QStringLiteral("post"),
                       .viewedAt = QDateTime(QDate(2025, 3, 1), QTime(0, 30, 0, 999), QTimeZone(2 * 3600)),
                       .meta = QStringLiteral(R"({"version":"1.1.9","os":"windows"})")};
  const QJsonObject json = view.toJson();
  // The viewed time has 999 ms, which are cut and not rounded up to 22:30:01. Date and time are
  // separated by a space, and nothing in the text says that it is UTC.
  EXPECT_EQ(json.value(QStringLiteral("viewed_at")), QStringLiteral("2025-02-28 22:30:00"));
  EXPECT_EQ(json.value(QStringLiteral("id")), QStringLiteral("p1"));
  // The member is called typeString, but its key in the JSON is type.
  EXPECT_EQ(json.value(QStringLiteral("type")), QStringLiteral("post"));
  // The model holds meta as JSON text, yet it is sent as a nested object; left as a text,
  // toObject() would give an empty object here.
  EXPECT_EQ(json.value(QStringLiteral("meta")).toObject(),
            (QJsonObject{{QStringLiteral("version"), QStringLiteral("1.1.9")}, {QStringLiteral("os"), QStringLiteral("windows")}}));
}

}  // namespace
}  // namespace quorvel
