/*
 * Checks how channel and location models are read from JSON and written back, along with the names
 * and text forms of their enums; no database is involved. Reading accepts missing and null values
 * for most keys but rejects values of the wrong kind. The model keeps fields such as status and
 * privacy as strings, and typed getters translate them, falling back to a default for words they
 * do not know. The location is read from a nested object but written as flat keys.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>

#include "data/models/channel_model.h"

namespace quorvel {
namespace {

// Text that does not parse gives an empty object and no error, so the literals must be valid JSON
// for a test to mean what it says.
QJsonObject parse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(ChannelModelJson, OnlyAnIdGivesTheDefaults) {
  const ChannelModel channel = ChannelModel::fromJson(parse(R"({"id": "ch1"})"));
  // Compares against a model built in C++ with nothing but an id, so the defaults of the JSON
  // reader and those of the struct have to agree.
  EXPECT_EQ(channel, (ChannelModel{.id = "ch1"}));
  EXPECT_EQ(channel.name(), QString());
  EXPECT_EQ(channel.visibility(), GroupVisibility::visible);
  EXPECT_EQ(channel.parseGroupPrivacy(), GroupPrivacy::publicGroup);
  EXPECT_EQ(channel.posterType(), PosterType::all);
  EXPECT_EQ(channel.commenterType(), CommenterType::all);
  EXPECT_EQ(channel.status(), ChannelStatus::member);
  EXPECT_EQ(channel.memberCount(), 0);
  EXPECT_FALSE(channel.canEdit() || channel.isSubscribed());
  EXPECT_FALSE(channel.locationId() || channel.locationAddress() || channel.avatarImage() || channel.coverImageId());
  // With id, address and country all unset there is no location at all, rather than an empty one.
  EXPECT_FALSE(channel.location().has_value());
}

TEST(ChannelModelJson, ReadsTheServerForm) {
  const ChannelModel channel = ChannelModel::fromJson(parse(R"({
    "id": "ch1", "name": "Circle", "description": null, "visibility": "hidden", "privacy": "private",
    "poster_type": "admins", "commenter_type": "admins", "member_count": 12.9, "unseen_post_count": null,
    "can_edit": true, "is_subscribed": false, "status": "requested",
    "location": {"country": "NZ"},
    "avatar_image": {"id": "a1", "file_id": "f", "blur_hash": "b", "ratio": 2}
  })"));
  EXPECT_EQ(channel.name(), QString("Circle"));
  // The key is there but null, which reads like a missing key: empty text here and 0 for the
  // unseen count below.
  EXPECT_EQ(channel.description(), QString());
  EXPECT_EQ(channel.visibility(), GroupVisibility::hidden);
  EXPECT_EQ(channel.parseGroupPrivacy(), GroupPrivacy::privateGroup);
  EXPECT_EQ(channel.posterType(), PosterType::admins);
  EXPECT_EQ(channel.status(), ChannelStatus::requested);
  // The fraction is cut off, not rounded: 12.9 becomes 12.
  EXPECT_EQ(channel.memberCount(), 12);
  EXPECT_EQ(channel.unseenPostCount(), 0);
  EXPECT_TRUE(channel.canEdit());
  EXPECT_EQ(channel.locationCountry(), QString("NZ"));
  EXPECT_FALSE(channel.locationId().has_value());
  EXPECT_FALSE(channel.locationAddress().has_value());
  // A country alone is enough to get a location. The address turns into empty text inside it,
  // while locationAddress() above still reports it as unset.
  EXPECT_EQ(channel.location(), (LocationModel{.id = std::nullopt, .address = "", .country = "NZ"}));
  ASSERT_TRUE(channel.avatarImage().has_value());
  // The input has no separate key for the avatar id; it is taken from the nested image object.
  EXPECT_EQ(channel.avatarImageId(), QString("a1"));
  EXPECT_EQ(channel.avatarImage()->ratio(), 2.0);
  EXPECT_FALSE(channel.coverImage().has_value());
}

TEST(ChannelModelJson, ValuesOfAnotherKindFailTheRead) {
  // Nothing is converted between kinds: 1 is not true and "3" is not 3. The rule also holds inside
  // the nested location, whose id must be a number. The last two inputs leave out an id, which is
  // required for a channel as well as for an image.
  for (const char* text : {R"({"id": "x", "can_edit": 1})", R"({"id": "x", "member_count": "3"})",
                           R"({"id": "x", "name": 5})", R"({"id": "x", "location": "NZ"})",
                           R"({"id": "x", "location": {"id": "7"}})", R"({"name": "no id"})",
                           R"({"id": "x", "avatar_image": {"file_id": "f"}})"}) {
    EXPECT_THROW(ChannelModel::fromJson(parse(text)), core::JsonError) << text;
  }
}

TEST(ChannelModelJson, TypedViewsCompareExactlyAndFallBack) {
  struct Case {
    const char* text;
    ChannelStatus expected;
  };
  // The words are matched with their case, so "Invited" is as unknown as "banned" or empty text,
  // and each of these reads as member.
  for (const Case& c : {Case{"member", ChannelStatus::member}, Case{"invited", ChannelStatus::invited},
                        Case{"Invited", ChannelStatus::member}, Case{"banned", ChannelStatus::member},
                        Case{"", ChannelStatus::member}}) {
    EXPECT_EQ((ChannelModel{.id = "x", .statusString = c.text}.status()), c.expected) << c.text;
  }
  // The fallback is the same value that an unset field has, so "Private" with a capital letter
  // reads as a public group.
  EXPECT_EQ((ChannelModel{.id = "x", .privacyString = "Private"}.parseGroupPrivacy()), GroupPrivacy::publicGroup);
  EXPECT_EQ((ChannelModel{.id = "x", .visibilityString = "hidden"}.visibility()), GroupVisibility::hidden);
}

TEST(ChannelModelJson, WritesFlatKeysInOrder) {
  const ChannelModel channel{.id = "ch1", .name = "Circle", .locationCountry = QString("NZ"), .locationId = 7};
  const QJsonObject json = channel.toJson();
  // These four strings were not set on the model; they are written with their default words
  // instead of being left out.
  EXPECT_EQ(json.value("visibility").toString(), QString("visible"));
  EXPECT_EQ(json.value("privacy").toString(), QString("public"));
  EXPECT_EQ(json.value("poster_type").toString(), QString("all"));
  EXPECT_EQ(json.value("status").toString(), QString("member"));
  EXPECT_EQ(json.value("location_country").toString(), QString("NZ"));
  EXPECT_EQ(json.value("location_id").toInteger(), 7);
  // isNull() is false for a key that is not there, so this shows that an unset value is written as
  // an explicit null.
  EXPECT_TRUE(json.value("location_address").isNull());
  EXPECT_TRUE(json.value("avatar_image").isNull());
  EXPECT_FALSE(json.contains("location"));
  // Unset fields are written too, so the size is fixed: 24 plain fields and the 2 image objects.
  // Adding a field to the JSON form changes this number.
  EXPECT_EQ(json.size(), 26);
}

TEST(LocationModelJson, ReadsIdAddressAndCountry) {
  // The id loses its fraction, from 7.5 to 7, and the missing country becomes empty text.
  EXPECT_EQ(LocationModel::fromJson(parse(R"({"id": 7.5, "address": "Main St"})")),
            (LocationModel{.id = 7, .address = "Main St", .country = ""}));
  // Unlike a channel, a location needs no id, so an empty object is valid input.
  EXPECT_EQ(LocationModel::fromJson(parse("{}")), LocationModel{});
  EXPECT_THROW(LocationModel::fromJson(parse(R"({"id": "7"})")), core::JsonError);
  // QJsonObject keeps its keys sorted, which is why the id comes last here although the model
  // lists it first.
  EXPECT_EQ(QJsonDocument(LocationModel{.id = 7, .address = "a", .country = "c"}.toJson()).toJson(QJsonDocument::Compact),
            QByteArray(R"({"address":"a","country":"c","id":7})"));
}

TEST(ChannelEnums, WireNamesAndTextForms) {
  // `private` and `public` are C++ keywords, so the enumerators carry a longer name. The
  // conversions have to use the short one in both directions.
  EXPECT_EQ(core::enumValueName(GroupPrivacy::privateGroup), QString("private"));
  EXPECT_EQ(core::enumText(GroupPrivacy::publicGroup), QString("GroupPrivacy.public"));
  EXPECT_EQ(core::enumValueName(ChannelIndexKey::myChannels), QString("myChannels"));
  EXPECT_EQ(core::enumText(ChannelFilterType::missed), QString("ChannelFilterType.missed"));
  EXPECT_EQ(core::enumFromName<GroupPrivacy>(u"private"), GroupPrivacy::privateGroup);
}

TEST(ChannelModelText, NamesTheClassAndFieldsInOrder) {
  const QString text = ChannelModel{.id = "ch1", .name = "Circle"}.toString();
  // Only the start of the text is compared. The empty description leaves nothing after its colon,
  // and the visibility appears as the stored string.
  EXPECT_TRUE(text.startsWith("ChannelModel(id: ch1, name: Circle, description: , visibilityString: visible"))
      << text.toStdString();
}

}  // namespace
}  // namespace quorvel
