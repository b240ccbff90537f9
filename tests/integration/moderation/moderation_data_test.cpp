// Reports and the moderators' view of members against the local backend:
// the queue's pages, one report, decisions and the count that follows them,
// filing reports of every kind, and a member's stats, channels, history,
// invites, sign-out, block and recovery code.

#include "../api/api_fixture.h"

#include "core/async/fake_clock.h"
#include "data/api/api_client.h"
#include "data/api/user_notifier.h"
#include "data/services/analytics_service.h"
#include "data/services/messenger_local_repository.h"
#include "data/services/profile_channel_service.h"
#include "data/services/profile_service.h"
#include "data/services/recovery_code_provider.h"
#include "data/services/report_service.h"
#include "data/services/user_info_invites_service.h"
#include "devserver/account_routes.h"
#include "devserver/comments_routes.h"
#include "devserver/feed_routes.h"
#include "devserver/moderation_routes.h"
#include "devserver/profile_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;
using namespace std::chrono_literals;

// The user as the client sees it, with the permissions as the only part that differs between
// tests. Setting it changes what the client believes it may do; the server goes by the member of
// the request instead.
UserModel moderationUser(QStringList permissions) {
  return UserModel{.id = QStringLiteral("0190a0b0-0000-7000-8000-000000000001"),
                   .firstName = QStringLiteral("Grace"),
                   .lastName = QStringLiteral("Hopper"),
                   .fullName = QStringLiteral("Grace Hopper"),
                   .permissions = std::move(permissions)};
}

// Runs the moderation services against stores that share one feed, so that posts, members,
// comments and reports refer to the same ids. Each test starts signed in, with the database open
// and two subscriptions that hold the database and the API client until TearDown().
class ModerationDataTest : public ApiFixture {
 protected:
  // The stores are built from the feed upwards, because the later ones are handed the earlier
  // ones. The container is made and signed in only after the routes are installed.
  void SetUp() override {
    ApiFixture::SetUp();
    devserver::installAccountRoutes(server);
    feed = std::make_shared<devserver::FeedStore>(40);
    comments = std::make_shared<devserver::CommentStore>(*feed, QJsonObject());
    profiles = std::make_shared<devserver::ProfileStore>(*feed);
    // Feed and profile routes ask only whether a request is signed in. The moderation routes
    // further down get the member itself, since their answers depend on who is asking.
    auto signedIn = [this](const devserver::HttpRequest& request) { return server.isSignedIn(request); };
    devserver::installFeedRoutes(server, feed, signedIn);
    devserver::installProfileRoutes(server, feed, profiles, signedIn);
    store = std::make_shared<devserver::ModerationStore>(feed, comments, profiles);
    devserver::installModerationRoutes(server, store,
                                       [this](const devserver::HttpRequest& request) { return server.memberOf(request); });
    auto& c = make({}, Databases::real);
    keepDatabase = c.listen(driftDatabaseProvider, [](auto, auto&) {});
    // The services are read, not watched: the client they share stays open
    // for the whole test, as the signed-in shell keeps it.
    keepClient = c.listen(apiClientProvider, [](auto, auto&) {});
    signIn(c);
    // Waits for the database here, so that no test body starts before it is open.
    wait(c.future(driftDatabaseProvider));
  }
  // Assigning an empty subscription ends the one held. That happens before the base class cleans
  // up, while the container they listen to still exists.
  void TearDown() override {
    keepClient = {};
    keepDatabase = {};
    ApiFixture::TearDown();
  }

  std::shared_ptr<ReportService> reports() { return container->read(reportServiceProvider); }
  // Takes a position in the feed's member list, which must be within range, and gives the id that
  // the profile and moderation routes know the member by.
  QString member(int m) const { return feed->members().at(m).value(QStringLiteral("id")).toString(); }
  // The query is not part of the compared path, so requests for different pages of one list are
  // counted together.
  qsizetype requests(const char* method, const QString& path) const {
    return server.requestLog().matching(method, path).size();
  }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::CommentStore> comments;
  std::shared_ptr<devserver::ProfileStore> profiles;
  std::shared_ptr<devserver::ModerationStore> store;
  core::ProviderSubscription keepDatabase;
  core::ProviderSubscription keepClient;
};

TEST_F(ModerationDataTest, TheQueueHoldsEveryKindAndStatusOverSeveralPages) {
  const MetaPage<ReportModel> first = wait(reports()->fetchReports(1));
  EXPECT_EQ(first.items().size(), 15);
  EXPECT_EQ(first.meta().currentPage(), 1);
  const int total = first.meta().total();
  // More than 30 reports at 15 a page need at least three pages: 31 would give 15, 15 and 1. The
  // loop below thus crosses more than one page boundary.
  EXPECT_GT(total, 30);
  QSet<QString> kinds, statuses, types;
  int seen = 0;
  // Begins at page 1 again although it is loaded already, so that seen covers the whole queue and
  // can be compared with the total.
  for (int page = 1; page <= first.meta().lastPage(); ++page) {
    const MetaPage<ReportModel> loaded = wait(reports()->fetchReports(page));
    for (const ReportModel& report : loaded.items()) {
      ++seen;
      kinds.insert(report.reportableTypeString());
      statuses.insert(report.statusString());
      types.insert(report.typeString());
      // A decided report must say who closed it and when, whether it was accepted or declined.
      if (report.status() != ReportStatus::open) EXPECT_TRUE(report.closer().has_value() && report.closedAt().has_value());
    }
  }
  EXPECT_EQ(seen, total);
  EXPECT_EQ(kinds, (QSet<QString>{"post", "comment", "profile", "message"}));
  EXPECT_EQ(statuses, (QSet<QString>{"open", "accepted", "declined"}));
  EXPECT_TRUE(types.contains(QStringLiteral("new_post")));
  EXPECT_GT(types.size(), 8);

  // Page 1 was asked twice (once above, once in the loop), then each later page with its number; always 15 a page.
  QStringList pages{QStringLiteral("1")};
  for (int page = 1; page <= first.meta().lastPage(); ++page) pages << QString::number(page);
  QStringList asked;
  for (const devserver::HttpRequest& request : server.requestLog().matching("GET", QStringLiteral("/api/reports"))) {
    asked << request.queryItem(QStringLiteral("page"));
    EXPECT_EQ(request.queryItem(QStringLiteral("per_page")), QStringLiteral("15"));
  }
  // Compared in order: with three pages the log must read 1, 1, 2, 3, with no page skipped or
  // asked for twice in the loop.
  EXPECT_EQ(asked, pages);
  EXPECT_GE(first.meta().lastPage(), 3);
}

TEST_F(ModerationDataTest, AcceptingRefreshesThePagesTheReportAndTheCount) {
  auto& c = *container;
  // The client asks for the count only when the user has this permission, so the user is set
  // before the provider is listened to.
  c.notifier(userProvider).setUser(moderationUser({QStringLiteral("view_moderation_reports")}));
  QList<int> counts;
  auto keepCount = c.listen(reportCountProvider, [&](auto, const core::AsyncValue<int>& v) {
    // While reloading, a value can still carry the former count. Leaving out the loading states
    // records only counts that have been settled.
    if (v.hasValue() && !v.isLoading()) counts.append(*v.valueOrNull());
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !counts.isEmpty(); }, 5000));
  const int before = counts.last();
  EXPECT_EQ(before, store->openCount());

  // Listening makes the page load again once it is invalidated, as it would for a page on screen;
  // the request count below measures that.
  auto keepPage = c.listen(reportIndexProvider(1), [](auto, auto&) {});
  const MetaPage<ReportModel> page = wait(c.future(reportIndexProvider(1)));
  // Relies on the first page of the seeded queue holding at least one open report.
  const ReportModel open = *std::find_if(page.items().begin(), page.items().end(),
                                         [](const ReportModel& r) { return r.status() == ReportStatus::open; });
  auto keepShow = c.listen(reportShowProvider(open.id()), [](auto, auto&) {});
  wait(c.future(reportShowProvider(open.id())));
  // Taken after the first load, so that exactly one further load can be demanded after the
  // decision.
  const qsizetype pageLoads = requests("GET", QStringLiteral("/api/reports"));

  wait(reports()->acceptReport(open));
  // Marks what was loaded before the decision as out of date. The futures read next then give the
  // new state and not the report as it was while open.
  invalidateReportData(c, open.id());
  const ReportModel accepted = wait(c.future(reportShowProvider(open.id())));
  EXPECT_EQ(accepted.status(), ReportStatus::accepted);
  EXPECT_EQ(accepted.closer()->fullName(), QStringLiteral("Grace Hopper"));
  wait(c.future(reportIndexProvider(1)));
  // One more request, for the single page that is listened to; the other pages are not fetched
  // again.
  EXPECT_EQ(requests("GET", QStringLiteral("/api/reports")), pageLoads + 1);
  // The count loads separately from the page and the report, so it is waited for. Accepting leaves
  // one open report fewer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return counts.last() == before - 1; }, 5000));

  // Deleting removes it from the queue.
  wait(reports()->deleteReport(accepted));
  // The store answers an id it no longer has with an empty object.
  EXPECT_TRUE(store->report(open.id()).isEmpty());
  // Ended in the test body, while the container and the list that the count's callback writes to
  // both still exist.
  keepShow = {};
  keepPage = {};
  keepCount = {};
}

TEST_F(ModerationDataTest, TheCountWithoutThePermissionIsOneZeroAndNoRequest) {
  auto& c = *container;
  // The user does have a permission, just not the one for reports, so the zero can be put down to
  // that one missing permission and not to an empty list.
  c.notifier(userProvider).setUser(moderationUser({QStringLiteral("view_invites")}));
  QList<int> counts;
  auto keep = c.listen(reportCountProvider, [&](auto, const core::AsyncValue<int>& v) {
    if (v.hasValue() && !v.isLoading()) counts.append(*v.valueOrNull());
  }, true);
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  clock.advance(120s);
  QCoreApplication::processEvents();
  EXPECT_EQ(counts, QList<int>{0});
  EXPECT_EQ(c.read(reportCountProvider).valueOrNull(), std::optional<int>(0));
  // The zero is decided on the client, without asking the server at all.
  EXPECT_EQ(requests("GET", QStringLiteral("/api/report-count")), 0);
  keep = {};
}

TEST_F(ModerationDataTest, TheCountPollsEveryMinuteAndStopsQuietlyAfterAFailure) {
  auto& c = *container;
  // Installed before the provider is first listened to, so that its polling timer is created on
  // the fake clock.
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  c.notifier(userProvider).setUser(moderationUser({QStringLiteral("view_moderation_reports")}));
  QList<int> counts;
  bool failed = false;
  auto keep = c.listen(reportCountProvider, [&](auto, const core::AsyncValue<int>& v) {
    // Remembers an error from any moment of the test, even if a later value has taken its place by
    // the end.
    if (v.hasError()) failed = true;
    if (v.hasValue() && !v.isLoading()) counts.append(*v.valueOrNull());
  });
  auto polled = [&] { return requests("GET", QStringLiteral("/api/report-count")); };
  // Waits for the timer as well as the first count. Were the clock advanced before the next poll
  // is scheduled, that poll would be timed from a later moment and the steps below would miss it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return counts.size() == 1 && clock.pendingTimers() >= 1; }, 5000));
  // At 59 of 60 seconds only the request of the first load may be in the log.
  clock.advance(59s);
  QCoreApplication::processEvents();
  EXPECT_EQ(polled(), 1);
  // Scripted after the first load and just before the minute is up, so that the failure hits the
  // second request.
  server.script("GET", QStringLiteral("/api/report-count"), ScriptedAnswer::status(500), 1);
  clock.advance(1s);
  // No script left pending means that the 500 really was handed to this poll.
  ASSERT_TRUE(QTest::qWaitFor([&] { return polled() == 2 && server.pendingScripts() == 0; }, 5000));
  // Three more minutes leave room for three polls, and none may come: one failure ends the
  // polling.
  clock.advance(180s);
  QCoreApplication::processEvents();
  EXPECT_EQ(polled(), 2);
  EXPECT_FALSE(failed);
  // The last good count stays in place; the failure neither clears it nor shows as an error.
  EXPECT_EQ(c.read(reportCountProvider).valueOrNull(), std::optional<int>(store->openCount()));
  keep = {};
}

TEST_F(ModerationDataTest, FilingSendsTheReasonValueAndDetailsForEveryKind) {
  const ReportReason selfHarm = *reportReasonOf(ReportType::self_harm_or_suicide);
  const QString postId = feed->posts().at(4).value(QStringLiteral("id")).toString();
  wait(reports()->submitReport(postId, ReportableType::post, selfHarm, QString()));
  const devserver::HttpRequest sent = server.requestLog().last();
  EXPECT_EQ(sent.path, QStringLiteral("/api/posts/") + postId + QStringLiteral("/reports"));
  // Details are sent as an empty string when the member gives none, not left out.
  EXPECT_EQ(sent.jsonObject(), (QJsonObject{{"type", "self_harm_or_suicide"}, {"details", ""}}));
  // The store lists the newest report first, so this is the one just filed.
  const ReportModel filed = ReportModel::fromJson(store->reports().first());
  EXPECT_EQ(filed.type(), ReportType::self_harm_or_suicide);
  EXPECT_EQ(filed.status(), ReportStatus::open);
  EXPECT_EQ(filed.post()->id(), postId);

  wait(reports()->submitReport(member(2), ReportableType::profile, *reportReasonOf(ReportType::impersonation),
                               QStringLiteral("Not who they say")));
  EXPECT_EQ(server.requestLog().last().path, QStringLiteral("/api/profiles/") + member(2) + QStringLiteral("/reports"));

  // A message: numeric ids only, checked before any request.
  const qsizetype before = server.requestLog().size();
  EXPECT_THROW(wait(reports()->submitReport(QStringLiteral("m-7"), ReportableType::message, selfHarm, QString())),
               std::invalid_argument);
  EXPECT_EQ(server.requestLog().size(), before);
  wait(reports()->submitReport(QStringLiteral("42"), ReportableType::message, selfHarm, QStringLiteral("x")));
  EXPECT_EQ(server.requestLog().last().path, QStringLiteral("/api/messages/42/reports"));
  // This device holds no message with the id 42 here, so the body has no copy of one. The next
  // test stores it first and finds the copy in the body.
  EXPECT_FALSE(server.requestLog().last().jsonObject().contains(QStringLiteral("message")));

  // A refused reason reaches the caller.
  const ReportReason bogus{.titleKey = {}, .descriptionKey = {}, .value = QStringLiteral("shouting")};
  try {
    // The client does not check the reason against its own list; the unknown value goes out as it
    // is and the server turns it down.
    wait(reports()->submitReport(postId, ReportableType::post, bogus, QString()));
    // Reached only when nothing was thrown. The try block takes the place of EXPECT_THROW because
    // the error's status is examined as well.
    ADD_FAILURE() << "no error";
  } catch (const core::RequestError& error) {
    EXPECT_EQ(error.status(), 422);
  }
}

TEST_F(ModerationDataTest, AStoredMessageIsSentWithItsDateInMilliseconds) {
  // A message the older messenger keeps on this device (which stores whole seconds).
  const QDateTime date = QDateTime::fromSecsSinceEpoch(1'767'000'000, Qt::UTC);
  const MessageModel stored{.id = 42, .date = date, .senderId = QStringLiteral("u9"), .textContent = QStringLiteral("hi"),
                            .messageThreadId = QStringLiteral("700")};
  wait(container->read(messengerLocalRepositoryProvider)->saveLegacyMessage(stored, false));
  wait(reports()->submitReport(QStringLiteral("42"), ReportableType::message, *reportReasonOf(ReportType::spam),
                               QString()));
  EXPECT_EQ(server.requestLog().last().path, QStringLiteral("/api/messages/42/reports"));
  // The stored 1767000000 seconds go out as 1767000000000 milliseconds. The id passed in as the
  // text 42 becomes a number in the copy, while the ids of the sender and the thread stay strings.
  EXPECT_EQ(server.requestLog().last().jsonObject(),
            (QJsonObject{{"type", "spam"},
                         {"details", ""},
                         {"message", QJsonObject{{"id", 42}, {"textContent", "hi"}, {"senderId", "u9"},
                                                 {"messageThreadId", "700"}, {"date", qint64(1'767'000'000'000)}}}}))
      << QJsonDocument(server.requestLog().last().jsonObject()).toJson().toStdString();
}

TEST_F(ModerationDataTest, AMembersInformationForModerators) {
  auto& c = *container;
  const QString id = member(1);
  const ProfileStatsModel stats = wait(c.read(profileServiceProvider)->fetchProfileStats(id));
  EXPECT_GT(stats.postCount().toInt(), 0);
  const auto channels = c.read(profileChannelServiceProvider);
  // Which of the three lists a group falls into depends on the seeded data, so only their sum is
  // checked.
  const int groups = int(wait(channels->adminGroups(id)).size() + wait(channels->memberGroups(id)).size() +
                         wait(channels->waitingGroups(id)).size());
  EXPECT_GT(groups, 0);
  const QList<AnalyticModel> history = wait(c.read(analyticsServiceProvider)->fetchProfileAnalytics(id));
  EXPECT_GT(history.size(), 5);
  EXPECT_FALSE(history.first().createdAt().isEmpty());

  // The seeded quota without a total gives 4 slots; five more are asked for as {"increment": 5}.
  const auto invites = c.read(userInfoInvitesServiceProvider);
  EXPECT_EQ(wait(invites->fetchProfileInviteQuota(id)).total(), 4);
  EXPECT_FALSE(wait(invites->fetchProfileInvitees(id)).isEmpty());
  // The increment is added to the present total rather than replacing it: 4 + 5 = 9.
  EXPECT_EQ(wait(invites->giveMoreInvites(id, 5)).total(), 9);
  EXPECT_EQ(server.requestLog().last().jsonObject(), (QJsonObject{{"increment", 5}}));

  // Sign-out: a refusal carries the server's message.
  wait(c.read(profileServiceProvider)->signOutProfile(id));
  EXPECT_TRUE(store->signedOut.contains(id));
  try {
    // The seeded data gives this member no session to end, so the server refuses instead of
    // reporting a success that changed nothing.
    wait(c.read(profileServiceProvider)->signOutProfile(member(5)));
    ADD_FAILURE() << "no error";
  } catch (const core::RequestError& error) {
    EXPECT_EQ(error.status(), 422);
    // The error carries the parsed body of the answer, so a caller can show the server's own
    // words.
    EXPECT_EQ(error.data().toObject().value(QStringLiteral("message")).toString(),
              QStringLiteral("This member has no active sessions to end."));
  }

  // Blocking saves the profile the server answers.
  const ProfileModel blocked = wait(c.read(profileServiceProvider)->blockUser(id));
  EXPECT_TRUE(blocked.blockedAt().has_value());
  // The request names only the member to be blocked; the name of the one who blocked is filled in
  // by the server.
  EXPECT_EQ(blocked.blockedByName(), std::optional<QString>(QStringLiteral("Grace Hopper")));
  // Unblocking also answers with the profile, whose block date is empty again.
  EXPECT_FALSE(wait(c.read(profileServiceProvider)->unblockUser(id)).blockedAt().has_value());

  // Recovery codes: the current one stays until a new one is made.
  auto keep = c.listen(recoveryCodeProvider(id), [](auto, auto&) {});
  const RecoveryCodeModel code = wait(c.future(recoveryCodeProvider(id)));
  // Asking a second time through the service gives the same code, so merely reading it does not
  // renew it.
  EXPECT_EQ(wait(c.read(authServiceProvider)->getRecoveryCode(id)), code);
  wait(c.notifier(recoveryCodeProvider(id)).generateRecoveryCode());
  // Read without a further wait, since the new code is in the provider by the time the call above
  // has finished.
  EXPECT_NE(c.read(recoveryCodeProvider(id)).valueOrNull()->code(), code.code());

  // A refused renewal ends in the error, not in loading.
  server.script("POST", QStringLiteral("/api/recovery-codes/<id>"), ScriptedAnswer::status(500), 1);
  // The failure goes two ways: it is thrown to the caller and kept as the provider's state, so
  // whoever only listens learns of it too.
  EXPECT_THROW(wait(c.notifier(recoveryCodeProvider(id)).generateRecoveryCode()), core::RequestError);
  EXPECT_TRUE(c.read(recoveryCodeProvider(id)).hasError());
  EXPECT_FALSE(c.read(recoveryCodeProvider(id)).isLoading());
  keep = {};
}

// Signs in anew over the member from SetUp(). Changing the client's user alone would not do,
// because the server judges by the member behind each request.
TEST_F(ModerationDataTest, MembersWithoutThePermissionsAreRefused) {
  // The seeded member who is no moderator.
  wait(container->read(authServiceProvider)->signIn(QStringLiteral("+1"), QString::fromLatin1(devserver::kPlainMemberPhone),
                                                     QStringLiteral("123456")));
  // Makes the providers take up the new sign-in, so that the requests below go out as this member.
  container->flush();
  try {
    wait(reports()->fetchReports(1));
    ADD_FAILURE() << "no error";
  } catch (const core::RequestError& error) {
    EXPECT_EQ(error.status(), 403);
  }
  // Every member may invite (view_invites), but only moderators read recovery codes.
  try {
    wait(container->read(authServiceProvider)->getRecoveryCode(member(1)));
    ADD_FAILURE() << "no error";
  } catch (const core::RequestError& error) {
    EXPECT_EQ(error.status(), 403);
  }
  // Filing stays open to every member.
  wait(reports()->submitReport(member(2), ReportableType::profile, *reportReasonOf(ReportType::spam), QString()));
}

}  // namespace
}  // namespace quorvel::testing
