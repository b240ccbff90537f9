/*
 * Checks the table of config flags through the support DAO: first by writing, reading and deleting
 * single keys, then by watching one key, and last through the provider that decides whether the
 * swipe hint is shown. For that provider a flag is the existence of its row, whatever value the
 * row holds. The provider test replaces the DAO provider so that both sides work on the same
 * database.
 */
#include <QTest>

#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"
#include "data/database/support_providers.h"
#include "database_fixture.h"

namespace quorvel::testing {
namespace {

class ConfigFlagsTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
  }

  SupportDao& dao() { return db->supportDao(); }

  std::shared_ptr<AppDatabase> db;
};

TEST_F(ConfigFlagsTest, FlagsAreWrittenReadAndDeletedByKey) {
  EXPECT_FALSE(wait(dao().getConfig("missedDialogShown")).has_value());
  wait(dao().upsertConfig(ConfigTableCompanion{.key = "missedDialogShown", .value = QString("true")}));
  wait(dao().upsertConfig(ConfigTableCompanion{.key = "pendingChannelCodeSignUp", .value = QString("1")}));

  auto row = wait(dao().getConfig("missedDialogShown"));
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->value, QString("true"));
  EXPECT_FALSE(row->dateTimeValue.has_value());

  // Writing the key again replaces its value; the date-time column is left alone.
  wait(dao().upsertConfig(ConfigTableCompanion{.key = "missedDialogShown",
                                               .value = QString("false"),
                                               .dateTimeValue = QDateTime::fromSecsSinceEpoch(1700000000)}));
  // The companion leaves out the date-time, so the upsert writes only the value. The value goes
  // from "false" back to "true", while the 1700000000 stored a step earlier has to remain.
  wait(dao().upsertConfig(ConfigTableCompanion{.key = "missedDialogShown", .value = QString("true")}));
  row = wait(dao().getConfig("missedDialogShown"));
  EXPECT_EQ(row->value, QString("true"));
  ASSERT_TRUE(row->dateTimeValue.has_value());
  EXPECT_EQ(row->dateTimeValue->toSecsSinceEpoch(), 1700000000);

  wait(dao().deleteConfig("pendingChannelCodeSignUp"));
  EXPECT_FALSE(wait(dao().getConfig("pendingChannelCodeSignUp")).has_value());
  // Deleting one key leaves the other row in place.
  EXPECT_TRUE(wait(dao().getConfig("missedDialogShown")).has_value());
  // Deleting a key that is not there is no error.
  wait(dao().deleteConfig("pendingChannelCodeSignUp"));
}

TEST_F(ConfigFlagsTest, WatchConfigFollowsItsKeyOnly) {
  Emissions<std::optional<ConfigTableData>> seen;
  auto handle = dao().watchConfig("welcomePage").listen(seen.onData());
  drain(*db);
  ASSERT_EQ(seen.values.size(), 1);
  // A key without a row is reported at once as an empty optional, so a listener need not wait for
  // the first write.
  EXPECT_FALSE(seen.values.last().has_value());

  wait(dao().upsertConfig(ConfigTableCompanion{.key = "welcomePage", .value = QString("true")}));
  drain(*db);
  ASSERT_TRUE(seen.values.last().has_value());
  EXPECT_EQ(seen.values.last()->value, QString("true"));

  wait(dao().deleteConfig("welcomePage"));
  drain(*db);
  // Deletion shows up as an empty optional on the same stream, which remains open.
  EXPECT_FALSE(seen.values.last().has_value());
}

TEST_F(ConfigFlagsTest, SwipeHintShowsUntilTheFlagRowExistsWhateverItsValue) {
  core::ProviderContainer providers(
      {}, {supportDaoProvider.overrideWithValue(std::shared_ptr<SupportDao>(db, &db->supportDao()))});
  // Every value the provider settles on, in order.
  QList<bool> shown;
  auto sub = providers.listen(swipeHintShowProvider, [&](const auto*, const core::AsyncValue<bool>& value) {
    // Keeps settled values only and skips repeats, so `shown` records changes and not every
    // notification.
    if (value.hasValue() && !value.isLoading() && (shown.isEmpty() || shown.last() != *value.valueOrNull())) {
      shown.append(*value.valueOrNull());
    }
  });
  // The initial value has to arrive before the flag is written; otherwise the leading true could
  // be missed and shown.last() would have nothing to read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
  EXPECT_EQ(shown, QList<bool>{true});

  // The row is written with no value at all, and the hint must still disappear.
  wait(dao().upsertConfig(ConfigTableCompanion{.key = "swipeHintOverlayShown", .value = std::nullopt}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.last() == false; }, 5000));

  // A row whose value reads "false" still hides it: nothing changes until the
  // row goes (what it does in between shows in `shown`).
  wait(dao().upsertConfig(ConfigTableCompanion{.key = "swipeHintOverlayShown", .value = QString("false")}));
  wait(dao().deleteConfig("swipeHintOverlayShown"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.last() == true; }, 5000));
  // After the first value there are just two changes: the row hides the hint, and deleting the row
  // brings it back.
  EXPECT_EQ(shown, (QList<bool>{true, false, true}));
}

}  // namespace
}  // namespace quorvel::testing
