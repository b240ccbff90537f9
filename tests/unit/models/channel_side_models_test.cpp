// The invitation and search result models: what their writers emit reads back
// into the same value, and their text forms name every field in order.

#include "data/services/channel_membership_services.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The shared input has a value in each field, the nested picture included. Tests that need an
// invitation without a picture reset it on the model.
QJsonObject invitationJson() {
  return QJsonDocument::fromJson(R"({"id": 7, "from_id": "u2", "to_id": "u1", "group_id": "g1",
      "from_name": "Grace Hopper", "group_name": "Harbour Lights", "group_privacy": "private",
      "created_at": "2024-05-21T08:05:00.000Z",
      "from_profile_picture": {"id": "img1", "ratio": 1.5, "blur_hash": "LEHV6nWB2yk8"}})")
      .object();
}

TEST(ChannelInvitationModel, TheWriterGivesWhatTheReaderTakesWithOrWithoutAPicture) {
  const ChannelInvitationModel read = ChannelInvitationModel::fromJson(invitationJson());
  // Stops the test if the picture was not read, since the round trip would otherwise pass without
  // covering it.
  ASSERT_TRUE(read.fromProfilePicture.has_value());
  const QJsonObject written = read.toJson();
  // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
  // order in which the writer sets them.
  EXPECT_EQ(written.keys(), (QStringList{"created_at", "from_id", "from_name", "from_profile_picture", "group_id",
                                         "group_name", "group_privacy", "id", "to_id"}));
  EXPECT_EQ(written.value("id").toInteger(), 7);
  // The first 19 characters reach down to the seconds; how fractions and the zone are written is
  // left open.
  EXPECT_EQ(written.value("created_at").toString().left(19), QStringLiteral("2024-05-21T08:05:00"));
  EXPECT_EQ(ChannelInvitationModel::fromJson(written), read);

  ChannelInvitationModel bare = read;
  bare.fromProfilePicture.reset();
  // The key has to be there with null: a missing key would give an undefined value, for which
  // isNull() is false.
  EXPECT_TRUE(bare.toJson().value("from_profile_picture").isNull());
  EXPECT_EQ(ChannelInvitationModel::fromJson(bare.toJson()), bare);
}

TEST(ChannelInvitationModel, TheTextFormNamesEveryFieldInOrder) {
  ChannelInvitationModel model = ChannelInvitationModel::fromJson(invitationJson());
  model.fromProfilePicture.reset();
  const QString text = model.toString();
  // Start and end are checked apart, because the text of the date between them is not fixed here.
  EXPECT_TRUE(text.startsWith(QStringLiteral(
      "ChannelInvitationModel(id: 7, fromId: u2, toId: u1, groupId: g1, fromName: Grace Hopper, "
      "groupName: Harbour Lights, groupPrivacy: private, createdAt: ")))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral(", fromProfilePicture: null)"))) << text.toStdString();
  EXPECT_TRUE(ChannelInvitationModel::fromJson(invitationJson()).toString().contains(
      QStringLiteral("fromProfilePicture: ImageModel(id: img1")));
}

TEST(SearchModel, WritesEachSideAsItsObjectOrNullAndReadsItBack) {
  // Only id and name are given, so the channel must be readable with its other fields absent.
  const QJsonObject channel{{"id", "g1"}, {"name", "Harbour Lights"}};
  const SearchModel found = SearchModel::fromJson(QJsonObject{{"channel", channel}});
  const QJsonObject written = found.toJson();
  EXPECT_TRUE(written.value("post").isNull());
  EXPECT_EQ(written.value("channel").toObject().value("name").toString(), QStringLiteral("Harbour Lights"));
  // Reading back covers both sides at once: the channel from its object and the post from null.
  EXPECT_EQ(SearchModel::fromJson(written), found);
  EXPECT_TRUE(found.toString().startsWith(QStringLiteral("SearchModel(channel: ChannelModel(id: g1")))
      << found.toString().toStdString();
  EXPECT_TRUE(found.toString().endsWith(QStringLiteral(", post: null)")));
  // A default model has neither side, and both are still named in the text.
  EXPECT_EQ(SearchModel{}.toString(), QStringLiteral("SearchModel(channel: null, post: null)"));
}

}  // namespace
}  // namespace quorvel
