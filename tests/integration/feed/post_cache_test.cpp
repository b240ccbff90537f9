// Single posts from the local backend into the cache, rows back to models
// with a fixed number of statements, the page a post opens in, and the
// viewed marks with their queued views.

#include "feed_fixture.h"

#include "core/async/fake_clock.h"
#include "core/async/unawaited.h"
#include "data/services/post_local_repository.h"
#include "data/services/post_service.h"
#include "data/services/view_service.h"
#include "features/post/post_helper.h"
#include "env/navigation/args/post_detail_plain_route_args.h"
#include "env/navigation/args/post_detail_route_args.h"
#include "env/navigation/args/video_post_route_args.h"

#include <QTest>
#include <sqlite3.h>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;
using namespace std::chrono_literals;

// Runs posts and views through the services and the DAO against the local server, then reads the
// tables back to check what was written. Most tests fetch or cache posts first, because the mapper
// works from stored rows and not from the server's JSON. The helpers turn a model into one
// comparable string and count the SQL statements a piece of work costs. The route test needs
// neither server nor database and builds its models by hand. The view test puts a fake clock in
// place before it marks anything, so the quiet period passes only when the test advances it.
class PostCache : public FeedFixture {
 protected:
  // A post's own fields (times in UTC: the cache gives the same instants in
  // local time) with the ids of its owner, channel and media, in order (the
  // cached media also name the row that owns them).
  static QString summary(const PostModel& post) {
    // The nested objects are blanked here and added back below by chosen fields. Otherwise a
    // difference inside them that the cache is allowed to make, such as the owning row named by
    // cached media, would fail the comparison.
    QStringList parts{post.with(&PostModel::createdAt, post.createdAt().toUTC())
                          .with(&PostModel::pinnedAt,
                                post.pinnedAt() ? std::optional(post.pinnedAt()->toUTC()) : std::nullopt)
                          .with(&PostModel::owner, std::nullopt)
                          .with(&PostModel::channel, std::nullopt)
                          .with(&PostModel::images, QList<ImageModel>{})
                          .with(&PostModel::videos, QList<VideoModel>{})
                          .with(&PostModel::files, QList<FileModel>{})
                          .with(&PostModel::attachments, QList<AttachmentModel>{})
                          .toString()};
    // Absent objects add no part, so an owner or channel lost in the cache gives a shorter string
    // and the comparison fails.
    if (post.owner()) parts << post.owner()->id() << post.owner()->fullName();
    if (post.channel()) parts << post.channel()->name();
    for (const ImageModel& image : post.images()) parts << image.id() << image.blurHash();
    for (const VideoModel& video : post.videos()) parts << video.id();
    for (const FileModel& file : post.files()) parts << file.name();
    for (const AttachmentModel& attachment : post.attachments()) parts << attachment.toString();
    return parts.join(QLatin1Char('|'));
  }

  // The subscription taken by keep() holds the service until TearDown clears the list, so a task
  // it returns does not outlive it during a test.
  std::shared_ptr<PostService> service() { return keep(postServiceProvider); }

  QList<ImagesTableData> imagesOf(const QString& postId) {
    return wait(posts()->getPostImages(postId));
  }

  // The statements the database worker steps while `run` runs on it.
  template <class F>
  int statementsDuring(F run) {
    // SQLite receives only the raw pointer, so this shared pointer has to live until the second
    // transaction has removed the trace. The count is atomic because the worker adds to it while
    // the test resets and reads it.
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto install = [counter](bool on) {
      return [counter, on](core::db::WriteContext& context) {
        // A zero mask with a null callback switches tracing off. The unary plus turns the lambda
        // into a plain function pointer, which the conditional needs to find a common type with
        // nullptr.
        sqlite3_trace_v2(
            context.connection().handle(), on ? SQLITE_TRACE_STMT : 0,
            on ? +[](unsigned, void* c, void*, void*) {
              static_cast<std::atomic<int>*>(c)->fetch_add(1);
              return 0;
            }
               : nullptr,
            counter.get());
      };
    };
    wait(posts()->transaction(install(true)));
    // The trace is installed inside a transaction, so the end of that transaction may already be
    // counted. Resetting after the wait drops it: if run() then steps 6 statements, the counter
    // ends at 7 with the closing BEGIN and the result is 6.
    counter->store(0);
    run();
    wait(posts()->transaction(install(false)));
    // The closing transaction's own BEGIN is counted before the trace stops.
    return counter->load() - 1;
  }
};

TEST_F(PostCache, FetchPostByIdListsThePostUnderAllItsTypeAndItsOwner) {
  // A salvation post with pictures, from a seeded member.
  QJsonObject json;
  // Pictures are required because the second half of the test checks that they disappear. If no
  // seeded post fits, json stays empty and the assertion below stops the test.
  for (const QJsonObject& p : store->posts()) {
    if (p.value(QStringLiteral("type")) == QStringLiteral("salvation") &&
        !p.value(QStringLiteral("images")).toArray().isEmpty()) {
      json = p;
      break;
    }
  }
  ASSERT_FALSE(json.isEmpty());
  const QString id = json.value(QStringLiteral("id")).toString();
  const QString ownerId = json.value(QStringLiteral("owner")).toObject().value(QStringLiteral("id")).toString();

  const PostModel post = wait(service()->fetchPostById(id));
  EXPECT_EQ(post, PostModel::fromJson(json));
  EXPECT_EQ(server.requestLog().last().path, QStringLiteral("/api/posts/") + id);
  // No feed page is loaded in this test, so each key must list exactly this one post.
  EXPECT_EQ(feedIds(QStringLiteral("all")), QStringList{id});
  EXPECT_EQ(feedIds(QStringLiteral("salvation")), QStringList{id});
  EXPECT_EQ(feedIds(QStringLiteral("profile_") + ownerId), QStringList{id});
  EXPECT_EQ(imagesOf(id).size(), json.value(QStringLiteral("images")).toArray().size());

  // The server's post now has no pictures: the cached ones go too.
  json.insert(QStringLiteral("images"), QJsonArray{});
  // Images and attachments are separate lists in the JSON and are read back separately, so both
  // are emptied and both are checked.
  json.insert(QStringLiteral("attachments"), QJsonArray{});
  store->putPost(json);
  wait(service()->fetchPostById(id));
  EXPECT_TRUE(imagesOf(id).isEmpty());
  EXPECT_TRUE(wait(posts()->getPostAttachments(id)).isEmpty());
}

TEST_F(PostCache, FetchPostByIdFailsWithTheServersStatusAndIdsAreOnePathSegment) {
  // A try block is used because the status of the error has to be read. ADD_FAILURE covers the
  // case where nothing is thrown, and an exception of another type leaves the block and fails the
  // test.
  try {
    wait(service()->fetchPostById(QStringLiteral("no/such post?")));
    ADD_FAILURE() << "a missing post did not fail";
  } catch (const core::RequestError& error) {
    EXPECT_EQ(error.status(), 404);
  }
  // The slash, space and question mark must arrive as %2F, %20 and %3F. Sent raw, the slash would
  // split the id into two segments and the question mark would start a query.
  EXPECT_EQ(server.requestLog().last().path, QStringLiteral("/api/posts/no%2Fsuch%20post%3F"));
}

TEST_F(PostCache, AnUnknownTypeIsKeptListedUnderAllOnly) {
  QJsonObject json = store->posts().first();
  json.insert(QStringLiteral("type"), QStringLiteral("testimony"));
  store->putPost(json);
  const QString id = json.value(QStringLiteral("id")).toString();
  const PostModel post = wait(service()->fetchPostById(id));
  EXPECT_EQ(post.typeString(), QStringLiteral("testimony"));
  // The raw text survives in typeString() while type() throws for a value it does not know, so
  // code that handles such a post cannot rely on type().
  EXPECT_THROW(post.type(), std::exception);
  EXPECT_EQ(feedIds(QStringLiteral("all")), QStringList{id});
  EXPECT_TRUE(feedIds(QStringLiteral("other")).isEmpty());
}

TEST_F(PostCache, RowsBecomeModelsInOrderWithAFixedNumberOfStatements) {
  // Three posts of the server, then one whose channel is not cached and one
  // without any media.
  QList<PostModel> page;
  for (const QJsonObject& json : store->posts().mid(0, 3)) page.append(PostModel::fromJson(json));
  const auto local = keep(postLocalRepositoryProvider);
  wait(local->cachePostsPage(page, QString(), QStringLiteral("all")));
  const PostModel bare = PostModel::fromJson(QJsonObject{{QStringLiteral("id"), QStringLiteral("bare")},
                                                         {QStringLiteral("created_at"), "2020-01-01T00:00:00Z"}});
  // Writing the row directly through the DAO leaves a channel id with no channel row behind it.
  wait(posts()->upsertPost(PostsTableCompanion{.id = QStringLiteral("orphan"),
                                               .typeString = QStringLiteral("post"),
                                               .body = QString(),
                                               .createdAt = QDateTime::fromSecsSinceEpoch(100),
                                               .channelId = QStringLiteral("not-cached")}));
  wait(local->savePost(bare));

  QList<PostsTableData> rows;
  // The order is mixed on purpose: models 0, 2 and 4 must match page 2, 0 and 1. A mapper that
  // returned rows in table or date order would fail here.
  for (const QString& id : {page[2].id(), QStringLiteral("orphan"), page[0].id(), QStringLiteral("bare"), page[1].id()}) {
    rows.append(*wait(posts()->getSingle<PostsTableData>(core::db::SqlCondition::equals(QStringLiteral("id"), id))));
  }
  const QList<PostModel> models = wait(posts()->mapPostRowsToModels(rows));
  ASSERT_EQ(models.size(), 5);
  EXPECT_EQ(summary(models[0]).toStdString(), summary(page[2]).toStdString());
  EXPECT_EQ(summary(models[2]).toStdString(), summary(page[0]).toStdString());
  EXPECT_EQ(summary(models[4]).toStdString(), summary(page[1]).toStdString());
  EXPECT_FALSE(models[1].channel().has_value());
  // A channel that cannot be found leaves the model without a channel object but keeps its id.
  EXPECT_EQ(models[1].channelId(), std::optional<QString>(QStringLiteral("not-cached")));
  EXPECT_TRUE(models[3].images().isEmpty() && models[3].videos().isEmpty() && models[3].files().isEmpty() &&
              models[3].attachments().isEmpty());

  // The cost of a list does not grow with its length.
  QList<PostModel> many;
  // Only the id changes, so many-4 is a copy of page[1] and shares its media ids. This part
  // therefore compares statement counts and not the media.
  for (int i = 0; i < 500; ++i) {
    PostModel post = page[i % 3];
    many.append(post.with(&PostModel::id, QStringLiteral("many-%1").arg(i)));
  }
  wait(local->cachePostsPage(many, QString(), QStringLiteral("many")));
  // The id filter is needed because the table also holds the three originals, the orphan and the
  // bare post.
  const QList<PostsTableData> fiveHundred = wait(posts()->get<PostsTableData>(
      core::db::SqlCondition::in(QStringLiteral("id"), [&] {
        QStringList ids;
        for (const PostModel& p : many) ids.append(p.id());
        return ids;
      }())));
  ASSERT_EQ(fiveHundred.size(), 500);
  const int forThree = statementsDuring([&] { wait(posts()->mapPostRowsToModels(fiveHundred.mid(0, 3))); });
  const int forFiveHundred = statementsDuring([&] { wait(posts()->mapPostRowsToModels(fiveHundred)); });
  // Without this check a trace that counted nothing would pass as 0 equal to 0. The two counts are
  // compared with each other, so the test does not fix how many statements the mapper uses.
  EXPECT_GT(forThree, 0);
  EXPECT_EQ(forFiveHundred, forThree);
}

TEST_F(PostCache, PostsWhoseIdsNeedEscapingKeepTheirMedia) {
  // Ids with a quote, a backslash, a control character and letters beyond ASCII.
  const QStringList ids{QStringLiteral("say \"amen\""), QStringLiteral("back\\slash"), QStringLiteral("tab\there"),
                        QStringLiteral("gr\u00e2ce-\U0001F64F")};
  QList<PostModel> page;
  for (const QJsonObject& json : store->posts()) {
    if (json.value(QStringLiteral("images")).toArray().isEmpty()) continue;
    // The page size before the append picks the id: the first post with pictures gets ids[0], the
    // next ids[1]. The break below keeps the index inside the four ids.
    page.append(PostModel::fromJson(json).with(&PostModel::id, ids[page.size()]));
    if (page.size() == ids.size()) break;
  }
  ASSERT_EQ(page.size(), ids.size());
  wait(keep(postLocalRepositoryProvider)->cachePostsPage(page, QString(), QStringLiteral("odd")));

  QList<PostsTableData> rows;
  for (const QString& id : ids) {
    rows.append(*wait(posts()->getSingle<PostsTableData>(core::db::SqlCondition::equals(QStringLiteral("id"), id))));
  }
  const QList<PostModel> models = wait(posts()->mapPostRowsToModels(rows));
  ASSERT_EQ(models.size(), page.size());
  const auto mediaIds = [](const PostModel& post) {
    QStringList list;
    for (const ImageModel& image : post.images()) list << image.id();
    for (const AttachmentModel& attachment : post.attachments()) list << attachment.id();
    return list;
  };
  for (qsizetype i = 0; i < page.size(); ++i) {
    EXPECT_EQ(models[i].id(), ids[i]);
    // Two empty lists would compare equal in the next check, so the presence of pictures is
    // checked on its own.
    EXPECT_FALSE(models[i].images().isEmpty()) << ids[i].toStdString();
    EXPECT_EQ(mediaIds(models[i]), mediaIds(page[i])) << ids[i].toStdString();
  }
}

TEST(OpenPostRoute, PicksThePageByTheAttachments) {
  auto attachment = [](const char* type, const char* id) {
    return AttachmentModel{.id = QString::fromLatin1(id), .attachmentType = QString::fromLatin1(type)};
  };
  const PostModel base{.id = QStringLiteral("p1"), .createdAt = QDateTime::fromSecsSinceEpoch(1)};
  struct Case {
    QList<AttachmentModel> attachments;
    const char* route;
  };
  // Files do not count towards the media pages, and the order of pictures and videos matters:
  // image then video opens PostDetailRoute, video then image opens VideoPostRoute.
  const Case cases[] = {
      {{}, "PostDetailPlainRoute"},
      {{attachment("file", "f1")}, "PostDetailPlainRoute"},
      {{attachment("file", "f1"), attachment("image", "i1")}, "PostDetailRoute"},
      {{attachment("image", "i1"), attachment("video", "v1")}, "PostDetailRoute"},
      {{attachment("video", "v1"), attachment("image", "i1")}, "VideoPostRoute"},
  };
  for (const Case& c : cases) {
    const PostModel post = base.with(&PostModel::attachments, c.attachments);
    EXPECT_EQ(openPostRoute(post, 0).name, QLatin1String(c.route)) << c.attachments.size();
  }

  const PostModel video = base.with(&PostModel::attachments, QList<AttachmentModel>{attachment("video", "v1"),
                                                                                    attachment("image", "i1")});
  // Both a channel and a profile are given, and the channel must win as the source. Index 1 of v1,
  // i1 selects i1 as the first attachment to show.
  const core::RouteValue fromChannel =
      openPostRoute(video, 1,
                    {.channelId = QStringLiteral("c1"), .profileId = QStringLiteral("u1"), .openComments = true,
                     .type = PostType::praise});
  const auto* args = fromChannel.args.as<VideoPostRouteArgs>();
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(args->sourceType(), QStringLiteral("channel_feed"));
  EXPECT_EQ(args->sourceId(), std::optional<QString>(QStringLiteral("c1")));
  EXPECT_EQ(args->initialAttachmentId(), std::optional<QString>(QStringLiteral("i1")));
  EXPECT_TRUE(args->openComments());
  EXPECT_FALSE(args->isFromReels());
  EXPECT_EQ(args->post().get(), video);

  const PostModel pictures = base.with(&PostModel::attachments, QList<AttachmentModel>{attachment("image", "i1")});
  // Index 3 lies outside a list of one, so no initial attachment is set and the route still opens.
  const core::RouteValue profileRoute = openPostRoute(pictures, 3, {.profileId = QStringLiteral("u1")});
  const auto* fromProfile = profileRoute.args.as<PostDetailRouteArgs>();
  ASSERT_NE(fromProfile, nullptr);
  EXPECT_EQ(fromProfile->sourceType(), QStringLiteral("user_profile"));
  EXPECT_EQ(fromProfile->initialAttachmentId(), std::nullopt) << "an index outside the list";
  const core::RouteValue homeRoute = openPostRoute(base, 0);
  const auto* fromHome = homeRoute.args.as<PostDetailPlainRouteArgs>();
  ASSERT_NE(fromHome, nullptr);
  EXPECT_EQ(fromHome->sourceType(), QStringLiteral("home_feed"));
  EXPECT_EQ(fromHome->sourceId(), std::nullopt);
}

TEST_F(PostCache, ViewsAreMarkedQueuedOncePerPostAndSentAfterFiveQuietSeconds) {
  core::FakeClock clock;
  // Declared after the clock, the override is destroyed first and never refers to a dead clock.
  core::ScopedClockOverride scope(clock);
  clock.setNow(QDateTime(QDate(2024, 5, 1), QTime(8, 0, 5), Qt::UTC));
  wait(service()->fetchFeedPage(QString(), QStringLiteral("all"), std::nullopt));
  const QList<PostModel> shown = wait(posts()->mapPostRowsToModels(wait(posts()->get<PostsTableData>())));
  const PostModel first = shown.at(0);
  const PostModel second = shown.at(1);

  const auto views = keep(viewServiceProvider);
  QList<int> settled;
  // The listener is what starts the sending: a count above zero calls flushViews(). It does not
  // wait for the result, since it runs inside the stream's callback.
  auto subscription = views->watchPendingViewCount().listen([&](const int& n) {
    settled.append(n);
    if (n > 0) core::unawaited(views->flushViews(), QStringLiteral("Views: "));
  });
  wait(service()->markPostViewed(first));
  clock.advance(2s);
  wait(service()->markPostViewed(first));  // seen again: still one row
  wait(service()->markPostsViewed({second}));
  const auto row = wait(posts()->getSingle<PostsTableData>(core::db::SqlCondition::equals(QStringLiteral("id"), first.id())));
  EXPECT_TRUE(row->isViewed);
  EXPECT_EQ(wait(container->read(supportDaoProvider)->allViews()).size(), 2);

  // The last marks were made at 2 s, so this reaches 6 s, only 4 s after them. A timer that did
  // not restart would have fired at 5 s. The next second completes the five quiet ones.
  clock.advance(4s);
  QCoreApplication::processEvents();
  EXPECT_EQ(server.requestLog().count("POST", QStringLiteral("/api/views")), 0) << "not quiet for 5 s yet";
  clock.advance(1s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return wait(container->read(supportDaoProvider)->allViews()).isEmpty(); }, 5000));
  const auto sent = server.requestLog().matching("POST", QStringLiteral("/api/views"));
  ASSERT_EQ(sent.size(), 1);
  const QJsonArray data = sent.first().jsonObject().value(QStringLiteral("data")).toArray();
  // Three marks were made for two posts, and both views travel in one request.
  ASSERT_EQ(data.size(), 2);
  for (const QJsonValue& view : data) {
    EXPECT_TRUE(view[QStringLiteral("meta")].isObject());
    EXPECT_EQ(view[QStringLiteral("meta")][QStringLiteral("os")], QStringLiteral("windows"));
  }
  // 19 characters fit a date, one separator and a time to the second, as in 2024-05-01T08:00:05,
  // with no fraction or zone.
  EXPECT_EQ(data[0][QStringLiteral("viewed_at")].toString().size(), 19);

  // A failed send keeps the rows.
  server.script("POST", QStringLiteral("/api/views"), ScriptedAnswer::status(500));
  // With the listener gone, the explicit flush below is the one sender and meets the scripted 500.
  subscription.cancel();
  // The earlier view of this post has been sent and removed, so marking it again queues a new row,
  // the one that must survive the failure.
  wait(service()->markPostViewed(second));
  EXPECT_ANY_THROW(wait(views->flushViews()));
  EXPECT_EQ(wait(container->read(supportDaoProvider)->allViews()).size(), 1);
}

}  // namespace
}  // namespace quorvel::testing
