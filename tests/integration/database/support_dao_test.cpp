/*
 * Runs SupportDao against a real database built for each test: the queues of views and watch
 * events, resolved urls, the invite checklist and the registration draft. The two queues follow
 * one pattern: rows are read, then deleted by the ids that were read, so rows added in between
 * survive. View rows are written through newsDao and read, counted and deleted through SupportDao,
 * so both work on the same table. Tests that watch a value drain the database before looking at
 * what has been emitted.
 */
#include "data/database/invite_channel_row_conversions.h"
#include "data/database/news_dao.h"
#include "data/database/support_dao.h"
#include "data/database/video_watch_event_row_conversions.h"
#include "database_fixture.h"

namespace quorvel::testing {
namespace {

class SupportDaoTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
  }

  SupportDao& dao() { return db->supportDao(); }

  // Only the id varies, so two calls with the same id describe the same row. The time is in whole
  // seconds, which lets it read back unchanged.
  static ViewsTableCompanion view(const QString& id) {
    return ViewsTableCompanion{.id = id,
                               .typeString = "post",
                               .viewedAt = QDateTime::fromSecsSinceEpoch(1700000000),
                               .meta = R"({"version":"1.1.9","os":"windows","source":"feed"})"};
  }

  // Sorted so that the comparisons do not depend on the order in which allViews returns rows.
  QStringList viewIds() {
    QStringList ids;
    for (const auto& row : wait(dao().allViews())) ids.append(row.id);
    ids.sort();
    return ids;
  }

  std::shared_ptr<AppDatabase> db;
};

TEST_F(SupportDaoTest, ViewQueueCountsAndDeletesOnlyTheIdsItIsGiven) {
  Emissions<int> counts;
  auto handle = dao().watchViewRowCount().listen(counts.onData());
  drain(*db);
  // Exactly one emission is expected here: an empty table reports 0 and does not stay silent.
  // Later checks look only at the last value, so they do not depend on how many emissions the
  // writes cause.
  ASSERT_EQ(counts.values, QList<int>{0});

  wait(db->newsDao().upsertViewRow(view("p1")));
  wait(db->newsDao().upsertViewRow(view("p2")));
  // A second view of the same post keeps one row.
  wait(db->newsDao().upsertViewRow(view("p2")));
  drain(*db);
  EXPECT_EQ(counts.values.last(), 2);
  // This snapshot holds p1 and p2 and stands for what a flush would send. p3 is added after it, so
  // deleting by the snapshot's ids must leave p3 and a count of 1.
  const auto read = wait(dao().allViews());
  ASSERT_EQ(read.size(), 2);

  // A view queued while the flush waits for the server stays queued.
  wait(db->newsDao().upsertViewRow(view("p3")));
  QStringList sent;
  for (const auto& row : read) sent.append(row.id);
  wait(dao().deleteViews(sent));
  drain(*db);
  EXPECT_EQ(viewIds(), QStringList{"p3"});
  EXPECT_EQ(counts.values.last(), 1);

  // Ids that are gone, and an empty list, delete nothing.
  wait(dao().deleteViews({"p1", "zz"}));
  // An empty list must mean no rows, not a missing filter that would clear the table.
  wait(dao().deleteViews({}));
  EXPECT_EQ(viewIds(), QStringList{"p3"});
}

TEST_F(SupportDaoTest, ViewRowReadsBackAsQueued) {
  wait(db->newsDao().upsertViewRow(view("p1")));
  const auto rows = wait(dao().allViews());
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first().typeString, QString("post"));
  EXPECT_EQ(rows.first().viewedAt.toSecsSinceEpoch(), 1700000000);
  EXPECT_EQ(rows.first().meta, view("p1").meta.value());
}

// Leaves the id unset, so the database assigns one on insert.
VideoWatchEventsTableCompanion watchEvent(const QString& videoId) {
  return VideoWatchEventsTableCompanion{.videoId = videoId,
                                        .durationWatched = 1200,
                                        .videoDuration = 30000,
                                        .stoppedReasonString = "skipped",
                                        .startedAt = QDateTime::fromSecsSinceEpoch(1700000000),
                                        .stoppedAt = QDateTime::fromSecsSinceEpoch(1700000002),
                                        .deviceType = "windows",
                                        .appVersion = "1.1.9"};
}

TEST_F(SupportDaoTest, WatchEventQueueAssignsIdsAndDeletesWhatWasSent) {
  Emissions<int> counts;
  auto handle = dao().countVideoWatchEvents().listen(counts.onData());
  drain(*db);
  ASSERT_EQ(counts.values, QList<int>{0});

  // insertWatchEventRow returns the id the database assigned, which the checks below use to
  // recognise the row.
  const qint64 first = wait(dao().insertWatchEventRow(watchEvent("v1")));
  const qint64 second = wait(dao().insertWatchEventRow(watchEvent("v2")));
  EXPECT_GT(second, first);
  drain(*db);
  EXPECT_EQ(counts.values.last(), 2);

  const auto read = wait(dao().allWatchEvents());
  ASSERT_EQ(read.size(), 2);
  // Inserted after the snapshot in read, so it is not among the ids deleted and must be the one
  // row left.
  const qint64 third = wait(dao().insertWatchEventRow(watchEvent("v3")));
  QList<qint64> sent;
  for (const auto& row : read) sent.append(row.id);
  wait(dao().deleteWatchEvents(sent));
  wait(dao().deleteWatchEvents({}));
  const auto left = wait(dao().allWatchEvents());
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left.first().id, third);
  EXPECT_EQ(left.first().videoId, QString("v3"));
  EXPECT_EQ(left.first().stoppedReasonString, QString("skipped"));
  drain(*db);
  EXPECT_EQ(counts.values.last(), 1);

  // Ids are never reused after a deletion, and an id that exists cannot be inserted again.
  const qint64 fourth = wait(dao().insertWatchEventRow(watchEvent("v4")));
  EXPECT_GT(fourth, third);
  // Setting the id makes the insert ask for that exact key. Row third still exists, so the insert
  // must throw and not overwrite it, leaving v3 and v4 as the two rows.
  auto duplicate = watchEvent("v5");
  duplicate.id = third;
  EXPECT_ANY_THROW(wait(dao().insertWatchEventRow(duplicate)));
  EXPECT_EQ(wait(dao().allWatchEvents()).size(), 2);
}

TEST_F(SupportDaoTest, ResolvedUrlIsNoneUntilWritten) {
  Emissions<std::optional<QString>> seen;
  auto handle = dao().watchResolvedUrl("att-1").listen(seen.onData());
  drain(*db);
  ASSERT_EQ(seen.values.size(), 1);
  // With no row for the id, the watch still emits once, with an empty optional, so a listener can
  // tell that nothing is stored from having heard nothing yet.
  EXPECT_FALSE(seen.values.last().has_value());
  wait(dao().insertOrUpdate(ResolvedUrlsTableCompanion{.id = "att-1", .url = "https://files.example/att-1"}));
  drain(*db);
  EXPECT_EQ(seen.values.last(), QString("https://files.example/att-1"));
}

TEST_F(SupportDaoTest, InviteChecklistKeepsOneRowPerChannel) {
  wait(dao().upsertInviteChannelRow(UserInviteChannelsTableCompanion{.channelId = "c1", .isChecked = true}));
  wait(dao().upsertInviteChannelRow(UserInviteChannelsTableCompanion{.channelId = "c2", .isChecked = true}));
  // The second write for c1 comes from a model through the conversion, and the rows below are
  // turned back into models, so both directions are exercised. The later write wins, leaving c1
  // unchecked.
  wait(dao().upsertInviteChannelRow(toUserInviteChannelsCompanion({.channelId = "c1", .isChecked = false})));
  QHash<QString, bool> checked;
  for (const auto& row : wait(dao().allInviteChannels())) {
    const UserInviteChannelModel model = userInviteChannelModelFromRow(row);
    checked.insert(model.channelId(), model.isChecked());
  }
  EXPECT_EQ(checked, (QHash<QString, bool>{{"c1", false}, {"c2", true}}));
}

TEST_F(SupportDaoTest, RegistrationDraftHoldsAtMostOneRow) {
  EXPECT_FALSE(wait(dao().firstNewUserRow()).has_value());
  wait(dao().replaceNewUserRow(NewUsersTableCompanion{.firstName = QString("Ada")}));
  wait(dao().replaceNewUserRow(
      NewUsersTableCompanion{.firstName = QString("Ada"), .secondName = QString("Byron"), .locationId = QString("7")}));
  // Counts all the rows, because firstNewUserRow returns at most one and could not reveal a
  // leftover from the first draft.
  EXPECT_EQ(wait(dao().get<NewUsersTableData>()).size(), 1);
  const auto draft = wait(dao().firstNewUserRow());
  ASSERT_TRUE(draft.has_value());
  EXPECT_EQ(draft->secondName, QString("Byron"));
  EXPECT_EQ(draft->locationId, QString("7"));
  // A field never set in the companion reads back as an empty optional.
  EXPECT_FALSE(draft->dateOfBirth.has_value());

  wait(dao().deleteNewUserRows());
  EXPECT_FALSE(wait(dao().firstNewUserRow()).has_value());
}

// Takes a model through the companion, the table and back. The start and stop times carry
// milliseconds on purpose, to show that they are lost in storage.
TEST_F(SupportDaoTest, AWatchEventReadsBackWithItsAssignedIdAndWholeSeconds) {
  const VideoWatchEventModel event{.videoId = "v1",
                                   .durationWatched = 4200,
                                   .videoDuration = 60000,
                                   .stoppedReasonString = core::enumValueName(VideoWatchStoppedReason::closedPage),
                                   .startedAt = QDateTime::fromMSecsSinceEpoch(1700000000250, Qt::UTC),
                                   .stoppedAt = QDateTime::fromMSecsSinceEpoch(1700000004900, Qt::UTC),
                                   .deviceType = "windows",
                                   .appVersion = "1.1.9"};
  const VideoWatchEventsTableCompanion row = toVideoWatchEventsCompanion(event);
  // The model has no id, so the companion must leave it out for the database to assign one.
  EXPECT_FALSE(row.id.present());
  const qint64 id = wait(dao().insertWatchEventRow(row));
  const auto rows = wait(dao().allWatchEvents());
  ASSERT_EQ(rows.size(), 1);
  const VideoWatchEventModel back = videoWatchEventModelFromRow(rows.first());
  EXPECT_EQ(back.id(), id);
  EXPECT_EQ(back.stoppedReasonString(), QString("closedPage"));
  EXPECT_EQ(back.startedAt().toSecsSinceEpoch(), 1700000000);
  // Fractions are cut off, not rounded: 1700000004900 ms comes back as 1700000004 s, although the
  // next second is nearer.
  EXPECT_EQ(back.stoppedAt().toSecsSinceEpoch(), 1700000004);
  // Puts back the three fields that are expected to differ, the id and the two times, so that one
  // comparison covers all the others.
  EXPECT_EQ(back.with(&VideoWatchEventModel::id, std::nullopt)
                .with(&VideoWatchEventModel::startedAt, event.startedAt())
                .with(&VideoWatchEventModel::stoppedAt, event.stoppedAt()),
            event);
}

}  // namespace
}  // namespace quorvel::testing
