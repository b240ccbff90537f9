// JSON of value classes: snake_case keys, lenient defaults, required keys,
// absent / null / empty kept apart, errors that name the place.

#include "value_fixtures.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace quorvel::valuetest {
namespace {

// A text that is not valid JSON is recorded as a failure but does not stop the test: the null
// document then gives an empty object, and the caller reads on from that. A text whose top level
// is an array also gives an empty object, without a failure here.
QJsonObject parse(const char* json) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
  return document.object();
}

// Turns a failed read into its message, so a table can compare it as plain text. A read that
// succeeds gives "no error", which then shows up as a mismatch with the expected message. Only
// JsonError is caught; an exception of another type leaves the function and fails the test by
// itself.
std::string readError(auto read) {
  try {
    read();
  } catch (const core::JsonError& error) {
    return error.what();
  }
  return "no error";
}

// One field is given in UTC and one in local time, because the two are written differently.
TEST(ValueJson, WritesSnakeCaseKeysAndReadsBack) {
  const Post post{.id = QStringLiteral("p1"),
                  .kind = Kind::video,
                  .likeCount = 7,
                  .isLiked = true,
                  .pinnedAt = utc(10),
                  .owner = Owner{.id = QStringLiteral("u1"), .fullName = QStringLiteral("Ada")},
                  .images = {Image{.id = QStringLiteral("i1"), .ratio = 0.75, .createdAt = utc(8).toLocalTime()}},
                  .tags = {QStringLiteral("x")}};
  const QJsonObject json = post.toJson();
  // QJsonObject keeps its keys sorted, so the expected text is in alphabetical order and not in
  // the order of the fields. The created_at part is built at run time, since its offset depends on
  // the time zone of the machine, while pinned_at always ends in Z.
  EXPECT_EQ(QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString(),
            "{\"body\":\"\",\"id\":\"p1\",\"images\":[{\"created_at\":\"" +
                utc(8).toLocalTime().toString(Qt::ISODateWithMs).toStdString() +
                "\",\"id\":\"i1\",\"ratio\":0.75}],\"is_liked\":true,\"kind\":\"video\",\"like_count\":7,"
                "\"owner\":{\"full_name\":\"Ada\",\"id\":\"u1\"},\"pinned_at\":\"2024-05-01T10:00:00.000Z\","
                "\"tags\":[\"x\"]}");
  const Post read = Post::fromJson(json);
  EXPECT_EQ(read, post);
  // QDateTime compares by instant, so equality would also hold for the same moment in local time.
  // The time spec is therefore checked separately.
  EXPECT_EQ(read.pinnedAt()->timeSpec(), Qt::UTC);
}

TEST(ValueJson, LenientReads) {
  struct Case {
    const char* name;
    const char* json;
    Post expected;
  };
  // Each expected Post sets only what the JSON gives, so the other fields are compared with the
  // defaults of the class. 2.7 becomes 2, cut off and not rounded to 3. The nested image spells
  // out ratio 1.0 to show that defaults are also applied inside list items.
  const Case cases[] = {
      {"absent keys keep their defaults", R"({"id": "p"})", Post{.id = QStringLiteral("p")}},
      {"null keeps the default, also for a list", R"({"id": "p", "body": null, "like_count": null, "images": null})",
       Post{.id = QStringLiteral("p")}},
      {"whole numbers are truncated", R"({"id": "p", "like_count": 2.7})", Post{.id = QStringLiteral("p"), .likeCount = 2}},
      {"unknown keys are ignored", R"({"id": "p", "extra": [1]})", Post{.id = QStringLiteral("p")}},
      {"nested default from the declaration", R"({"id": "p", "images": [{"id": "i"}]})",
       Post{.id = QStringLiteral("p"), .images = {Image{.id = QStringLiteral("i"), .ratio = 1.0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Post::fromJson(parse(c.json)), c.expected);
  }
}

// A message starts at the class that was asked to read, follows the JSON keys (like_count, not
// likeCount) and gives list positions counted from zero. A wrong ratio in the second image is thus
// reported as Post.images[1].ratio, not as a place within Image.
TEST(ValueJson, FailedReadsNameThePlace) {
  struct Case {
    const char* json;
    const char* error;
  };
  // An absent id and a null id are both refused, with different wording. A number too large for
  // the field, such as 1e12, is an error and is not cut down to fit. Null is accepted in place of
  // a whole list, but not as an item within tags.
  const Case cases[] = {
      {R"({})", "Post.id: is required"},
      {R"({"id": null})", "Post.id: is required, found null"},
      {R"({"id": 5})", "Post.id: expected a text"},
      {R"({"id": "p", "like_count": "5"})", "Post.like_count: expected a number"},
      {R"({"id": "p", "like_count": 1e12})", "Post.like_count: out of range"},
      {R"({"id": "p", "kind": "audio"})", "Post.kind: unknown value"},
      {R"({"id": "p", "pinned_at": "yesterday"})", "Post.pinned_at: expected an ISO 8601 date-time"},
      {R"({"id": "p", "owner": "u1"})", "Post.owner: expected an object"},
      {R"({"id": "p", "images": [{"id": "i"}, {"id": "j", "ratio": "wide"}]})",
       "Post.images[1].ratio: expected a number"},
      {R"({"id": "p", "tags": ["a", null]})", "Post.tags[1]: expected a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(readError([&] { (void)Post::fromJson(parse(c.json)); }), c.error);
  }
}

TEST(ValueJson, PageMetadata) {
  // A whole number written as 2.0 is accepted for an integer field.
  const PageMeta meta = PageMeta::fromJson(parse(R"({"current_page": 2.0, "from": null, "last_page": 3,
      "to": null, "total": 9007199254740993, "extra": {"b": [1], "a": "x"}})"));
  EXPECT_EQ(meta.currentPage(), 2);
  EXPECT_FALSE(meta.from().has_value());
  EXPECT_FALSE(meta.to().has_value());
  // This is 2^53 + 1, the first whole number a double cannot hold. A read that went through a
  // double would give 9007199254740992.
  EXPECT_EQ(meta.total(), Q_INT64_C(9007199254740993));
  ASSERT_TRUE(meta.extra().has_value());
  EXPECT_EQ(meta.extra()->value(QStringLiteral("a")), QJsonValue(QStringLiteral("x")));

  // Absent and null both read as no map here, while an empty object is a map that is present and
  // empty.
  EXPECT_FALSE(PageMeta::fromJson(parse(R"({"current_page": 1, "total": 0})")).extra().has_value());
  EXPECT_FALSE(PageMeta::fromJson(parse(R"({"current_page": 1, "total": 0, "extra": null})")).extra().has_value());
  EXPECT_TRUE(PageMeta::fromJson(parse(R"({"current_page": 1, "total": 0, "extra": {}})")).extra()->isEmpty());
  EXPECT_EQ(readError([] { (void)PageMeta::fromJson(parse(R"({"total": 0})")); }), "PageMeta.current_page: is required");
  // This class has no required keys: an empty object reads as the default value.
  EXPECT_EQ(CursorMeta<Post>::fromJson(QJsonObject{}), CursorMeta<Post>{});
}

// A list that may be absent, null or empty, and keys that differ from the
// field names.
struct Message final {
  Field<QString> id;
  // The outer optional tells whether the key was there, the inner one whether its value was null.
  // With a single optional, an absent key and a null would read alike and could not be written
  // back as they came.
  Field<std::optional<std::optional<QList<QString>>>> receipts;
  // The rule below turns off both directions, so this value exists only in memory.
  Field<QString> localPath;
  Field<QString> threadId;
  Field<QSet<QString>> readBy;

  Field<std::optional<QDateTime>> blockedAt;
  Field<std::optional<Owner>> sender;
  // The JSON rules name their fields as text, so renaming a field means changing its declaration,
  // this list and its rule together.
  QUORVEL_MODEL(Message, id, receipts, localPath, threadId, readBy, blockedAt, sender)

  static constexpr std::array jsonRules{core::JsonRule{.field = "localPath", .read = false, .write = false},
                                        core::JsonRule{.field = "threadId", .key = "thread"},
                                        core::JsonRule{.field = "blockedAt", .lenient = true},
                                        core::JsonRule{.field = "sender", .lenient = true}};
};

TEST(ValueJson, AbsentNullAndEmptyStayApart) {
  using Receipts = std::optional<std::optional<QList<QString>>>;
  struct Case {
    const char* json;
    Receipts receipts;
    const char* written;
  };
  // The second row wraps an empty inner optional, which gives a present outer value holding null;
  // std::nullopt in the first row leaves the outer one empty. Only receipts vanishes from the
  // output when absent: blocked_at and sender have a single optional and are written as null.
  const Case cases[] = {
      {R"({"id": "m"})", std::nullopt, R"({"blocked_at":null,"id":"m","read_by":[],"sender":null,"thread":""})"},
      {R"({"id": "m", "receipts": null})", std::optional<QList<QString>>{},
       R"({"blocked_at":null,"id":"m","read_by":[],"receipts":null,"sender":null,"thread":""})"},
      {R"({"id": "m", "receipts": []})", QList<QString>{},
       R"({"blocked_at":null,"id":"m","read_by":[],"receipts":[],"sender":null,"thread":""})"},
      {R"({"id": "m", "receipts": ["u1"]})", QList<QString>{QStringLiteral("u1")},
       R"({"blocked_at":null,"id":"m","read_by":[],"receipts":["u1"],"sender":null,"thread":""})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const Message message = Message::fromJson(parse(c.json));
    EXPECT_EQ(message.receipts(), c.receipts);
    EXPECT_EQ(QJsonDocument(message.toJson()).toJson(QJsonDocument::Compact).toStdString(), c.written);
  }
  const Message absent = Message::fromJson(parse(cases[0].json));
  // The three states must also differ under equality, not just in the JSON, or a change from null
  // to an empty list would pass as no change.
  EXPECT_NE(absent, Message::fromJson(parse(cases[1].json)));
  EXPECT_NE(absent, Message::fromJson(parse(cases[2].json)));
  EXPECT_NE(Message::fromJson(parse(cases[1].json)), Message::fromJson(parse(cases[2].json)));
}

TEST(ValueJson, Rules) {
  // The input names local_path on purpose, to show that the key is ignored, and repeats "a" in
  // read_by, which the set reduces to two entries.
  const Message message =
      Message::fromJson(parse(R"({"id": "m", "local_path": "/tmp/x", "thread": "t1", "read_by": ["a", "b", "a"]})"));
  EXPECT_EQ(message.localPath().toStdString(), "");  // never read
  EXPECT_EQ(message.threadId().toStdString(), "t1");
  EXPECT_EQ(message.readBy(), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
  // The read left the path empty, so a copy with a real path is written; that shows the key is
  // held back even when there is something to write.
  const QJsonObject written = message.with(&Message::localPath, QStringLiteral("/tmp/y")).toJson();
  EXPECT_FALSE(written.contains(QStringLiteral("local_path")));  // never written
  EXPECT_EQ(written.value(QStringLiteral("thread")).toString().toStdString(), "t1");

  // Lenient fields read a value of the wrong kind as none.
  const Message lenient = Message::fromJson(parse(R"({"id": "m", "blocked_at": "not a date", "sender": "u1"})"));
  // The same kinds of input make Post throw: a text that is no date for pinned_at, and a text in
  // place of the owner object.
  EXPECT_FALSE(lenient.blockedAt().has_value());
  EXPECT_FALSE(lenient.sender().has_value());
  // Leniency must not swallow good input: well-formed values are still read in full.
  const Message valid =
      Message::fromJson(parse(R"({"id": "m", "blocked_at": "2024-05-01T10:00:00Z", "sender": {"id": "u1"}})"));
  EXPECT_EQ(valid.blockedAt(), utc(10));
  EXPECT_EQ(valid.sender()->id().toStdString(), "u1");
}

}  // namespace
}  // namespace quorvel::valuetest
