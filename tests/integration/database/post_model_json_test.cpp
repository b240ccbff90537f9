// The JSON forms of the post model and its media models.
#include "data/database/post_conversions.h"
#include "data/models/json_read.h"
#include "data/models/post_index_key.h"
#include "data/models/post_model.h"
#include "data/models/pending_post_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Checks how posts and their media are read from JSON, written back and turned into table rows.
// Most tests parse a literal with this helper, build a model from it and compare it with expected
// values or with a second reader that must agree in results and errors. PostJsonReader is tested
// with one instance over several posts, because it carries owners and channels from one read to
// the next. A literal that is not valid JSON becomes an empty object here, so a typing mistake
// shows up as a missing key and not as a parse error.
QJsonObject object(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// An absent key and a key set to null must lead to the same model, so both texts are compared with
// one that has only the two required fields set.
TEST(PostModelJson, AMinimalPostTakesTheDefaults) {
  for (const char* text : {R"({"id": "p1", "created_at": "2024-05-01T10:00:00Z"})",
                           R"({"id": "p1", "created_at": "2024-05-01T10:00:00Z", "type": null, "owner": null,
                               "images": null, "like_count": null, "pinned_at": null})"}) {
    const PostModel post = PostModel::fromJson(object(text));
    EXPECT_EQ(post, (PostModel{.id = "p1", .createdAt = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC)}))
        << text;
    // The kind is kept as text and also offered as an enum value; the default has to hold in both
    // forms.
    EXPECT_EQ(post.typeString(), "post");
    EXPECT_EQ(post.type(), PostType::post);
  }
}

TEST(PostModelJson, ReadsCountsOwnerAndMediaInServerOrder) {
  const PostModel post = PostModel::fromJson(object(R"({
      "id": "p1", "type": "praise", "body": "Thanks", "created_at": "2024-05-01T10:00:00Z",
      "comment_count": 2.9, "like_count": 4, "is_liked": true, "pinned_at": "2024-05-02T08:00:00Z",
      "owner": {"id": "u1", "full_name": "Ada", "profile_picture": {"id": "pic", "file_id": "f", "blur_hash": "b"}},
      "owner_id": "ignored", "channel_id": "ignored", "group": {"id": "ch1", "name": "Alpha"},
      "images": [{"id": "i2", "post_id": "x"}, {"id": "i1", "ratio": 2}],
      "videos": [{"id": "v1", "post_id": "x"}],
      "files": [{"id": "f1", "post_id": "x"}],
      "attachments": [{"id": "a1", "attachment_type": "image", "attachment_id": "i2", "order": 1, "post_id": "p1"}]})"));
  EXPECT_EQ(post.typeString(), "praise");
  // A fraction is cut off, not rounded: 2.9 becomes 2.
  EXPECT_EQ(post.commentCount(), 2);
  EXPECT_EQ(post.likeCount(), 4);
  EXPECT_TRUE(post.isLiked());
  EXPECT_EQ(post.pinnedAt(), std::optional<QDateTime>(QDateTime(QDate(2024, 5, 2), QTime(8, 0), Qt::UTC)));
  // The nested owner decides; the separate owner_id in the text is passed over.
  EXPECT_EQ(post.ownerId(), std::optional<QString>("u1"));
  // The owner's JSON has no picture id of its own, so it is taken from the id of the nested
  // picture.
  EXPECT_EQ(post.owner()->profilePictureId(), std::optional<QString>("pic"));
  EXPECT_EQ(post.channelId(), std::optional<QString>("ch1")) << "taken from the group, not from channel_id";
  EXPECT_EQ(post.channel()->name(), "Alpha");
  ASSERT_EQ(post.images().size(), 2);
  // The list stays as sent, with i2 before i1, and is not sorted by id.
  EXPECT_EQ(post.images()[0].id(), "i2");
  EXPECT_EQ(post.images()[1].ratio(), 2.0);
  // The text gives this image a post id, but an image does not take it over. Attachments differ,
  // as checked below.
  EXPECT_EQ(post.images()[0].postId(), std::nullopt);
  EXPECT_EQ(post.videos()[0], (VideoModel{.id = "v1"})) << "ratio 1.0, no post id";
  EXPECT_EQ(post.files()[0], (FileModel{.id = "f1"})) << "size 0, empty name, no post id";
  EXPECT_EQ(post.attachments()[0].postId(), "p1") << "an attachment reads its post id";
  EXPECT_EQ(post.attachments()[0].order(), 1);
}

// Covers a missing id or date, an id of the wrong kind, a date that cannot be read, an object or a
// string where image objects belong, text for a flag, and a file without an id. The last one shows
// that a fault in one nested model fails the whole post.
TEST(PostModelJson, AWrongKindOrAMissingRequiredKeyFailsTheRead) {
  for (const char* text : {R"({"created_at": "2024-05-01T10:00:00Z"})", R"({"id": "p1"})",
                           R"({"id": 7, "created_at": "2024-05-01T10:00:00Z"})",
                           R"({"id": "p1", "created_at": "yesterday"})",
                           R"({"id": "p1", "created_at": "2024-05-01T10:00:00Z", "images": {}})",
                           R"({"id": "p1", "created_at": "2024-05-01T10:00:00Z", "images": ["i1"]})",
                           R"({"id": "p1", "created_at": "2024-05-01T10:00:00Z", "is_liked": "yes"})",
                           R"({"id": "p1", "created_at": "2024-05-01T10:00:00Z", "files": [{"name": "a"}]})"}) {
    EXPECT_THROW(PostModel::fromJson(object(text)), std::exception) << text;
  }
}

// The one-pass reader of the post's media gives what each model's own reader
// gives: the same values, defaults and nulls, and the same error.
template <class T>
void expectReadAsItsOwnReader(const char* text) {
  const QJsonObject json = object(text);
  // Stays empty if the model's own reader throws, and then expectedError holds the message.
  // Exactly one of the two is set after this block.
  std::optional<T> expected;
  QString expectedError;
  try {
    expected = T::fromJson(json);
  } catch (const core::JsonError& error) {
    expectedError = QString::fromUtf8(error.what());
  }
  // The outcomes must match as well as the values. If only this reader succeeds, the comparison
  // with the empty expected fails; if only this one throws, the check that nothing was expected
  // fails.
  try {
    const T read = jsonread::readValue<T>(json);
    EXPECT_EQ(std::optional<T>(read), expected) << text;
  } catch (const core::JsonError& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()), expectedError) << text;
    EXPECT_FALSE(expected.has_value()) << text;
  }
}

TEST(PostModelJson, MediaAreReadInOnePassAsTheirOwnReadersReadThem) {
  // The texts vary the order of keys and add unknown ones, to show that neither matters. The one
  // with both a numeric file_id and a textual ratio has two faults, so the readers must also agree
  // on which is reported.
  for (const char* text :
       {R"({"id": "i1"})", R"({"updated_at": "2024-05-01T10:00:00Z", "ratio": 0.5, "id": "i1", "file_id": "f"})",
        R"({"id": "i1", "blur_hash": null, "ratio": null, "created_at": null, "post_id": "p", "extra": [1]})",
        R"({"zzz": 1, "id": "i1", "aaa": 2, "file_id": "f", "blur_hash": "b", "created_at": "2024-05-01T10:00:00.5Z"})",
        R"({"file_id": "f"})", R"({"id": null})", R"({"id": "i1", "ratio": "wide"})",
        R"({"id": "i1", "file_id": 3, "ratio": "wide"})", R"({"id": "i1", "created_at": "yesterday"})", "{}"}) {
    expectReadAsItsOwnReader<ImageModel>(text);
  }
  // Here the number is a fraction, far too large for an integer, null or missing, and one text has
  // a list where a string belongs.
  for (const char* text :
       {R"({"id": "a1", "attachment_type": "image", "attachment_id": "i1", "order": 2.7, "post_id": "p1"})",
        R"({"order": 1})", R"({"id": "a1", "order": 1e30})", R"({"id": "a1", "order": null, "post_id": null})",
        R"({"id": "a1", "attachment_type": ["image"]})"}) {
    expectReadAsItsOwnReader<AttachmentModel>(text);
  }
  for (const char* text : {R"({"id": "v1", "blur_hash": "b", "ratio": 0.56, "post_id": "x"})", R"({"ratio": 1})"}) {
    expectReadAsItsOwnReader<VideoModel>(text);
  }
  // Whole numbers beyond a double's exact range, whole doubles, and numbers
  // out of the field's range.
  for (const char* text : {R"({"id": "a1", "order": 2147483648})", R"({"id": "a1", "order": -2147483648.0})",
                           R"({"id": "a1", "order": -2.5})"}) {
    expectReadAsItsOwnReader<AttachmentModel>(text);
  }
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so going through one would change it
  // to 9007199254740992. 1e19 is above the largest signed 64-bit integer, about 9.22e18, and the
  // last number is exactly the smallest.
  for (const char* text : {R"({"id": "f1", "name": "notes.pdf", "size": 4096, "mime_type": "application/pdf"})",
                           R"({"id": "f1", "size": -1.5})", R"({"id": "f1", "size": true})",
                           R"({"id": "f1", "size": 9007199254740993})", R"({"id": "f1", "size": 4096.0})",
                           R"({"id": "f1", "size": 1e19})", R"({"id": "f1", "size": -9223372036854775808})"}) {
    expectReadAsItsOwnReader<FileModel>(text);
  }
}

// The posts of one answer read one after another: each reads as
// PostModel::fromJson reads it alone, and an owner or channel that comes
// again with the same JSON is one model held by all its posts.
TEST(PostJsonReader, PostsOfOneAnswerShareAnOwnerOrChannelThatComesAgainUnchanged) {
  const char* const texts[] = {
      R"({"id": "p1", "created_at": "2024-05-01T10:00:00Z",
          "owner": {"id": "u1", "full_name": "Ada", "profile_picture": {"id": "pic", "file_id": "f"}},
          "group": {"id": "ch1", "name": "Alpha", "member_count": 3, "avatar_image": {"id": "av"}}})",
      // The same owner and channel again, their keys in another order.
      R"({"id": "p2", "created_at": "2024-05-01T11:00:00Z",
          "owner": {"profile_picture": {"file_id": "f", "id": "pic"}, "full_name": "Ada", "id": "u1"},
          "group": {"avatar_image": {"id": "av"}, "member_count": 3, "name": "Alpha", "id": "ch1"}})",
      // The same ids with other contents: read as they stand.
      R"({"id": "p3", "created_at": "2024-05-01T12:00:00Z",
          "owner": {"id": "u1", "full_name": "Ada L.", "profile_picture": {"id": "pic", "file_id": "f"}},
          "group": {"id": "ch1", "name": "Alpha", "member_count": 4, "avatar_image": {"id": "av"}}})",
      // Another owner, no channel.
      R"({"id": "p4", "created_at": "2024-05-01T13:00:00Z", "owner": {"id": "u2", "full_name": "Grace"}})",
      // The changed owner and channel once more.
      R"({"id": "p5", "created_at": "2024-05-01T14:00:00Z",
          "owner": {"id": "u1", "full_name": "Ada L.", "profile_picture": {"id": "pic", "file_id": "f"}},
          "group": {"id": "ch1", "name": "Alpha", "member_count": 4, "avatar_image": {"id": "av"}}})"};
  // One reader for all five posts: sharing depends on what it has kept from the earlier ones, so a
  // new reader per post would share nothing.
  PostJsonReader reader;
  QList<PostModel> posts;
  for (const char* text : texts) {
    posts.append(reader.read(object(text)));
    // Sharing must not change what is read, so each post is also compared with the plain reader,
    // which has no memory of earlier posts.
    EXPECT_EQ(posts.last(), PostModel::fromJson(object(text))) << text;
  }
  // The second post lists its keys in another order. QJsonObject keeps keys sorted, so the two
  // owners are equal once parsed.
  EXPECT_TRUE(posts[1].owner().sharesWith(posts[0].owner()));
  EXPECT_TRUE(posts[1].channel().sharesWith(posts[0].channel()));
  // The id u1 is the same but the name has changed. Matching by id alone would hand the old name
  // to this post.
  EXPECT_FALSE(posts[2].owner().sharesWith(posts[0].owner()));
  EXPECT_FALSE(posts[2].channel().sharesWith(posts[0].channel()));
  EXPECT_EQ(posts[2].owner()->fullName(), "Ada L.");
  EXPECT_EQ(posts[2].channel()->memberCount(), 4);
  EXPECT_EQ(posts[3].owner()->fullName(), "Grace");
  EXPECT_FALSE(posts[3].channel().has_value());
  // Compared with the third post, not the first: the changed version is the one that has to be
  // found again, even though the post in between brought another owner.
  EXPECT_TRUE(posts[4].owner().sharesWith(posts[2].owner()));
  EXPECT_TRUE(posts[4].channel().sharesWith(posts[2].channel()));
}

// A post that fails alone fails in the reader with the same error, and the
// reader goes on with the next post.
TEST(PostJsonReader, APostThatFailsAloneFailsTheSameInTheReader) {
  PostJsonReader reader;
  const QJsonObject good = object(R"({"id": "p1", "created_at": "2024-05-01T10:00:00Z",
                                      "owner": {"id": "u1", "full_name": "Ada"}, "group": {"id": "ch1"}})");
  // Gives the reader an owner and a channel to keep before the failing posts arrive; the last line
  // comes back to this model.
  const PostModel first = reader.read(good);
  // The fault sits in turn in the owner's id (wrong kind, then missing), in the channel's name, in
  // the owner as a whole and in the post's own date. In the last text the owner itself is good and
  // equal to the one read before.
  for (const char* text : {R"({"id": "p2", "created_at": "2024-05-01T10:00:00Z", "owner": {"id": 7}})",
                           R"({"id": "p2", "created_at": "2024-05-01T10:00:00Z", "owner": {"full_name": "Ada"}})",
                           R"({"id": "p2", "created_at": "2024-05-01T10:00:00Z", "group": {"id": "ch1", "name": 3}})",
                           R"({"id": "p2", "created_at": "2024-05-01T10:00:00Z", "owner": "u1"})",
                           R"({"id": "p2", "owner": {"id": "u1", "full_name": "Ada"}})"}) {
    QString alone;
    try {
      PostModel::fromJson(object(text));
    } catch (const core::JsonError& error) {
      alone = QString::fromUtf8(error.what());
    }
    // An empty message would mean that the plain reader accepted the text, and then there would be
    // no error to compare with.
    ASSERT_FALSE(alone.isEmpty()) << text;
    try {
      reader.read(object(text));
      // Reached only if read() returns; without it, a post that was wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << "read without an error: " << text;
    } catch (const core::JsonError& error) {
      EXPECT_EQ(QString::fromUtf8(error.what()), alone) << text;
    }
  }
  // The failed reads must not have pushed out or altered the owner kept from the first post, so
  // the same text still yields the shared model.
  EXPECT_TRUE(reader.read(good).owner().sharesWith(first.owner()));
}

TEST(PostModelJson, WritesItsKeysInOrderWithNullPinAndNestedForms) {
  const PostModel post = PostModel::fromJson(object(
      R"({"id": "p1", "created_at": "2024-05-01T10:00:00Z", "owner": {"id": "u1"}, "videos": [{"id": "v1"}]})"));
  const QJsonObject json = post.toJson();
  EXPECT_EQ(json.value("type"), "post");
  // A post that is not pinned writes the key with null instead of leaving it out.
  EXPECT_TRUE(json.value("pinned_at").isNull());
  EXPECT_EQ(json.value("owner_id"), "u1");
  // The channel is read from the key group in the texts above but written as channel, which is
  // present and null here because the post has none.
  EXPECT_TRUE(json.contains("channel_id"));
  EXPECT_FALSE(json.contains("group"));
  EXPECT_TRUE(json.value("channel").isNull());
  // The owner came with an id only; its missing name is written as an empty string, not as null.
  EXPECT_EQ(json.value("owner").toObject().value("full_name"), "");
  EXPECT_EQ(json.value("videos").toArray().first().toObject().value("ratio"), 1.0);
  EXPECT_EQ(PostModel::fromJson(json).videos(), post.videos());

  // QJsonObject returns its keys sorted, so this checks which keys are written and not their
  // sequence.
  EXPECT_EQ(FileModel{.id = "f1"}.toJson().keys(), QStringList({"id", "mime_type", "name", "post_id", "size"}));
  EXPECT_EQ(AttachmentModel::fromJson(AttachmentModel{.id = "a", .order = 3}.toJson()).order(), 3);
}

// Reading succeeds and keeps the text as it came. Only asking for the enum value throws, so code
// that meets unknown kinds has to use typeString().
TEST(PostModelJson, AnUnknownTypeIsKeptButHasNoPostType) {
  const PostModel post =
      PostModel::fromJson(object(R"({"id": "p1", "type": "poem", "created_at": "2024-05-01T10:00:00Z"})"));
  EXPECT_EQ(post.typeString(), "poem");
  EXPECT_THROW(post.type(), std::exception);
}

TEST(PostIndexKeys, EachTypeHasItsHomeTab) {
  // Plain posts have no tab of their own name and fall under other, while a baptism keeps its own.
  EXPECT_EQ(feedKeyName(postIndexKeyOf(PostType::post)), "other");
  EXPECT_EQ(feedKeyName(postIndexKeyOf(PostType::baptism)), "baptism");
  EXPECT_EQ(core::enumText(PostIndexKey::all), "PostIndexKey.all");
  EXPECT_EQ(core::enumText(PostType::prayer), "PostType.prayer");
}

TEST(PostModelRows, AModelWrittenAsRowsReadsBackTheSame) {
  const PostModel post = PostModel::fromJson(object(R"({
      "id": "p1", "type": "prayer", "body": "b", "created_at": "2024-05-01T10:00:00Z", "praise_count": 3,
      "is_first_post": true, "owner": {"id": "u1", "full_name": "Ada"}})"));
  const PostsTableCompanion row = toPostsCompanion(post);
  // A column can be left out of a companion or named with a null value, and the checks below tell
  // the two apart. The rowid is left out.
  EXPECT_FALSE(row.rowid.present());
  EXPECT_TRUE(row.pinnedAt.present() && row.pinnedAt.isNull()) << "an unpinned post writes NULL";
  // The post came without a channel, and its column is still named, with NULL as the value.
  EXPECT_TRUE(row.channelId.present() && row.channelId.isNull());
  // The count changes when a column is added to or dropped from the conversion, so it has to be
  // adjusted together with it.
  EXPECT_EQ(row.columnValues().size(), 22);

  // The model says other and the given owner says p1; the given owner wins.
  const ImagesTableCompanion image = toImagesCompanion(ImageModel{.id = "i1", .postId = "other"}, ImageOwner{ImageOwnerKind::post, "p1"});
  EXPECT_EQ(image.postId.value(), std::optional<QString>("p1")) << "the cached post owns the image";
  // An image can belong to something else than a post, so the column for a channel is named too
  // and set to NULL.
  EXPECT_TRUE(image.channelId.present() && image.channelId.isNull());
  EXPECT_EQ(image.columnValues().size(), 13);
  // Files, and attachments below, follow the same rule: the post id passed in replaces the x the
  // model carries.
  EXPECT_EQ(toFilesCompanion(FileModel{.id = "f", .postId = "x"}, "p1").postId.value(), std::optional<QString>("p1"));
  EXPECT_EQ(toAttachmentsCompanion(AttachmentModel{.id = "a", .postId = "x"}, "p1").postId.value(),
            std::optional<QString>("p1"));
  // This model has a picture id but no picture object, so the id is not carried over and the
  // column becomes null.
  EXPECT_TRUE(toConnectionsCompanion(ConnectionModel{.id = "u1", .profilePictureId = "stale"})
                  .profilePictureId.isNull())
      << "the picture id comes from the picture object";
}

}  // namespace
}  // namespace quorvel
