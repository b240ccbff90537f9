/*
 * Checks the cached notification list, the JSON form of a notification and the unread count. The
 * DAO tests replace or upsert rows and read them back by query or watch. The provider tests put a
 * container on top of the same database, where the count depends on both the notification rows and
 * the last-read time kept under "lastReadAt" in the config table. Those updates arrive
 * asynchronously, so the tests run the event loop until the expected count appears or five seconds
 * have passed.
 */
#include <QTest>

#include "core/async/fake_clock.h"
#include "data/database/drift_database_provider.h"
#include "data/database/notification_dao.h"
#include "data/database/notification_providers.h"
#include "data/database/support_dao.h"
#include "database_fixture.h"

namespace quorvel::testing {
namespace {

// Small numbers are enough, since the tests depend only on which time is earlier. Comparing two
// QDateTime values compares the instants, so the local time zone does not matter.
QDateTime at(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds); }

NotificationsTableCompanion notification(const QString& id, qint64 createdAt, bool isRead = false) {
  return NotificationsTableCompanion{.id = id,
                                     .typeString = "post_comment",
                                     .data = R"({"post_id":"p1"})",
                                     .createdAt = at(createdAt),
                                     .isRead = isRead};
}

class NotificationDaoTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
  }

  NotificationDao& dao() { return db->notificationDao(); }

  // The container's DAO providers hand out this test's database.
  core::ProviderContainer container() {
    // Each pointer shares ownership of the database but points at the DAO inside it. The database
    // thus stays alive as long as a provider holds the DAO, and the DAO is never deleted on its
    // own.
    return core::ProviderContainer(
        {}, {notificationDaoProvider.overrideWithValue(std::shared_ptr<NotificationDao>(db, &db->notificationDao())),
             supportDaoProvider.overrideWithValue(std::shared_ptr<SupportDao>(db, &db->supportDao()))});
  }

  std::shared_ptr<AppDatabase> db;
};

TEST_F(NotificationDaoTest, ListIsNewestFirstAndReplacedWhole) {
  Emissions<QList<NotificationsTableData>> seen;
  auto handle = dao().watchNotificationRows().listen(seen.onData());
  drain(*db);
  ASSERT_EQ(seen.values.size(), 1);
  EXPECT_TRUE(seen.values.last().isEmpty());

  // The creation times are out of order on purpose of the check: 300, 200, 100 has to come out as
  // n2, n3, n1.
  wait(dao().replaceNotifications({notification("n1", 100), notification("n2", 300), notification("n3", 200)}));
  drain(*db);
  ASSERT_EQ(seen.values.size(), 2) << "one replacement, one change notice";
  QStringList ids;
  for (const auto& row : seen.values.last()) ids.append(row.id);
  EXPECT_EQ(ids, (QStringList{"n2", "n3", "n1"}));

  // The table holds exactly the fetched list afterwards.
  wait(dao().replaceNotifications({notification("n4", 50)}));
  drain(*db);
  ASSERT_EQ(seen.values.last().size(), 1);
  EXPECT_EQ(seen.values.last().first().id, QString("n4"));

  wait(dao().replaceNotifications({}));
  drain(*db);
  EXPECT_TRUE(seen.values.last().isEmpty());
}

TEST_F(NotificationDaoTest, MarkingOneReadUpdatesItInPlace) {
  wait(dao().replaceNotifications({notification("n1", 100), notification("n2", 200)}));
  // The same id with the read flag set must update the existing row, not add a third one.
  wait(dao().upsertNotificationRow(notification("n1", 100, true)));
  // Sorted by id, so that index 0 is n1 and index 1 is n2.
  const auto rows = wait(dao().get<NotificationsTableData>({}, {{"id", false}}));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows.at(0).isRead);
  EXPECT_FALSE(rows.at(1).isRead);
  EXPECT_EQ(rows.at(0).data, QString(R"({"post_id":"p1"})"));
}

TEST_F(NotificationDaoTest, AFailedReplacementKeepsThePreviousList) {
  wait(dao().replaceNotifications({notification("n1", 100)}));
  auto broken = notification("n2", 200);
  broken.typeString = core::db::FieldValue<QString>(std::nullopt);  // NOT NULL column
  // n3 is valid by itself, but it must not be stored, and n1 must not be removed, when another row
  // of the same replacement fails.
  EXPECT_ANY_THROW(wait(dao().replaceNotifications({notification("n3", 300), broken})));
  const auto rows = wait(dao().get<NotificationsTableData>());
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first().id, QString("n1"));
}

TEST(UnreadNotificationCount, CountsUnreadNotificationsStrictlyAfterTheLastReadTime) {
  const QDateTime lastRead = at(1000);
  auto model = [](qint64 createdAt, bool isRead) {
    return NotificationModel{.id = "n", .typeString = "t", .data = "{}", .createdAt = at(createdAt), .isRead = isRead};
  };
  struct Case {
    qint64 createdAt;
    bool isRead;
    int expected;
  };
  // With the last read at 1000, a notification from exactly 1000 counts as read and the first
  // unread one is from 1001. The read flag takes a notification out of the count whatever its
  // time.
  for (const Case& c : {Case{999, false, 0}, Case{1000, false, 0}, Case{1001, false, 1}, Case{1001, true, 0}}) {
    EXPECT_EQ(unreadNotificationCount({model(c.createdAt, c.isRead)}, lastRead), c.expected)
        << "created at " << c.createdAt << ", read " << c.isRead;
  }
  EXPECT_EQ((unreadNotificationCount({model(1001, false), model(2000, false), model(5, false)}, lastRead)), 2);
}

TEST(NotificationModelJson, WritesTheServerKeys) {
  const NotificationModel model{
      .id = "n1", .typeString = "post_comment", .data = R"({"a":1})", .createdAt = at(1700000000), .isRead = true};
  const QJsonObject json = model.toJson();
  // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
  // order of writing.
  EXPECT_EQ(json.keys(), (QStringList{"created_at", "data", "id", "is_read", "type"}));
  EXPECT_EQ(json.value("type").toString(), QString("post_comment"));
  // The data stays a string that contains JSON; it is not turned into a nested object.
  EXPECT_EQ(json.value("data").toString(), QString(R"({"a":1})"));
  EXPECT_EQ(QDateTime::fromString(json.value("created_at").toString(), Qt::ISODateWithMs), at(1700000000));
  EXPECT_TRUE(json.value("is_read").toBool());
}

TEST_F(NotificationDaoTest, CountFollowsTheListAndTheStoredLastReadTime) {
  // Stored before the container exists, so that the count starts from this time and not from the
  // current one.
  wait(db->supportDao().upsertConfig(
      ConfigTableCompanion{.key = "lastReadAt", .value = at(1000).toString(Qt::ISODateWithMs)}));
  wait(dao().replaceNotifications({notification("old", 900), notification("edge", 1000), notification("new", 1001)}));

  auto providers = container();
  // Declared before the subscription, whose callback writes to it, so that it is destroyed after
  // the subscription.
  std::optional<int> count;
  auto sub = providers.listen(notificationCountProvider, [&](const auto*, const core::AsyncValue<int>& value) {
    // Values that are still loading are passed over, so only settled counts are recorded.
    if (value.hasValue() && !value.isLoading()) count = *value.valueOrNull();
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return count == 1; }, 5000)) << "count " << count.value_or(-1);

  // Nothing is refreshed by hand: the write to the table alone has to raise the count from 1 to 2.
  wait(dao().upsertNotificationRow(notification("newer", 1500)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return count == 2; }, 5000)) << "count " << count.value_or(-1);

  // Reading the list moves the last-read time: nothing is unread any more.
  auto task = providers.notifier(lastReadAtProvider).setLastReadAt(at(2000));
  wait(std::move(task));
  ASSERT_TRUE(QTest::qWaitFor([&] { return count == 0; }, 5000)) << "count " << count.value_or(-1);
  // The new time must also be in the config table, not just in the provider's state.
  const auto stored = wait(db->supportDao().getConfig("lastReadAt"));
  ASSERT_TRUE(stored && stored->value);
  EXPECT_EQ(QDateTime::fromString(*stored->value, Qt::ISODateWithMs), at(2000));
}

TEST_F(NotificationDaoTest, WithoutAStoredLastReadTimeOnlyLaterNotificationsCount) {
  // With the clock fixed at 5000, the time used in place of a stored one is known exactly. The
  // override has to be set before the providers first ask for it.
  core::FakeClock clock(at(5000));
  core::ScopedClockOverride useClock(clock);
  // Both are unread, but only the one from 6000 lies after the fixed time, so the count is 1.
  wait(dao().replaceNotifications({notification("before", 4000), notification("after", 6000)}));

  auto providers = container();
  // The count computed once the last-read time has loaded (as "now").
  bool lastReadLoaded = false;
  std::optional<int> count;
  auto lastRead = providers.listen(lastReadAtProvider, [&](const auto*, const core::AsyncValue<QDateTime>& value) {
    if (value.hasValue() && !value.isLoading()) lastReadLoaded = true;
  });
  auto sub = providers.listen(notificationCountProvider, [&](const auto*, const core::AsyncValue<int>& value) {
    // A count that arrives before the last-read time has loaded is ignored, because it was not
    // worked out from that time.
    if (lastReadLoaded && value.hasValue() && !value.isLoading()) count = *value.valueOrNull();
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return count.has_value(); }, 5000));
  EXPECT_EQ(providers.read(lastReadAtProvider).valueOrNull(), at(5000));
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace quorvel::testing
