// The pure rules of the feed views: grouping runs into carousels, initials,
// reading time, the dwell thresholds, badges, the view data of a post and
// the list model keeping rows in place.

#include "features/feed/feed_entries.h"
#include "features/post/post_list_model.h"
#include "features/post/post_view_data.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace std::chrono_literals;

namespace {

// Builds a post with only the fields that grouping looks at. Each with() returns a changed copy,
// hence the reassignment. The pin time is the current time, as these tests depend on its presence
// and not on its value.
PostModel post(const QString& id, std::optional<QString> owner, std::optional<QString> channel, bool pinned = false) {
  PostModel p{.id = id};
  if (owner) p = p.with(&PostModel::owner, std::optional<ConnectionModel>(ConnectionModel{.id = *owner}));
  if (channel) p = p.with(&PostModel::channel, std::optional<ChannelModel>(ChannelModel{.id = *channel}));
  if (pinned) p = p.with(&PostModel::pinnedAt, std::optional<QDateTime>(QDateTime::currentDateTimeUtc()));
  return p;
}

// Reduces entries to texts that are easy to compare: the ids of one entry joined by a dash.
// "D-E-F" is one entry of three posts, "A" an entry with a single post.
QStringList shape(const QList<FeedEntry>& entries) {
  QStringList out;
  for (const FeedEntry& entry : entries) {
    QStringList ids;
    for (const PostModel& p : entry.posts) ids << p.id();
    out << ids.join(QLatin1Char('-'));
  }
  return out;
}

TEST(GroupConsecutivePosts, RunsOfThreeOrMoreBecomeOneEntry) {
  // A, B by owner 1; C by owner 2; D, E, F by owner 1, all in channel X.
  const QList<PostModel> posts{post("A", "1", "X"), post("B", "1", "X"), post("C", "2", "X"),
                               post("D", "1", "X"), post("E", "1", "X"), post("F", "1", "X")};
  // A and B have the same owner as D, E and F, but C stands between them. Only neighbours count,
  // so A and B are a run of two and stay single.
  EXPECT_EQ(shape(groupConsecutivePosts(posts)), (QStringList{"A", "B", "C", "D-E-F"}));

  // A long run is not cut into threes: all six posts land in one entry. The first two alone fall
  // short of three and stay apart.
  QList<PostModel> six;
  for (int i = 0; i < 6; ++i) six << post(QString::number(i), "1", "X");
  EXPECT_EQ(shape(groupConsecutivePosts(six)), (QStringList{"0-1-2-3-4-5"}));
  EXPECT_EQ(shape(groupConsecutivePosts(six.mid(0, 2))), (QStringList{"0", "1"}));
  EXPECT_TRUE(groupConsecutivePosts({}).isEmpty());
}

TEST(GroupConsecutivePosts, PinnedPostsStaySingleAndSplitRuns) {
  // Without the pins these three would be one run, as owner and channel match.
  const QList<PostModel> pinned{post("P1", "1", "X", true), post("P2", "1", "X", true), post("P3", "1", "X", true)};
  EXPECT_EQ(shape(groupConsecutivePosts(pinned)), (QStringList{"P1", "P2", "P3"}));
  // Five neighbours with the same owner and channel would make one entry; the pinned one in the
  // middle leaves two runs of two, and both are too short.
  const QList<PostModel> split{post("A", "1", "X"), post("B", "1", "X"), post("P", "1", "X", true),
                               post("C", "1", "X"), post("D", "1", "X")};
  EXPECT_EQ(shape(groupConsecutivePosts(split)), (QStringList{"A", "B", "P", "C", "D"}));
}

TEST(GroupConsecutivePosts, PostsWithoutOwnerAndChannelCountAsOne) {
  // Two missing owners compare as equal, and so do two missing channels, which makes A, B and C a
  // run. D has an owner and ends it.
  const QList<PostModel> posts{post("A", std::nullopt, std::nullopt), post("B", std::nullopt, std::nullopt),
                               post("C", std::nullopt, std::nullopt), post("D", "1", std::nullopt)};
  EXPECT_EQ(shape(groupConsecutivePosts(posts)), (QStringList{"A-B-C", "D"}));
}

TEST(Initials, ChannelAndCarouselRules) {
  struct Case {
    const char* name;
    const char* channel;
    const char* carousel;
  };
  // A single word gives its first two letters, several words the initials of the first two. The
  // name with two spaces in a row is where the rules part: H for the channel, HO for the carousel.
  for (const Case& c : {Case{"grace", "GR", "GR"}, Case{"Hope Chapel Youth", "HC", "HC"}, Case{"a", "A", "A"},
                        Case{"", "", ""}, Case{"Hope  Chapel", "H", "HO"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(channelInitials(QString::fromUtf8(c.name)), QString::fromUtf8(c.channel));
    EXPECT_EQ(initialsOf(QString::fromUtf8(c.name)), QString::fromUtf8(c.carousel));
  }
}

TEST(ReadingTime, WordsAt250AMinuteScaledAndAtLeastOneSecond) {
  auto words = [](int n) {
    QStringList list;
    for (int i = 0; i < n; ++i) list << QStringLiteral("word");
    return list.join(QLatin1Char(' '));
  };
  // The expected times are words / 250 * 60 * 0.4 seconds, cut to whole seconds and never under
  // one. 100 words give 24 s, scaled to 9.6, so 9; 625 words give 150 s, scaled to 60. One word
  // gives about 0.1 s and is raised to 1, as is a text of blanks.
  EXPECT_EQ(readingTime(QString(), false), 1s);
  EXPECT_EQ(readingTime(QStringLiteral("   \n "), false), 1s);
  EXPECT_EQ(readingTime(words(1), false), 1s);
  EXPECT_EQ(readingTime(words(30), false), 2s);
  EXPECT_EQ(readingTime(words(100), true), 9s);
  EXPECT_EQ(readingTime(words(625), true), 60s);
  EXPECT_EQ(readingTime(words(1000), true), 96s);
  // Collapsed, only the first 400 characters count (80 words of "word ").
  EXPECT_EQ(readingTime(words(1000), false), readingTime(words(80), true));
}

TEST(DwellStep, ThresholdsOfTheSmallerOfCardAndViewport) {
  // The arguments are the visible height, the card's height and the viewport's height. The limit
  // for starting is strict: 91 of 100 starts, exactly 90 does not. Values in between, such as 50,
  // change nothing, so a card hovering around one limit does not flip between start and cancel.
  EXPECT_EQ(dwellStep(91, 100, 800), DwellStep::start);
  EXPECT_EQ(dwellStep(90, 100, 800), DwellStep::none);
  EXPECT_EQ(dwellStep(50, 100, 800), DwellStep::none);
  EXPECT_EQ(dwellStep(9, 100, 800), DwellStep::cancel);
  // A card taller than the viewport counts once 90 % of the viewport is covered.
  EXPECT_EQ(dwellStep(730, 2000, 800), DwellStep::start);
  // A card without a height, as before its layout, has no share to compute and must neither start
  // nor cancel.
  EXPECT_EQ(dwellStep(0, 0, 800), DwellStep::none);
}

TEST(UnseenBadge, NothingThenTheCountThenTenPlus) {
  EXPECT_EQ(unseenBadge(0), QString());
  EXPECT_EQ(unseenBadge(9), QStringLiteral("9"));
  // The plus form starts at ten itself, so 9 is the largest count shown exactly.
  EXPECT_EQ(unseenBadge(10), QStringLiteral("10+"));
  EXPECT_EQ(unseenBadge(250), QStringLiteral("10+"));
}

TEST(PostViewData, OwnerlessPostsShowAPlaceholderAndMediaSkipFiles) {
  PostModel p = post("p1", std::nullopt, std::nullopt)
                    .with(&PostModel::attachments,
                          QList<AttachmentModel>{
                              AttachmentModel{.id = "a1", .attachmentType = "file", .attachmentId = "f1"},
                              AttachmentModel{.id = "a2", .attachmentType = "image", .attachmentId = "i1"},
                              AttachmentModel{.id = "a3", .attachmentType = "video", .attachmentId = "v1"}});
  const QVariantMap data = postViewData(p, QStringLiteral("me"));
  EXPECT_FALSE(data.value("hasOwner").toBool());
  EXPECT_EQ(data.value("title").toString(), QString());
  EXPECT_EQ(data.value("chip").toString(), QString());
  const QVariantList media = data.value("media").toList();
  // Fatal on purpose: the at() calls below need two items. The file is dropped, and the image and
  // the video keep their order.
  ASSERT_EQ(media.size(), 2);
  EXPECT_EQ(media.at(0).toMap().value("type").toString(), QStringLiteral("image"));
  EXPECT_EQ(media.at(1).toMap().value("type").toString(), QStringLiteral("video"));
}

TEST(PostViewData, TheChipIsForOtherMembersFirstPosts) {
  // Both flags are set, so the test also shows that the first post takes precedence over the
  // second. The second argument of postViewData is the viewer's id; when it equals the owner's,
  // the chip disappears.
  PostModel p = post("p1", "owner", "X").with(&PostModel::isFirstPost, true).with(&PostModel::isSecondPost, true);
  EXPECT_EQ(postViewData(p, QStringLiteral("me")).value("chip").toString(), QStringLiteral("first"));
  EXPECT_EQ(postViewData(p, QStringLiteral("owner")).value("chip").toString(), QString());
  EXPECT_TRUE(postViewData(p, QStringLiteral("owner")).value("isOwn").toBool());
  // The label key need not repeat the type's name: praise uses the thanks label. A plain post has
  // no label at all.
  EXPECT_EQ(postTypeLabelKey(QStringLiteral("praise")),
            QStringLiteral("5_0_share_and_edit_posts_post_types_postType_thanks_label"));
  EXPECT_EQ(postTypeLabelKey(QStringLiteral("post")), QString());
}

TEST(PostListModel, KeepsSharedRowsAndChangesOnlyWhatDiffers) {
  // "key" identifies a row across updates and "n" stands for its content, so the same key with
  // another n is a changed row and not a new one.
  auto row = [](const char* key, int n = 0) {
    return QVariantMap{{"key", QString::fromLatin1(key)}, {"n", n}};
  };
  PostListModel model;
  model.setRows({row("a"), row("b"), row("c")});
  // The spies are attached after the first fill, so that fill is not counted. They are never
  // cleared, so every size below is a total since this point.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

  // A page appended: only the new rows are inserted.
  model.setRows({row("a"), row("b"), row("c"), row("d"), row("e")});
  ASSERT_EQ(inserted.size(), 1);
  // The arguments of rowsInserted are the parent, the first row and the last row, both inclusive:
  // rows 3 and 4 for d and e.
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 3);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), 4);
  // One post changed: one row changes in place.
  model.setRows({row("a"), row("b", 1), row("c"), row("d"), row("e")});
  // A total of one also shows that the append before it reported no change to existing rows.
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);
  // One removed from the middle.
  model.setRows({row("a"), row("b", 1), row("d"), row("e")});
  ASSERT_EQ(removed.size(), 1);
  EXPECT_EQ(removed.at(0).at(1).toInt(), 2);
  // Checked before the full replacement, since a reset makes a view drop its rows and its place.
  // For the replacement below only the resulting count is tested.
  EXPECT_EQ(reset.size(), 0);
  QStringList keys;
  for (const QVariantMap& r : model.rows()) keys << r.value("key").toString();
  EXPECT_EQ(keys, (QStringList{"a", "b", "d", "e"}));
  // Replaced entirely (a refresh's new first page).
  model.setRows({row("x")});
  EXPECT_EQ(model.count(), 1);
}

}  // namespace
