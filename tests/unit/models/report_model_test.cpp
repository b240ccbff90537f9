// Reports as the server sends them: the kinds kept as received with their
// fallbacks, the optional parts, the reasons table, and the text forms that
// keep codes and phone numbers out of logs.

#include "data/models/analytic_model.h"
#include "data/models/profile_model.h"
#include "data/models/profile_stats_model.h"
#include "data/models/recovery_code_model.h"
#include "data/models/report_model.h"
#include "env/device_providers.h"
#include "features/moderation/report_texts.h"
#include "features/moderation/user_info_texts.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// EXPECT does not stop the test: a broken literal is recorded as a failure with its text, and the
// caller goes on with an empty object.
QJsonObject reportJson(const char* json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
  return document.object();
}

// Starts from the two keys a report cannot be read without, id and created_at. QJsonObject::insert
// replaces the value of an existing key, so extra can override these two as well as add others.
QJsonObject minimalReport(QJsonObject extra = {}) {
  QJsonObject report{{QStringLiteral("id"), QStringLiteral("r1")},
                     {QStringLiteral("created_at"), QStringLiteral("2026-03-03T14:05:00Z")}};
  for (auto it = extra.begin(); it != extra.end(); ++it) report.insert(it.key(), it.value());
  return report;
}

// Turns a failed read into its message, so a test can compare the exact text or just tell it from
// "no error". An exception of another type is not caught here and fails the test by itself.
std::string reportReadError(const QJsonObject& json) {
  try {
    ReportModel::fromJson(json);
  } catch (const core::JsonError& error) {
    return error.what();
  }
  return "no error";
}

TEST(ReportModel, KindsFallBackButKeepWhatTheServerSent) {
  struct Case {
    const char* json;
    ReportType type;
    ReportableType reportable;
    ReportStatus status;
  };
  // Absent, null and unknown values all end in the same fallbacks: hate, post and open. Each of
  // the three keys falls back by itself, without making the read fail, so a new kind from the
  // server does not block the rest of the report.
  const Case cases[] = {
      {R"({})", ReportType::hate, ReportableType::post, ReportStatus::open},
      {R"({"type": null, "reportable_type": null, "status": null})", ReportType::hate, ReportableType::post,
       ReportStatus::open},
      {R"({"type": "new_post", "reportable_type": "comment", "status": "accepted"})", ReportType::new_post,
       ReportableType::comment, ReportStatus::accepted},
      {R"({"type": "shouting", "reportable_type": "video", "status": "escalated"})", ReportType::hate,
       ReportableType::post, ReportStatus::open},
      // No trimming, no case folding.
      {R"({"type": "Spam", "reportable_type": " message", "status": "DECLINED"})", ReportType::hate,
       ReportableType::post, ReportStatus::open},
      {R"({"type": "self_harm_or_suicide", "reportable_type": "message", "status": "declined"})",
       ReportType::self_harm_or_suicide, ReportableType::message, ReportStatus::declined},
  };
  for (const Case& c : cases) {
    const ReportModel report = ReportModel::fromJson(minimalReport(reportJson(c.json)));
    EXPECT_EQ(report.type(), c.type) << c.json;
    EXPECT_EQ(report.reportableType(), c.reportable) << c.json;
    EXPECT_EQ(report.status(), c.status) << c.json;
  }
  const ReportModel unknown =
      ReportModel::fromJson(minimalReport(reportJson(R"({"type": "shouting", "status": "escalated"})")));
  // The enum getter falls back to hate, yet the received text stays next to it. toJson() writes
  // that text, so saving a report with the unknown kind "shouting" does not turn it into a hate
  // report.
  EXPECT_EQ(unknown.typeString(), QStringLiteral("shouting"));
  EXPECT_EQ(unknown.toJson().value(QStringLiteral("type")).toString(), QStringLiteral("shouting"));
  EXPECT_EQ(unknown.toJson().value(QStringLiteral("status")).toString(), QStringLiteral("escalated"));
}

TEST(ReportModel, DetailsClosingAndNestedContent) {
  // An empty text counts as given details, while null and a missing key both read as none. Code
  // that shows details has to tell the two apart through the optional.
  EXPECT_EQ(ReportModel::fromJson(minimalReport(reportJson(R"({"details": ""})"))).details(),
            std::optional<QString>(QString()));
  EXPECT_EQ(ReportModel::fromJson(minimalReport(reportJson(R"({"details": null})"))).details(), std::nullopt);
  EXPECT_EQ(ReportModel::fromJson(minimalReport()).details(), std::nullopt);
  EXPECT_EQ(ReportModel::fromJson(minimalReport(reportJson(R"({"closed_at": null})"))).closedAt(), std::nullopt);
  EXPECT_EQ(ReportModel::fromJson(minimalReport()).closedAt(), std::nullopt);

  // One report mixes nested parts that are null, filled and absent; a null part must read as an
  // empty optional and not as an object with default fields.
  const ReportModel mixed = ReportModel::fromJson(minimalReport(reportJson(
      R"({"post": null, "comment": {"id": "c1", "body": "hello", "post_id": "p1"},
          "reporter": {"id": "u1", "full_name": "Ada"}, "closer": null})")));
  EXPECT_FALSE(mixed.post().has_value());
  ASSERT_TRUE(mixed.comment().has_value());
  EXPECT_EQ(mixed.comment()->body(), QStringLiteral("hello"));
  ASSERT_TRUE(mixed.reporter().has_value());
  EXPECT_EQ(mixed.reporter()->fullName(), QStringLiteral("Ada"));
  EXPECT_FALSE(mixed.closer().has_value());
  // An empty optional is written as an explicit null, which the read below accepts again.
  EXPECT_EQ(mixed.toJson().value(QStringLiteral("post")), QJsonValue(QJsonValue::Null));

  const ReportModel again = ReportModel::fromJson(mixed.toJson());
  EXPECT_EQ(again.comment(), mixed.comment());
  EXPECT_EQ(again.createdAt(), mixed.createdAt());
}

TEST(ReportModel, BadReportsFailToRead) {
  // This check pins the whole message, model and key included. The ones below ask just for some
  // core::JsonError, so their wording may change without breaking this test.
  EXPECT_EQ(reportReadError(reportJson(R"({"created_at": "2026-03-03T14:05:00Z"})")), "ReportModel.id: is required");
  EXPECT_NE(reportReadError(reportJson(R"({"id": 7, "created_at": "2026-03-03T14:05:00Z"})")), "no error");
  EXPECT_NE(reportReadError(reportJson(R"({"id": "r1"})")), "no error");
  EXPECT_NE(reportReadError(reportJson(R"({"id": "r1", "created_at": "last tuesday"})")), "no error");
  // Optional does not mean lenient: closed_at may be absent or null, but a text that is no date
  // fails the read. The same goes for a nested post given as a text and a message given as a list.
  EXPECT_NE(reportReadError(minimalReport(reportJson(R"({"closed_at": "soon"})"))), "no error");
  EXPECT_NE(reportReadError(minimalReport(reportJson(R"({"post": "p1"})"))), "no error");
  EXPECT_NE(reportReadError(minimalReport(reportJson(R"({"message": [1]})"))), "no error");
}

TEST(ReportModel, ThirteenReasonsInOrderWithTheHyphenatedSelfHarmKeys) {
  const auto& reasons = reportReasons();
  ASSERT_EQ(reasons.size(), 13);
  // The number of each ReportType must equal its place in the table, 0 to 12. Inserting or moving
  // an enum value therefore means changing the table in the same way.
  for (int i = 0; i < reasons.size(); ++i) EXPECT_EQ(int(reasons.at(i).first), i);
  // new_post is a ReportType without a row in the table, so callers must handle an empty result.
  EXPECT_EQ(reportReasonOf(ReportType::new_post), std::nullopt);
  EXPECT_EQ(reportReasonOf(ReportType::hate),
            (ReportReason{.titleKey = QStringLiteral("15_2_hate_title"),
                          .descriptionKey = QStringLiteral("15_2_hate_description"),
                          .value = QStringLiteral("hate")}));
  // The two text keys spell self-harm with a hyphen, while the value has underscores throughout.
  // The keys can therefore not be built by putting the value between a prefix and a suffix.
  EXPECT_EQ(reportReasonOf(ReportType::self_harm_or_suicide),
            (ReportReason{.titleKey = QStringLiteral("15_2_self-harm_or_suicide_title"),
                          .descriptionKey = QStringLiteral("15_2_self-harm_or_suicide_description"),
                          .value = QStringLiteral("self_harm_or_suicide")}));
}

TEST(ReportModel, TextFormsKeepSecretsOut) {
  const RecoveryCodeModel code{.code = QStringLiteral("QRV-7KD2"), .expiresAt = QStringLiteral("2030-01-01T00:00:00Z")};
  // The expiry stays readable and the code gives way to a fixed placeholder, which does not reveal
  // its length either.
  EXPECT_EQ(code.toString(), QStringLiteral("RecoveryCodeModel(code: <hidden>, expiresAt: 2030-01-01T00:00:00Z)"));

  const ProfileModel profile{.id = QStringLiteral("p1"), .fullName = QStringLiteral("Lena Hoffmann"),
                             .phoneNumber = QStringLiteral("+44 7700 900123")};
  // Searching for a piece of the number catches a leak through any field of the text. The
  // placeholder and the null case below keep it visible in a log whether a number was set at all.
  EXPECT_FALSE(profile.toString().contains(QStringLiteral("7700")));
  EXPECT_TRUE(profile.toString().contains(QStringLiteral("phoneNumber: <hidden>")));
  EXPECT_TRUE(ProfileModel{.id = QStringLiteral("p2")}.toString().contains(QStringLiteral("phoneNumber: null")));
  // Nested in a report, the profile keeps the number out as well.
  const ReportModel report = ReportModel::fromJson(minimalReport()).with(&ReportModel::profile, profile);
  EXPECT_FALSE(report.toString().contains(QStringLiteral("7700")));
  // typeString is blank because the minimal report has no type; the text form shows what was
  // received and not the hate fallback.
  EXPECT_TRUE(report.toString().startsWith(QStringLiteral("ReportModel(id: r1, typeString: , ")));
}

TEST(ReportModel, StatsAndHistoryDefaults) {
  // Counts are kept as text. Null and absent both read as "0", but a JSON number such as 12 throws
  // instead of being converted.
  const ProfileStatsModel stats = ProfileStatsModel::fromJson(reportJson(R"({"post_count": "12", "prayer_count": null})"));
  EXPECT_EQ(stats.postCount(), QStringLiteral("12"));
  EXPECT_EQ(stats.prayerCount(), QStringLiteral("0"));
  EXPECT_EQ(stats.baptismCount(), QStringLiteral("0"));
  EXPECT_THROW(ProfileStatsModel::fromJson(reportJson(R"({"post_count": 12})")), core::JsonError);
  // Here a missing created_at gives an empty text and no error, unlike in ReportModel, where it is
  // required.
  const AnalyticModel entry = AnalyticModel::fromJson(reportJson(R"({"description": "signed in"})"));
  EXPECT_EQ(entry.createdAt(), QString());
  EXPECT_THROW(AnalyticModel::fromJson(reportJson(R"({"description": 3})")), core::JsonError);
}

TEST(SettingsActions, OnlyExactLightOrDarkPicksAThemeMode) {
  EXPECT_EQ(themeModeFromStored(QStringLiteral("light")), AppThemeMode::light);
  EXPECT_EQ(themeModeFromStored(QStringLiteral("dark")), AppThemeMode::dark);
  // A different case, a leading space, an unknown word and an empty text all give the system mode,
  // just as having nothing stored does.
  for (const char* other : {"Dark", "auto", "", " dark"}) {
    EXPECT_EQ(themeModeFromStored(QString::fromLatin1(other)), AppThemeMode::system) << other;
  }
  EXPECT_EQ(themeModeFromStored(std::nullopt), AppThemeMode::system);
}

// Adds no closed_at of its own: a caller whose expected text holds the closing time must pass that
// key in the literal.
ReportModel closedReport(const char* json) {
  return ReportModel::fromJson(minimalReport(reportJson(json)));
}

TEST(ReportTexts, ActivityAndOutcome) {
  // The status gives the prefix and the type picks the sentence: new_post reads as "Created a
  // post", other types as "Reported a" with the reportable kind.
  EXPECT_EQ(reportActivityText(closedReport(R"({"type": "new_post", "status": "accepted"})")),
            QStringLiteral("Accepted: Created a post"));
  EXPECT_EQ(reportActivityText(closedReport(R"({"reportable_type": "comment", "status": "declined"})")),
            QStringLiteral("Declined: Reported a comment"));
  // Without a status the report counts as open, and an open report gets no prefix.
  EXPECT_EQ(reportActivityText(closedReport(R"({"reportable_type": "message"})")), QStringLiteral("Reported a message"));

  // A fragment without braces: the lambda below puts it between "{" and the fields of the case,
  // joined by a comma. The fields must not be empty, or the trailing comma makes the JSON invalid.
  const char* people = R"("offender": {"id": "o", "full_name": "Olu"}, "reporter": {"id": "r", "full_name": "Rae"},
                          "closer": {"id": "me", "full_name": "Mo"}, "closed_at": "2026-03-03T14:05:00Z")";
  auto report = [&](const char* fields) { return closedReport((std::string("{") + people + ", " + fields + "}").c_str()); };
  const ReportModel approved = report(R"("type": "new_post", "status": "accepted")");
  // Formatted by the same function as the text under test, so the expected sentences hold in any
  // time zone and locale.
  const QString at = reportDateTimeText(*approved.closedAt());
  // The second argument is the id of the viewer. It equals the closer's id "me" here, which gives
  // "You"; with "other" below, the closer's name Mo is used.
  EXPECT_EQ(reportOutcomeText(approved, QStringLiteral("me")),
            QStringLiteral("You agreed with this report at ") + at + QStringLiteral(".\n\nOlu was notified that their post was published."));
  // This report has no type and so falls back to hate; once declined, its text ends after the
  // time, with no sentence about Olu.
  EXPECT_EQ(reportOutcomeText(report(R"("status": "declined")"), QStringLiteral("other")),
            QStringLiteral("Mo disagreed with this report at ") + at + QStringLiteral("."));
  EXPECT_TRUE(reportOutcomeText(report(R"("type": "new_post", "status": "declined")"), QStringLiteral("x"))
                  .endsWith(QStringLiteral("Olu was notified that their post was not published.")));
  EXPECT_TRUE(reportOutcomeText(report(R"("reportable_type": "message", "status": "accepted")"), QStringLiteral("x"))
                  .endsWith(QStringLiteral("manually followed up by support staff.")));
  EXPECT_EQ(reportClosedSentence(approved, QStringLiteral("x")),
            QStringLiteral("Sorry but this report was closed by Mo whilst you were looking at it."));
}

TEST(ReportTexts, MentionsAndFooterLinks) {
  const QString id = QStringLiteral("0190a0b0-0000-7000-8000-00000000000a");
  const CommentModel comment{.id = QStringLiteral("c"),
                             .body = QStringLiteral("Hi @") + id + QStringLiteral(" and @") + id.toUpper(),
                             .mentions = QList<MentionModel>{MentionModel{.id = id, .fullName = QStringLiteral("Ada")}}};
  // The id ends in the letter a, so toUpper() really changes it. The second mention then no longer
  // matches and stays as typed, which shows that ids are compared with case.
  EXPECT_EQ(reportCommentBody(comment), QStringLiteral("Hi @Ada and @") + id.toUpper());

  const QList<ReportFooterRun> runs =
      reportFooterRuns(QStringLiteral("Read [the rules](RulesLink) or [help](Other)."));
  // The text splits into "Read ", "the rules", " or ", "help" and "."; the runs at 1 and 3 carry a
  // target and the plain ones between them have none.
  ASSERT_EQ(runs.size(), 5);
  EXPECT_EQ(runs.at(1).text, QStringLiteral("the rules"));
  EXPECT_EQ(runs.at(1).target, std::optional<QString>(QStringLiteral("RulesLink")));
  EXPECT_EQ(runs.at(3).target, std::optional<QString>(QStringLiteral("Other")));
  EXPECT_EQ(runs.at(4).text, QStringLiteral("."));
  EXPECT_FALSE(runs.at(0).target.has_value());
}

TEST(UserInfoTexts, DatesSuffixesAndExpiry) {
  struct Day {
    int day;
    const char* suffix;
  };
  // The last digit decides the suffix, except for 11, 12 and 13, which take "th"; 21, 22 and 23
  // follow the last digit again.
  for (const Day& d : {Day{1, "st"}, Day{2, "nd"}, Day{3, "rd"}, Day{4, "th"}, Day{11, "th"}, Day{12, "th"},
                       Day{13, "th"}, Day{21, "st"}, Day{22, "nd"}, Day{23, "rd"}, Day{31, "st"}}) {
    EXPECT_EQ(dayOfMonthSuffix(d.day), QLatin1String(d.suffix)) << d.day;
  }
  // Text that cannot be read as a date is shown unchanged, so the screen still displays what was
  // received.
  EXPECT_EQ(formatInfoDate(QStringLiteral("yesterday")), QStringLiteral("yesterday"));
  EXPECT_EQ(recoveryCodeExpiryText(QStringLiteral("soon")), QStringLiteral("soon"));
  EXPECT_EQ(recoveryCodeExpiryText(QString()), QString());
  // A local time without an offset reads as local time.
  const QLocale previous;
  // The default locale belongs to the whole process and fixes "PM" and the English day and month
  // names. It is put back below; an ASSERT in between could return early and leave it changed for
  // later tests.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(recoveryCodeExpiryText(QStringLiteral("2026-03-23T20:30:00")),
            QStringLiteral("This recovery code expires at 08:30 PM on Monday, 23rd March 2026."));
  QLocale::setDefault(previous);
}

}  // namespace
}  // namespace quorvel
