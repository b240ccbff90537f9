// The values the channel administration pages compute: code expiry texts,
// copied codes, initials, grouped join requests and the edit request.

#include "data/services/channel_admin_services.h"
#include "data/services/channel_remote_repository.h"
#include "features/channel_admin/channel_code_states.h"
#include "features/channel_admin/channel_people_states.h"
#include "features/channel_admin/channel_settings_state.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

// A fixed locale keeps the expected texts the same on machines with other settings.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Without a zone the text is read as local time, so 15:45 shows as 03:45 PM wherever the test
// runs. May has 31 days, which lets the suffix cases reach the 31st.
QString localIso(int day, int hour = 15, int minute = 45) {
  return QDateTime(QDate(2024, 5, day), QTime(hour, minute)).toString(Qt::ISODate);  // local time, no zone
}

// The last digit alone does not decide the suffix: 11, 12 and 13 take "th", while 21, 22 and 23
// take "st", "nd" and "rd".
TEST(ChannelCodeExpiryText, NamesTheTimeAndTheDayWithItsSuffix) {
  const struct {
    int day;
    const char* suffix;
  } cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"}, {12, "12th"},
               {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {31, "31st"}};
  for (const auto& c : cases) {
    const QString text = channelCodeExpiryText(localIso(c.day), kEnglish);
    const QString weekday = kEnglish.toString(QDate(2024, 5, c.day), QStringLiteral("dddd"));
    EXPECT_EQ(text, QStringLiteral("This code expires at 03:45 PM on\n") + weekday + QStringLiteral(", ") +
                        QLatin1String(c.suffix) + QStringLiteral(" May 2024"))
        << c.day;
  }
}

TEST(ChannelCodeExpiryText, AUtcTimeIsShownInLocalTimeAndAnUnreadableOneAsReceived) {
  const QDateTime utc(QDate(2024, 5, 21), QTime(8, 5), Qt::UTC);
  // The expected time goes through the same conversion, so the test holds in any zone; two hours
  // east of UTC, 08:05 becomes 10:05 AM. Only the start of the text is compared, which leaves the
  // date out.
  const QDateTime local = utc.toLocalTime();
  const QString text = channelCodeExpiryText(QStringLiteral("2024-05-21T08:05:00.000000Z"), kEnglish);
  EXPECT_TRUE(text.startsWith(QStringLiteral("This code expires at ") +
                              kEnglish.toString(local.time(), QStringLiteral("hh:mm AP")).toUpper()))
      << text.toStdString();
  EXPECT_EQ(channelCodeExpiryText(QStringLiteral("next tuesday"), kEnglish), QStringLiteral("next tuesday"));
  EXPECT_EQ(channelCodeExpiryText(QString(), kEnglish), QString());
}

// The formatted code is preferred and the plain one is used when it is absent. Without an expiry
// there is no trailing line break either.
TEST(ChannelCodeCopyText, IsTheShownCodeWithTheExpiryOnItsOwnLine) {
  const ChannelCodeModel formatted{.code = QStringLiteral("ABCD2345"), .expiresAt = localIso(21),
                                   .formattedCode = QStringLiteral("C-ABCD-2345")};
  EXPECT_EQ(channelCodeCopyText(formatted, kEnglish),
            QStringLiteral("C-ABCD-2345\n") + channelCodeExpiryText(localIso(21), kEnglish));
  const ChannelCodeModel bare{.code = QStringLiteral("ABCD2345"), .expiresAt = QString()};
  EXPECT_EQ(channelCodeCopyText(bare, kEnglish), QStringLiteral("ABCD2345"));
}

// Middle words are skipped, and a leading or trailing space does not count as a word. Upper-casing
// must go beyond Latin-1, since the capital of ÿ lies outside it, so both sides are read as UTF-8.
TEST(PersonInitials, TakeTheFirstAndLastWords) {
  const struct {
    const char* name;
    const char* initials;
  } cases[] = {{"grace", "G"},       {"grace hopper", "GH"}, {"Grace Brewster Hopper", "GH"},
               {"", ""},             {" grace", "G"},        {"grace ", "G"},
               {"ÿvonne ñandú", "ŸÑ"}};
  for (const auto& c : cases) EXPECT_EQ(personInitials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials)) << c.name;
}

// Builds a request through the same JSON reader the tests check. Both dates are filled in because
// reading fails without created_at, and the channel's name is its id in capitals.
JoinRequestModel requestOf(const QString& channelId, const QString& userId) {
  return JoinRequestModel::read(QJsonObject{
      {"group_id", channelId},
      {"user_id", userId},
      {"created_at", "2025-06-01T10:00:00Z"},
      {"user_joined_at", "2024-01-01T10:00:00Z"},
      {"group", QJsonObject{{"id", channelId}, {"name", channelId.toUpper()}}},
      {"user", QJsonObject{{"id", userId}, {"full_name", userId}}},
  });
}

// The order b, a, c, b, a gives group b with u1 and u3, then group a with u2 and u4. Groups stand
// where their channel first appeared, not in alphabetical order.
TEST(GroupJoinRequests, GroupsByEachChannelsFirstRequestKeepingTheServerOrder) {
  JoinRequestModel orphan = requestOf(QStringLiteral("c"), QStringLiteral("u9"));
  // The orphan keeps its channel id but loses the channel object. It must form no group, as a
  // group carries the channel itself.
  orphan = orphan.with(&JoinRequestModel::channel, std::nullopt);
  const QList<JoinRequestGroup> groups = groupJoinRequests(
      {requestOf("b", "u1"), requestOf("a", "u2"), orphan, requestOf("b", "u3"), requestOf("a", "u4")});
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups.at(0).channel.id(), QStringLiteral("b"));
  EXPECT_EQ(groups.at(1).channel.id(), QStringLiteral("a"));
  ASSERT_EQ(groups.at(0).requests.size(), 2);
  EXPECT_EQ(groups.at(0).requests.at(1).userId(), QStringLiteral("u3"));
  EXPECT_EQ(groups.at(1).requests.at(0).userId(), QStringLiteral("u2"));
}

TEST(JoinRequestModelRead, ReadsTheGroupKeysAndRefusesAMissingDate) {
  const JoinRequestModel request = requestOf(QStringLiteral("g1"), QStringLiteral("u1"));
  EXPECT_EQ(request.channelId(), QStringLiteral("g1"));
  ASSERT_TRUE(request.channel().has_value());
  EXPECT_EQ(request.user()->fullName(), QStringLiteral("u1"));
  // A null group reads as no channel, and the absent ids read as empty strings, so only the
  // missing date below makes reading throw.
  const JoinRequestModel nulls = JoinRequestModel::read(QJsonObject{
      {"created_at", "2025-06-01T10:00:00Z"}, {"user_joined_at", "2024-01-01T10:00:00Z"}, {"group", QJsonValue()}});
  EXPECT_FALSE(nulls.channel().has_value());
  EXPECT_EQ(nulls.channelId(), QString());
  EXPECT_ANY_THROW(JoinRequestModel::read(QJsonObject{{"user_joined_at", "2024-01-01T10:00:00Z"}}));
}

// An unknown commenter type, here "sometimes", falls back to all. The name keeps its outer spaces,
// and the missing location is sent as an explicit null rather than left out.
TEST(ChannelEdit, CarriesTheChannelsValuesAndANullLocation) {
  const ChannelModel channel = ChannelModel::fromJson(QJsonObject{{"id", "c1"},
                                                                  {"name", " Name "},
                                                                  {"description", "About"},
                                                                  {"visibility", "hidden"},
                                                                  {"privacy", "private"},
                                                                  {"poster_type", "admins"},
                                                                  {"commenter_type", "sometimes"}});
  ChannelEdit edit = ChannelEdit::of(channel);
  EXPECT_EQ(edit.toJson(), (QJsonObject{{"name", " Name "},
                                        {"description", "About"},
                                        {"visibility", "hidden"},
                                        {"privacy", "private"},
                                        {"location_id", QJsonValue()},
                                        {"poster_type", "admins"},
                                        {"commenter_type", "all"}}));
  // A pick arrives as a field name and a value, both text. An unknown value or an unknown field
  // returns false, and the refused privacy value leaves the edit at private.
  ASSERT_TRUE(applyChannelPick(edit, QStringLiteral("commenterType"), QStringLiteral("admins")));
  EXPECT_EQ(edit.commenterType, CommenterType::admins);
  EXPECT_FALSE(applyChannelPick(edit, QStringLiteral("privacy"), QStringLiteral("secret")));
  EXPECT_FALSE(applyChannelPick(edit, QStringLiteral("colour"), QStringLiteral("all")));
  EXPECT_EQ(edit.privacy, GroupPrivacy::privateGroup);
}

}  // namespace
}  // namespace quorvel
