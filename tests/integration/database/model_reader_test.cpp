// Models read straight from a stepped statement, beside the row reader and
// the conversions from rows that they stand in for.
#include "core/db/database_error.h"
#include "core/db/model_reader.h"
#include "core/db/table_statements.h"
#include "core/value/value.h"
#include "data/database/channel_row_conversions.h"
#include "data/database/image_row_conversions.h"
#include "data/database/post_conversions.h"
#include "data/database/post_dao.h"
#include "database_fixture.h"
#include "post_test_rows.h"

namespace quorvel::testing {
namespace {

using core::db::ModelReader;
using core::db::ResultCursor;
using core::db::SqliteConnection;
using core::db::TableStatements;

// Every model of the query's rows, read by a ModelReader.
template <typename Model, typename Row>
QList<Model> readModels(SqliteConnection& connection, const QString& sql) {
  QList<Model> models;
  std::optional<ModelReader<Model, Row>> reader;
  connection.query(sql, {}, [&](const ResultCursor& cursor) {
    if (!reader) reader.emplace(cursor);
    models.append(reader->read(cursor));
  });
  return models;
}

class ModelReaderTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
  }

  // The rows of the table, each read straight into its model and through
  // the row and its conversion: the same models both ways.
  template <typename Model, typename Row, typename Convert>
  void expectReadAsConverted(Convert convert, qsizetype rows) {
    const QString table = QString::fromUtf8(Row::tableSpec().name);
    const QString sql = QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"id\"").arg(table);
    const auto [direct, converted] = wait(db->database().read([&](SqliteConnection& connection) {
      QList<Model> viaRows;
      for (Row& row : TableStatements::selectRows<Row>(connection, sql)) viaRows.append(convert(std::move(row)));
      return std::pair{readModels<Model, Row>(connection, sql), viaRows};
    }));
    ASSERT_EQ(direct.size(), rows) << table.toStdString();
    EXPECT_EQ(direct, converted) << table.toStdString();
  }

  std::shared_ptr<AppDatabase> db;
};

// Every column holds a value other than its default (flags set, counts,
// ratios and times of their own, optional ids present), beside a row that
// leaves the optional ones empty: a field read from the wrong column, in
// the wrong type or not at all shows as a difference.
TEST_F(ModelReaderTest, ReadsEveryColumnAsTheRowConversionDoes) {
  auto& dao = db->postDao();
  wait(dao.insertOrUpdate(ConnectionsTableCompanion{.id = "u1", .fullName = "Ada"}));
  wait(dao.insertOrUpdate(looseImage("cover")));
  wait(dao.insertOrUpdate(ChannelsTableCompanion{
      .id = "ch1", .name = "Alpha", .description = "About", .visibilityString = "hidden", .privacyString = "private",
      .posterTypeString = "admins", .commenterTypeString = "members", .memberCount = qint64(12),
      .unseenPostCount = qint64(2), .canEdit = true, .canJoin = true, .canPost = true, .canComment = true,
      .canLeave = true, .canInvite = true, .hasPendingRequest = true, .isDefault = true, .isSubscribed = true,
      .statusString = "admin", .locationAddress = "Main St", .locationCountry = "NZ", .locationId = qint64(9),
      .avatarImageId = "cover", .coverImageId = "cover"}));
  wait(dao.insertOrUpdate(ChannelsTableCompanion{.id = "ch2", .name = "Beta"}));
  wait(dao.upsertPosts({
      PostsTableCompanion{.id = "p1", .typeString = "prayer", .body = "Pray for rain", .createdAt = at(1000),
                          .isEditable = true, .isDeletable = true, .isPinnable = true, .commentCount = qint64(3),
                          .likeCount = qint64(4), .isLiked = true, .prayerCount = qint64(5), .isPrayed = true,
                          .praiseCount = qint64(6), .isPraised = true, .isOwner = true, .isFeed = true,
                          .isViewed = true, .isFirstPost = true, .isSecondPost = true, .pinnedAt = at(2000),
                          .ownerId = "u1", .channelId = "ch1"},
      postRow("p2", 10),
  }));
  wait(dao.insertOrUpdate(ImagesTableCompanion{.id = "i1", .fileId = "f-1", .blurHash = "LKO2", .ratio = 0.75,
                                               .createdAt = at(3000), .updatedAt = at(4000), .postId = "p1",
                                               .channelId = "ch1", .connectionId = "u1"}));
  wait(dao.insertOrUpdate(looseImage("i2")));
  wait(dao.insertOrUpdate(VideosTableCompanion{.id = "v1", .blurHash = "V", .ratio = 0.5625, .createdAt = at(5000),
                                               .updatedAt = at(6000), .postId = "p1"}));
  wait(dao.insertOrUpdate(VideosTableCompanion{.id = "v2", .blurHash = "W", .ratio = 2.0}));
  wait(dao.insertOrUpdate(postFile("f1", "p1")));
  wait(dao.insertOrUpdate(FilesTableCompanion{.id = "f2", .name = "a.txt", .size = qint64(7), .mimeType = "text/plain"}));
  wait(dao.insertOrUpdate(postAttachment("a1", "video", "v1", 3, "p1")));
  wait(dao.insertOrUpdate(postAttachment("a2", "image", "i1", 0, "p2")));

  expectReadAsConverted<PostModel, PostsTableData>(postModelFromRow, 2);
  expectReadAsConverted<ImageModel, ImagesTableData>(imageModelFromRow, 3);  // with the channel's cover
  expectReadAsConverted<VideoModel, VideosTableData>(videoModelFromRow, 2);
  expectReadAsConverted<FileModel, FilesTableData>(fileModelFromRow, 2);
  expectReadAsConverted<AttachmentModel, AttachmentsTableData>(attachmentModelFromRow, 2);
  expectReadAsConverted<ChannelModel, ChannelsTableData>(channelModelFromRow, 2);
}

// A value class whose fields cannot hold the images columns of their names.
struct TextRatio final {
  core::Field<QString> ratio;
  QUORVEL_PLAIN_VALUE(TextRatio, ratio)
};
struct RequiredPostId final {
  core::Field<QString> postId;
  QUORVEL_PLAIN_VALUE(RequiredPostId, postId)
};

// Bad stored data fails the read with an error naming the column; a model
// that cannot hold a column fails before the first row is read.
TEST_F(ModelReaderTest, RefusesNullsInRequiredColumnsAndFieldsThatCannotHoldTheirColumn) {
  wait(db->postDao().insertOrUpdate(looseImage("i1")));
  struct Case {
    const char* what;
    std::function<void(SqliteConnection&)> read;
    QString message;
  };
  const QList<Case> cases{
      {"a NULL in a NOT NULL column",
       [](SqliteConnection& connection) {
         readModels<ImageModel, ImagesTableData>(
             connection, QStringLiteral("SELECT \"id\", NULL AS \"file_id\", \"blur_hash\", \"ratio\" FROM \"images\""));
       },
       QStringLiteral("images.file_id")},
      {"a NOT NULL column missing from the result",
       [](SqliteConnection& connection) {
         readModels<ImageModel, ImagesTableData>(connection, QStringLiteral("SELECT \"id\" FROM \"images\""));
       },
       QStringLiteral("images.file_id")},
      {"a text field for a real column",
       [](SqliteConnection& connection) {
         readModels<TextRatio, ImagesTableData>(connection, QStringLiteral("SELECT * FROM \"images\""));
       },
       QStringLiteral("TextRatio.ratio")},
      {"a required field for a nullable column",
       [](SqliteConnection& connection) {
         readModels<RequiredPostId, ImagesTableData>(connection, QStringLiteral("SELECT * FROM \"images\""));
       },
       QStringLiteral("RequiredPostId.postId")},
  };
  for (const Case& c : cases) {
    try {
      wait(db->database().read([&c](SqliteConnection& connection) {
        c.read(connection);
        return 0;
      }));
      ADD_FAILURE() << c.what << ": no error";
    } catch (const core::db::DatabaseError& error) {
      const QString message = QString::fromUtf8(error.what());
      EXPECT_TRUE(message.contains(c.message)) << c.what << ": " << message.toStdString();
    }
  }
}

}  // namespace
}  // namespace quorvel::testing
