/*
 * Checks what the write paths store, what they refuse and what reads back. Tests fill companions,
 * whose fields are absent, null or a value: an absent field falls to the column's default on
 * insert and leaves an existing row's column alone. Bad rows are stopped at two levels, by a check
 * of the companion that names the offending fields and by the database's own constraints, which
 * surface as DatabaseError. The remaining tests cover text sharing between rows, date truncation,
 * rollback, bound id lists and cascades.
 */
#include "core/db/invalid_data_error.h"
#include "data/database/channel_dao.h"
#include "data/database/messenger_dao.h"
#include "data/database/news_dao.h"
#include "data/database/notification_dao.h"
#include "data/database/post_dao.h"
#include "data/database/support_dao.h"
#include "data/database/user_profile_dao.h"
#include "database_fixture.h"

namespace quorvel::testing {
namespace {

using core::db::FieldValue;
using core::db::SqlCondition;

class WritesTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
  }

  // Sets exactly the four fields an insert into posts demands: id, typeString, body and createdAt.
  // Tests start from this and add, change or remove one field at a time.
  static PostsTableCompanion minimalPost(const QString& id) {
    return PostsTableCompanion{.id = id,
                               .typeString = QStringLiteral("post"),
                               .body = QStringLiteral("hello"),
                               .createdAt = QDateTime::fromSecsSinceEpoch(1700000000)};
  }

  // The post must exist, because the optional is dereferenced without a test.
  PostsTableData post(const QString& id) {
    return *wait(db->postDao().getSingle<PostsTableData>(SqlCondition::equals(QStringLiteral("id"), id)));
  }

  // Runs a write that must be refused; returns the error text.
  template <typename T>
  QString refused(QCoro::Task<T>&& task) {
    // Catching the base class lets any standard error through as text; the caller tells from the
    // text whether it was the expected refusal.
    try {
      wait(std::move(task));
    } catch (const std::exception& error) {
      return QString::fromUtf8(error.what());
    }
    // Reached only when the write went through. ADD_FAILURE records the failure without returning,
    // which a function with a return value needs; the fatal assertions work only in void
    // functions.
    ADD_FAILURE() << "the write was not refused";
    return {};
  }

  std::shared_ptr<AppDatabase> db;
};

TEST_F(WritesTest, MinimalPostTakesDefaults) {
  wait(db->postDao().insertOrUpdate(minimalPost(QStringLiteral("p1"))));
  const PostsTableData row = post(QStringLiteral("p1"));
  EXPECT_EQ(row.body, QStringLiteral("hello"));
  EXPECT_EQ(row.createdAt.toSecsSinceEpoch(), 1700000000);
  EXPECT_FALSE(row.isEditable || row.isLiked || row.isViewed || row.isSecondPost);
  EXPECT_EQ(row.commentCount + row.likeCount + row.prayerCount + row.praiseCount, 0);
  EXPECT_FALSE(row.pinnedAt.has_value());
  EXPECT_FALSE(row.ownerId.has_value());
  EXPECT_FALSE(row.channelId.has_value());
  // The prefix is exactly 15 characters long, so the check does not depend on the columns that
  // follow it.
  EXPECT_EQ(row.toString().left(15), QStringLiteral("PostsTableData("));
}

// A text equal to the one in the same column of the row before is shared
// rather than read again: every row still reads back its own text, the empty
// text stays empty (not null), a null text is written as the empty text (the
// column takes no NULL), characters beyond the basic plane survive, and NULL
// stays none.
TEST_F(WritesTest, TextsRepeatedFromRowToRowReadBackUnchanged) {
  // "samf" and "same" stand next to each other with equal length and only the last letter
  // different, so a comparison by length or by first letters would hand row 7 the wrong text. The
  // accented and emoji texts take more bytes in UTF-8 than they have characters.
  const QList<std::optional<QString>> bodies{QStringLiteral("same"), QStringLiteral("same"), QString(""),
                                             QString(""),            QStringLiteral("été"),  QStringLiteral("été"),
                                             QStringLiteral("samf"), QStringLiteral("same"), QString(),
                                             QStringLiteral("🙏 amen")};
  // NULLs sit between equal texts here: row 5 has "o" again after two rows without an owner, and
  // those two must not inherit the "o" of row 2.
  const QList<std::optional<QString>> owners{std::nullopt,       QStringLiteral("o"), QStringLiteral("o"),
                                             std::nullopt,       std::nullopt,        QStringLiteral("o"),
                                             QStringLiteral("p"), QStringLiteral("p"), std::nullopt,
                                             QStringLiteral("ø")};
  QList<PostsTableCompanion> rows;
  for (qsizetype i = 0; i < bodies.size(); ++i) {
    // Ten rows give the ids p0 to p9, a single digit each, so ordering by id as text keeps the
    // order of the lists.
    PostsTableCompanion row = minimalPost(QStringLiteral("p%1").arg(i));
    row.body = *bodies[i];
    if (owners[i]) {
      // Owner "o" comes up three times, in rows 1, 2 and 5; the upsert accepts the repeats.
      wait(db->postDao().insertOrUpdate(
          ConnectionsTableCompanion{.id = *owners[i], .fullName = QStringLiteral("Owner")}));
      row.ownerId = owners[i];
    }
    rows.append(row);
  }
  wait(db->postDao().insertOrUpdateAll(rows));
  // Ordering by id, ascending, lines read[i] up with bodies[i] and owners[i].
  const QList<PostsTableData> read =
      wait(db->postDao().get<PostsTableData>({}, {core::db::OrderingTerm{QStringLiteral("id"), false}}));
  ASSERT_EQ(read.size(), bodies.size());
  for (qsizetype i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].body, *bodies[i]);
    // QString treats null and empty as equal, so the comparison above would pass for row 8 either
    // way. Only this check shows that its null text came back as an empty one.
    EXPECT_FALSE(read[i].body.isNull());
    EXPECT_EQ(read[i].ownerId, owners[i]);
  }
}

// A column whose texts stop repeating is read plainly from then on: the texts
// after that point, repeated, empty or not, still read back as written.
TEST_F(WritesTest, TextsReadBackUnchangedAfterAColumnStopsRepeating) {
  QList<QString> bodies;
  // The number of distinct texts is taken from the cursor's own limit plus a margin of 8, so the
  // test still passes the limit if the constant changes.
  for (int i = 0; i < core::db::ResultCursor::kSharingGivenUpAfter + 8; ++i) bodies.append(QStringLiteral("own %1").arg(i));
  bodies += {QStringLiteral("same"), QStringLiteral("same"), QString(""), QString(""), QStringLiteral("🙏 amen")};
  QList<PostsTableCompanion> rows;
  for (qsizetype i = 0; i < bodies.size(); ++i) {
    // Pads to three digits, so row 7 is p007. Unpadded, p10 would sort before p2 as text and the
    // rows would no longer line up with bodies.
    PostsTableCompanion row = minimalPost(QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')));
    row.body = bodies[i];
    rows.append(row);
  }
  wait(db->postDao().insertOrUpdateAll(rows));
  const QList<PostsTableData> read =
      wait(db->postDao().get<PostsTableData>({}, {core::db::OrderingTerm{QStringLiteral("id"), false}}));
  ASSERT_EQ(read.size(), bodies.size());
  for (qsizetype i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].body, bodies[i]);
    EXPECT_FALSE(read[i].body.isNull());
    // This column repeats the same text in every row, so it covers a column that keeps repeating
    // beside one that has stopped.
    EXPECT_EQ(read[i].typeString, QStringLiteral("post"));
  }
}

TEST_F(WritesTest, UpsertOverwritesOnlyPresentColumns) {
  auto full = minimalPost(QStringLiteral("p1"));
  // The values differ from the defaults, so a second save that reset them would be noticed: a like
  // count of 4 would fall to 0.
  full.likeCount = 4;
  full.isLiked = true;
  full.pinnedAt = QDateTime::fromSecsSinceEpoch(1700000100);
  full.ownerId = QStringLiteral("u1");
  wait(db->postDao().insertOrUpdate(full));

  auto again = minimalPost(QStringLiteral("p1"));
  again.body = QStringLiteral("edited");
  wait(db->postDao().insertOrUpdate(again));
  PostsTableData row = post(QStringLiteral("p1"));
  EXPECT_EQ(row.body, QStringLiteral("edited"));
  // The second companion carried only the four minimal fields, so the count, flag, pin date and
  // owner of the first save must still be there.
  EXPECT_EQ(row.likeCount, 4);
  EXPECT_TRUE(row.isLiked);
  ASSERT_TRUE(row.pinnedAt.has_value());
  EXPECT_EQ(row.ownerId, QStringLiteral("u1"));

  // A present null writes NULL; an update by key changes only its columns.
  const qint64 changed =
      wait(db->postDao().update(PostsTableCompanion{.likeCount = 5, .isLiked = false, .pinnedAt = std::nullopt},
                                SqlCondition::equals(QStringLiteral("id"), QStringLiteral("p1"))));
  // The result of an update is the number of rows it changed.
  EXPECT_EQ(changed, 1);
  row = post(QStringLiteral("p1"));
  EXPECT_EQ(row.likeCount, 5);
  // False is a present value and is written; only an absent field is skipped.
  EXPECT_FALSE(row.isLiked);
  EXPECT_FALSE(row.pinnedAt.has_value());
  EXPECT_EQ(row.body, QStringLiteral("edited"));
  EXPECT_EQ(row.ownerId, QStringLiteral("u1"));
}

TEST_F(WritesTest, WriteChecksRefuseWhatTheTablesRefuse) {
  auto& posts = db->postDao();
  // fields holds the companion's member names, such as typeString, as the error text spells them.
  struct Case {
    const char* what;
    std::function<QCoro::Task<void>()> write;
    QStringList fields;
  };
  auto noBody = minimalPost(QStringLiteral("p1"));
  // Absent and null are separate states. An insert must refuse both for body, which is required
  // and has no default here.
  noBody.body = FieldValue<QString>::absent();
  auto nullBody = minimalPost(QStringLiteral("p1"));
  nullBody.body = std::nullopt;
  // The lambdas capture by reference, and a coroutine lambda reaches its captures through the
  // closure. The closures in this list must therefore outlive their tasks, which holds because the
  // loop waits for each task before going on.
  const QList<Case> cases{
      {"post without body",
       [&]() -> QCoro::Task<void> {
         auto task = posts.insertOrUpdate(noBody);
         co_await std::move(task);
       },
       {"body"}},
      {"post with null body",
       [&]() -> QCoro::Task<void> {
         auto task = posts.insertOrUpdate(nullBody);
         co_await std::move(task);
       },
       {"body"}},
      {"post without anything",
       [&]() -> QCoro::Task<void> {
         // Every missing field must be named at once, not just the first one found.
         auto task = posts.insertOrUpdate(PostsTableCompanion{});
         co_await std::move(task);
       },
       {"id", "typeString", "body", "createdAt"}},
      {"null body on update",
       [&]() -> QCoro::Task<void> {
         // No post p1 exists, so the database would match no row and raise nothing. The refusal
         // has to come from the companion check.
         auto task = posts.update(PostsTableCompanion{.body = std::nullopt}, SqlCondition::equals("id", "p1"));
         co_await std::move(task);
       },
       {"body"}},
      {"null into a NOT NULL column with a default",
       [&]() -> QCoro::Task<void> {
         // A default stands in for an absent field only. An explicit null is refused even though
         // the column has a default.
         auto task = posts.update(PostsTableCompanion{.likeCount = std::nullopt}, SqlCondition::equals("id", "p1"));
         co_await std::move(task);
       },
       {"likeCount"}},
      {"notification without type",
       [&]() -> QCoro::Task<void> {
         auto task = db->notificationDao().insertOrUpdate(
             NotificationsTableCompanion{.id = "n1", .data = "{}", .createdAt = QDateTime::currentDateTime()});
         co_await std::move(task);
       },
       {"typeString"}},
      {"connection without full name",
       [&]() -> QCoro::Task<void> {
         auto task = db->userProfileDao().insertOrUpdate(ConnectionsTableCompanion{.id = "c1"});
         co_await std::move(task);
       },
       {"fullName"}},
      {"attachment without post",
       [&]() -> QCoro::Task<void> {
         auto task = posts.insertOrUpdate(
             AttachmentsTableCompanion{.id = "a1", .attachmentType = "image", .attachmentId = "i1", .order = 0});
         co_await std::move(task);
       },
       {"postId"}},
      {"watch event without reason",
       [&]() -> QCoro::Task<void> {
         // This goes through plain insert instead of insertOrUpdate, and the same check has to
         // apply.
         auto task = db->supportDao().insert(VideoWatchEventsTableCompanion{.videoId = "v1",
                                                                            .durationWatched = 1,
                                                                            .videoDuration = 2,
                                                                            .startedAt = QDateTime::currentDateTime(),
                                                                            .stoppedAt = QDateTime::currentDateTime(),
                                                                            .deviceType = "windows",
                                                                            .appVersion = "1.1.9"});
         co_await std::move(task);
       },
       {"stoppedReasonString"}},
      {"message without date, sender or thread",
       [&]() -> QCoro::Task<void> {
         auto task = db->messengerDao().insertOrUpdate(MessagesTableCompanion{.id = 7});
         co_await std::move(task);
       },
       {"date", "senderId", "messageThreadId"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString text = refused(c.write());
    EXPECT_TRUE(text.contains(QStringLiteral("Invalid data for table"))) << text.toStdString();
    // The colon ties the match to a field's entry in the message, so a mere mention of the name is
    // not enough.
    for (const QString& field : c.fields) EXPECT_TRUE(text.contains(field + u':')) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("hello"))) << "values never appear: " << text.toStdString();
  }
  // A refused write must leave nothing behind.
  EXPECT_EQ(wait(posts.get<PostsTableData>()).size(), 0);
}

TEST_F(WritesTest, AcceptedPartialWrites) {
  // An update may leave required columns out; profiles need only their id.
  wait(db->postDao().insertOrUpdate(minimalPost(QStringLiteral("p1"))));
  // The companion has no body or date, which an insert would refuse. On update the stored values
  // remain, so it is accepted.
  EXPECT_EQ(wait(db->postDao().update(PostsTableCompanion{.isViewed = true},
                                      SqlCondition::equals(QStringLiteral("id"), QStringLiteral("p1")))),
            1);
  wait(db->userProfileDao().insertOrUpdate(ProfilesTableCompanion{.id = "u1"}));
  const auto profile = *wait(db->userProfileDao().getSingle<ProfilesTableData>());
  // With only an id given, the name reads back as an empty text while the flag has no value at
  // all.
  EXPECT_EQ(profile.fullName, QString());
  EXPECT_FALSE(profile.viewInvites.has_value());

  wait(db->userProfileDao().insertOrUpdate(UsersTableCompanion{.id = "me"}));
  const auto user = *wait(db->userProfileDao().getSingle<UsersTableData>());
  EXPECT_TRUE(user.permissions.isEmpty());
  EXPECT_TRUE(user.roles.isEmpty());
  wait(db->userProfileDao().insertOrUpdate(UsersTableCompanion{.id = "me", .permissions = QStringList{"a", "b"}}));
  EXPECT_EQ(wait(db->userProfileDao().getSingle<UsersTableData>())->permissions, QStringList({"a", "b"}));

  // An empty partial row writes DEFAULT VALUES: the database gives the id.
  const qint64 first = wait(db->supportDao().insert(NewUsersTableCompanion{}));
  const qint64 second = wait(db->supportDao().insert(NewUsersTableCompanion{.firstName = "Ann"}));
  // insert returns the id that the database assigned. Only the order is compared, so the test does
  // not depend on the starting number.
  EXPECT_GT(second, first);

  wait(db->channelDao().insertOrUpdate(ChannelsTableCompanion{.id = "ch1"}));
  const auto channel = *wait(db->channelDao().getSingle<ChannelsTableData>());
  // None of these three texts was given; they come from the column defaults.
  EXPECT_EQ(channel.visibilityString, QStringLiteral("visible"));
  EXPECT_EQ(channel.privacyString, QStringLiteral("public"));
  EXPECT_EQ(channel.statusString, QStringLiteral("member"));

  wait(db->newsDao().insertOrUpdate(NewsStoriesTableCompanion{.id = "s1"}));
  const auto story = *wait(db->newsDao().getSingle<NewsStoriesTableData>());
  // The defaults are an empty JSON list and an empty JSON object, so the columns hold parseable
  // JSON even for a story saved with its id alone.
  EXPECT_EQ(story.topicsJson, QStringLiteral("[]"));
  EXPECT_EQ(story.metricsJson, QStringLiteral("{}"));
}

TEST_F(WritesTest, CompanionColumnValuesCarryOnlyPresentSlots) {
  const ConfigTableCompanion config{.key = "missedDialogShown", .value = "true"};
  // The text keeps the two states apart: Value(...) for a present field and Value.absent() for one
  // that was left out.
  EXPECT_EQ(config.toString(), QStringLiteral("ConfigTableCompanion(key: Value(missedDialogShown), value: Value(true), "
                                              "dateTimeValue: Value.absent(), rowid: Value.absent())"));
  const auto values = PostsTableCompanion{.id = "p1", .pinnedAt = std::nullopt}.columnValues();
  // The present null counts as an entry, giving two in total, and entries use column names:
  // pinnedAt becomes pinned_at.
  ASSERT_EQ(values.size(), 2);
  EXPECT_EQ(values.at(0).first, QStringLiteral("id"));
  EXPECT_EQ(values.at(1).first, QStringLiteral("pinned_at"));
  EXPECT_TRUE(values.at(1).second.isNull());
  EXPECT_TRUE(NewUsersTableCompanion{}.columnValues().isEmpty());
  // Whole seconds: the fraction is dropped, toward zero on both sides of 1970.
  const struct {
    qint64 msecs;
    qint64 stored;
  } cases[] = {{1999, 1}, {1000, 1}, {0, 0}, {-999, 0}, {-1000, -1}, {-1500, -1}, {-2001, -2}};
  for (const auto& c : cases) {
    const auto time = QDateTime::fromMSecsSinceEpoch(c.msecs, Qt::UTC);
    // viewedAt is the only present field, so its value is entry 0. For -1500 ms the stored value
    // is -1, where rounding down would give -2.
    EXPECT_EQ(ViewsTableCompanion{.viewedAt = time}.columnValues().at(0).second.toLongLong(), c.stored) << c.msecs;
  }
}

TEST_F(WritesTest, DatesBefore1970AreTruncatedOnTheWayToTheFile) {
  PostsTableCompanion row = minimalPost(QStringLiteral("p1"));
  // One and a half seconds before 1970: the column gets -1, which reads back as -1000 ms.
  row.createdAt = QDateTime::fromMSecsSinceEpoch(-1500, Qt::UTC);
  wait(db->postDao().insertOrUpdate(row));
  EXPECT_EQ(post(QStringLiteral("p1")).createdAt.toMSecsSinceEpoch(), -1000);
  // Reads the column directly, without the row conversion, so the truncation is shown to happen on
  // writing and not on reading.
  const QVariant stored = wait(db->database().read([](core::db::SqliteConnection& connection) {
    return connection.selectValue(QStringLiteral("SELECT created_at FROM posts WHERE id = 'p1'"));
  }));
  EXPECT_EQ(stored.toLongLong(), -1);
}

TEST_F(WritesTest, DatabaseConstraintsRefuseBadRows) {
  wait(db->postDao().insertOrUpdate(minimalPost(QStringLiteral("p1"))));
  // A boolean other than 0 or 1, and a reference to a missing row.
  EXPECT_THROW(wait(db->postDao().customUpdate(QStringLiteral("UPDATE posts SET is_viewed = ? WHERE id = ?"),
                                               {2, QStringLiteral("p1")},
                                               {{QStringLiteral("posts"), core::db::UpdateKind::Update}})),
               core::db::DatabaseError);
  // All required image fields are present, so the companion check has no objection and the foreign
  // key must refuse the missing post.
  EXPECT_THROW(wait(db->postDao().insertOrUpdate(ImagesTableCompanion{
                   .id = "i1", .fileId = "f", .blurHash = "b", .ratio = 1.5, .postId = "missing"})),
               core::db::DatabaseError);
  EXPECT_THROW(wait(db->postDao().insertOrUpdate(PostFeedIndexesTableCompanion{.feedKey = "all", .postId = "missing"})),
               core::db::DatabaseError);
  // The refused update must have left the flag as it was.
  EXPECT_FALSE(post(QStringLiteral("p1")).isViewed);
}

TEST_F(WritesTest, TransactionRollsBackEverythingOnFailure) {
  // The first insert is valid by itself. The second refers to a missing post and fails, which must
  // undo the first one too.
  EXPECT_THROW(wait(db->postDao().transaction([](core::db::WriteContext& context) {
                 core::db::TableStatements::insertOrUpdate(context, minimalPost(QStringLiteral("p1")));
                 core::db::TableStatements::insertOrUpdate(
                     context, PostFeedIndexesTableCompanion{.feedKey = "all", .postId = "missing"});
               })),
               core::db::DatabaseError);
  EXPECT_EQ(wait(db->postDao().get<PostsTableData>()).size(), 0);
}

TEST_F(WritesTest, ListsOfIdsAreBoundParameters) {
  QList<PostsTableCompanion> rows;
  // The second id contains a quote and SQL text. Bound as a parameter it is just a value; spliced
  // into the statement it would end the string early.
  for (const char* id : {"a", "b'); DROP TABLE posts; --", "c"}) rows.append(minimalPost(QString::fromUtf8(id)));
  wait(db->postDao().insertOrUpdateAll(rows));
  const qint64 marked = wait(db->postDao().update(
      PostsTableCompanion{.isViewed = true},
      SqlCondition::in(QStringLiteral("id"), QStringList{"b'); DROP TABLE posts; --", "c", "absent"})));
  // Three ids are asked for but "absent" has no row, so two rows change.
  EXPECT_EQ(marked, 2);
  // An empty list must match no row, rather than every row or a syntax error.
  EXPECT_EQ(wait(db->postDao().update(PostsTableCompanion{.isViewed = true},
                                      SqlCondition::in(QStringLiteral("id"), QStringList{}))),
            0);
  EXPECT_EQ(wait(db->postDao().get<PostsTableData>(SqlCondition::equals(QStringLiteral("is_viewed"), 1))).size(), 2);
}

TEST_F(WritesTest, CascadesFollowTheReferences) {
  wait(db->postDao().insertOrUpdate(minimalPost(QStringLiteral("p1"))));
  wait(db->channelDao().insertOrUpdate(ChannelsTableCompanion{.id = "ch1"}));
  wait(db->postDao().insertOrUpdateAll(
      QList<ImagesTableCompanion>{{.id = "i1", .fileId = "f", .blurHash = "b", .ratio = 1.0, .postId = "p1"},
                                  {.id = "i2", .fileId = "f", .blurHash = "b", .ratio = 1.0, .channelId = "ch1"}}));
  // i2 names ch1 as its owner and ch1 names i2 as its avatar, so neither can be complete first.
  // The channel is made without an avatar, then the image, and only then is the avatar set.
  wait(db->channelDao().update(ChannelsTableCompanion{.avatarImageId = "i2"}, SqlCondition::equals("id", "ch1")));
  wait(db->postDao().insertOrUpdate(PostFeedIndexesTableCompanion{.feedKey = "all", .postId = "p1"}));
  wait(db->postDao().insertOrUpdate(CommentsTableCompanion{.id = "cm1", .postId = "p1"}));

  wait(db->postDao().deleteWhere<PostsTableData>(SqlCondition::equals("id", "p1")));
  // i1 belonged to p1 and went with it; i2 belongs to the channel and stays.
  EXPECT_EQ(wait(db->postDao().get<ImagesTableData>()).size(), 1);
  EXPECT_EQ(wait(db->postDao().get<PostFeedIndexesTableData>()).size(), 0);
  EXPECT_EQ(wait(db->postDao().get<CommentsTableData>()).size(), 1) << "comments outlive their post";

  wait(db->postDao().deleteWhere<ImagesTableData>(SqlCondition::equals("id", "i2")));
  // Deleting the avatar image clears the channel's reference to it but keeps the channel.
  EXPECT_FALSE(wait(db->channelDao().getSingle<ChannelsTableData>())->avatarImageId.has_value());
}

}  // namespace
}  // namespace quorvel::testing
