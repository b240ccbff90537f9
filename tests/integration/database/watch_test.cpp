/*
 * Checks when a watched query emits: once with the current result after listening, then again
 * after a commit that is reported as touching a table it reads, cascades included. SetUp seeds
 * post p1 with image i1 and a channel ch1, and the tests write against those rows. The central
 * test puts one counting watcher on each observed table, runs a write and compares the tables that
 * emitted again with an expected list. The others look at the emitted results, cancellation,
 * writes through another accessor and rollback.
 */
#include "data/database/channel_dao.h"
#include "data/database/post_dao.h"
#include "data/database/support_dao.h"
#include "database_fixture.h"

namespace quorvel::testing {
namespace {

using core::db::SqlCondition;
using core::db::UpdateKind;

class WatchTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
    // The post goes in before image i1, whose postId refers to it; the database refuses an image
    // whose post does not exist.
    wait(db->postDao().insertOrUpdate(PostsTableCompanion{
        .id = "p1", .typeString = "post", .body = "b", .createdAt = QDateTime::fromSecsSinceEpoch(10)}));
    wait(db->channelDao().insertOrUpdate(ChannelsTableCompanion{.id = "ch1", .name = "Alpha"}));
    wait(db->postDao().insertOrUpdate(
        ImagesTableCompanion{.id = "i1", .fileId = "f", .blurHash = "b", .ratio = 1.0, .postId = "p1"}));
  }

  // One watcher per table, each counting its emissions.
  struct Watchers {
    // Listeners write here through a raw pointer, so a Watchers object must stay at one address.
    // It is declared before handles and therefore destroyed after them.
    QHash<QString, int> counts;
    std::vector<core::Subscription> handles;
  };

  // Starts a watcher per table and returns once each has emitted exactly once, so that a count
  // above 1 later on can only come from a write.
  std::unique_ptr<Watchers> watchAll(const QStringList& tables) {
    auto watchers = std::make_unique<Watchers>();
    for (const QString& table : tables) {
      // Points into the heap object, so it stays valid when the unique_ptr is returned to the
      // caller.
      auto* counts = &watchers->counts;
      watchers->handles.push_back(
          db->postDao()
              .watchQuery<int>({table},
                               [table](core::db::SqliteConnection& c) {
                                 // Only the emission matters, not the number: updating a channel
                                 // leaves the count at 1, yet its watcher is expected to run
                                 // again. The table name is put into the text because SQL cannot
                                 // bind an identifier as a parameter.
                                 return c.selectValue(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt();
                               })
              .listen([counts, table](const int&) { ++(*counts)[table]; }));
    }
    drain(*db);
    for (const QString& table : tables)
      EXPECT_EQ(watchers->counts.value(table), 1) << "first emission of " << table.toStdString();
    return watchers;
  }

  static QStringList reemitted(const Watchers& watchers) {
    QStringList tables;
    for (auto it = watchers.counts.cbegin(); it != watchers.counts.cend(); ++it) {
      if (it.value() > 1) tables.append(it.key());
    }
    // QHash iterates in no fixed order, so the names are sorted to match the expected lists.
    tables.sort();
    return tables;
  }

  // A table left out here cannot appear in a case's result, even if a write would wake its
  // watchers.
  const QStringList observed{"posts",
                             "images",
                             "videos",
                             "files",
                             "attachments",
                             "post_feed_indexes",
                             "channels",
                             "members",
                             "member_suggestions",
                             "channel_feed_indexes",
                             "config"};
  std::shared_ptr<AppDatabase> db;
};

TEST_F(WatchTest, FirstEmissionIsTheCurrentResultThenEveryCommittedWrite) {
  Emissions<QList<PostsTableData>> posts;
  auto handle = db->postDao().watch<PostsTableData>({}, {{QStringLiteral("id"), false}}).listen(posts.onData());
  drain(*db);
  ASSERT_EQ(posts.values.size(), 1);
  EXPECT_EQ(posts.values.first().size(), 1);

  wait(db->postDao().insertOrUpdateAll(QList<PostsTableCompanion>{
      {.id = "p2", .typeString = "post", .body = "b", .createdAt = QDateTime::fromSecsSinceEpoch(20)},
      {.id = "p3", .typeString = "post", .body = "b", .createdAt = QDateTime::fromSecsSinceEpoch(30)}}));
  // No drain comes after the write, so the emission must already have arrived when wait returns.
  // Two inserted posts make one emission, not two.
  ASSERT_EQ(posts.values.size(), 2) << "a batch notifies once, after the commit";
  EXPECT_EQ(posts.values.last().size(), 3);

  handle.cancel();
  wait(db->postDao().deleteWhere<PostsTableData>(SqlCondition::equals("id", "p3")));
  EXPECT_EQ(posts.values.size(), 2) << "a cancelled watch receives nothing more";
}

TEST_F(WatchTest, WatchSingleEmitsNoneUntilTheRowExists) {
  Emissions<std::optional<ConfigTableData>> flag;
  auto handle =
      db->supportDao()
          .watchSingle<ConfigTableData>(SqlCondition::equals(QStringLiteral("key"), QStringLiteral("welcomePage")))
          .listen(flag.onData());
  drain(*db);
  wait(db->supportDao().insertOrUpdate(ConfigTableCompanion{.key = "welcomePage", .value = "true"}));
  // Listening on a missing row gives a first emission without a value rather than silence; the
  // insert then gives the second.
  ASSERT_EQ(flag.values.size(), 2);
  EXPECT_FALSE(flag.values.first().has_value());
  ASSERT_TRUE(flag.values.last().has_value());
  EXPECT_EQ(flag.values.last()->value, QStringLiteral("true"));
}

TEST_F(WatchTest, WritesWakeTheWatchersOfTheTablesTheyTouch) {
  // A write is kept as a function so that its statement starts only after the watchers are in
  // place. The cases share one database and run in order, so later ones see the deletions of
  // earlier ones.
  struct Case {
    const char* what;
    std::function<QCoro::Task<void>(AppDatabase&)> write;
    const char* expected;  // the tables whose watchers run again, sorted
  };
  const QList<Case> cases{
      {"updating a channel",
       [](AppDatabase& d) -> QCoro::Task<void> {
         auto task =
             d.channelDao().update(ChannelsTableCompanion{.unseenPostCount = 0}, SqlCondition::equals("id", "ch1"));
         co_await std::move(task);
       },
       "channels"},
      {"deleting a post cascades to media, feed indexes and, through images, channels",
       [](AppDatabase& d) -> QCoro::Task<void> {
         // No video, file or attachment is seeded and ch1 does not use i1, yet those watchers run:
         // the set follows the references between tables, not the rows actually removed.
         auto task = d.postDao().deleteWhere<PostsTableData>(SqlCondition::equals("id", "p1"));
         co_await std::move(task);
       },
       "attachments channels files images post_feed_indexes posts videos"},
      {"deleting a channel",
       [](AppDatabase& d) -> QCoro::Task<void> {
         auto task = d.channelDao().deleteWhere<ChannelsTableData>(SqlCondition::equals("id", "ch1"));
         co_await std::move(task);
       },
       "channel_feed_indexes channels images member_suggestions members"},
      {"inserting a post wakes no image watcher",
       [](AppDatabase& d) -> QCoro::Task<void> {
         auto task = d.postDao().insertOrUpdate(PostsTableCompanion{
             .id = "p9", .typeString = "post", .body = "b", .createdAt = QDateTime::fromSecsSinceEpoch(1)});
         co_await std::move(task);
       },
       "posts"},
      {"a custom statement that names posts without a kind",
       [](AppDatabase& d) -> QCoro::Task<void> {
         const QVariantList params{1, QString("p1")};
         // Without a kind the write could be a delete, so the same tables wake as for deleting a
         // post. p1 is already gone by now and the statement changes no row: for a custom
         // statement the declared writes decide, not the row count.
         const QList<core::db::TableUpdate> writes{{QString("posts"), UpdateKind::Unknown}};
         auto task = d.postDao().customUpdate(
             QString("UPDATE posts SET comment_count = comment_count + ?1 WHERE id = ?2"), params, writes);
         co_await std::move(task);
       },
       "attachments channels files images post_feed_indexes posts videos"},
      {"an unrelated table",
       [](AppDatabase& d) -> QCoro::Task<void> {
         auto task = d.supportDao().insertOrUpdate(ConfigTableCompanion{.key = "k", .value = "v"});
         co_await std::move(task);
       },
       "config"},
      {"an update that matches no row wakes nobody",
       [](AppDatabase& d) -> QCoro::Task<void> {
         // Unlike the custom statement above, a typed update that changes no row stays silent.
         auto task = d.postDao().update(PostsTableCompanion{.isViewed = true}, SqlCondition::equals("id", "nope"));
         co_await std::move(task);
       },
       ""},
      {"an update with no present column runs nothing",
       [](AppDatabase& d) -> QCoro::Task<void> {
         auto task = d.postDao().update(PostsTableCompanion{}, SqlCondition::equals("id", "p1"));
         co_await std::move(task);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // New watchers for every case, so the counts start again from one emission each.
    auto watchers = watchAll(observed);
    wait(c.write(*db));
    EXPECT_EQ(reemitted(*watchers).join(u' '), QString::fromUtf8(c.expected));
  }
}

TEST_F(WatchTest, CascadedRowsAreGoneInTheReemittedResult) {
  Emissions<QList<ImagesTableData>> images;
  auto handle = db->postDao().watch<ImagesTableData>().listen(images.onData());
  drain(*db);
  // The delete names only posts. The image watcher must still emit, and must query after the
  // cascade has removed i1, going from one row to none.
  wait(db->postDao().deleteWhere<PostsTableData>(SqlCondition::equals("id", "p1")));
  ASSERT_EQ(images.values.size(), 2);
  EXPECT_EQ(images.values.first().size(), 1);
  EXPECT_TRUE(images.values.last().isEmpty());
}

TEST_F(WatchTest, AWriteThroughOneAccessorWakesWatchersOfAnother) {
  Emissions<QList<ImagesTableData>> channelImages;
  auto handle = db->channelDao().watch<ImagesTableData>().listen(channelImages.onData());
  drain(*db);
  wait(db->postDao().insertOrUpdate(
      ImagesTableCompanion{.id = "i2", .fileId = "f", .blurHash = "b", .ratio = 2.0, .postId = "p1"}));
  EXPECT_EQ(channelImages.values.size(), 2);
}

TEST_F(WatchTest, AFailedTransactionWakesNobody) {
  Emissions<QList<PostsTableData>> posts;
  auto handle = db->postDao().watch<PostsTableData>().listen(posts.onData());
  drain(*db);
  // The empty condition deletes every post inside the transaction before the exception is thrown.
  // The rollback must discard that, and the caller must receive the original exception type.
  EXPECT_THROW(wait(db->postDao().transaction([](core::db::WriteContext& context) {
                 core::db::TableStatements::deleteWhere(context, PostsTableData::tableSpec(), {});
                 throw std::runtime_error("abandoned");
               })),
               std::runtime_error);
  // Gives a stray emission the chance to arrive before the count is checked.
  drain(*db);
  EXPECT_EQ(posts.values.size(), 1);
}

}  // namespace
}  // namespace quorvel::testing
