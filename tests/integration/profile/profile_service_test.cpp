// Profiles and their posts from the local backend into the encrypted cache:
// what the profile service sends, what it stores (and in which writes), and
// how it behaves offline and on refused requests.

#include "../api/api_fixture.h"

#include "core/async/fake_clock.h"
#include "data/database/post_dao.h"
#include "data/database/user_profile_dao.h"
#include "data/services/profile_offline_repository.h"
#include "data/services/profile_service.h"
#include "devserver/account_routes.h"
#include "devserver/feed_routes.h"
#include "devserver/profile_routes.h"
#include "features/profile/profile_posts_paging.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTest>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;
using namespace std::chrono_literals;

// The id under which the server keeps the signed-in member's profile; the seeded posts belong to
// it too.
const QString kOwnId = QStringLiteral("0190a0b0-0000-7000-8000-000000000001");

// Joins the server's feed and profile stores with a real database and a signed-in container, so a
// test can compare what the server holds, what was requested and what the cache keeps.
class ProfileServiceTest : public ApiFixture {
 protected:
  void SetUp() override {
    ApiFixture::SetUp();
    // Signed in as one of the server's own member accounts, whose profile it keeps.
    devserver::installAccountRoutes(server);
    // Both route sets below get this same store, so a post removed through it also disappears from
    // the profile's pages, which the paging test relies on.
    feed = std::make_shared<devserver::FeedStore>(40);
    devserver::ProfileStore::seedOwnPosts(*feed, kOwnId, QStringLiteral("Grace Hopper"), 4);
    profiles = std::make_shared<devserver::ProfileStore>(*feed);
    // Asked anew for each request, so the routes can be installed before the sign-in further down.
    auto signedIn = [this](const devserver::HttpRequest& request) { return server.isSignedIn(request); };
    devserver::installFeedRoutes(server, feed, signedIn);
    devserver::installProfileRoutes(server, feed, profiles, signedIn);
    auto& c = make({}, Databases::real);
    // The callbacks ignore their values. What counts is that the subscriptions are held for the
    // whole test, so both providers stay listened to between one read and the next.
    keepDatabase = c.listen(driftDatabaseProvider, [](auto, auto&) {});
    keepService = c.listen(profileServiceProvider, [](auto, auto&) {}, false);
    signIn(c);
    // Returns once the database is ready, so no test starts while it is still opening.
    wait(c.future(driftDatabaseProvider));
  }
  // Lets go in the reverse order of the setup, the service before its database, and both before
  // the base class tears down.
  void TearDown() override {
    keepService = {};
    keepDatabase = {};
    ApiFixture::TearDown();
  }

  std::shared_ptr<ProfileService> service() { return container->read(profileServiceProvider); }
  std::shared_ptr<UserProfileDao> dao() { return container->read(userProfileDaoProvider); }

  // The first value a stream delivers.
  template <class T>
  T first(const core::Stream<T>& stream) {
    std::optional<T> value;
    // The subscription is a local, so listening ends on return and the callback cannot outlive the
    // value it refers to.
    auto subscription = stream.listen([&](const T& v) {
      if (!value) value = v;
    });
    // A timeout of 5 s is recorded as a failure and yields a default value, so the caller goes on
    // with an empty result instead of reading an unset optional.
    EXPECT_TRUE(QTest::qWaitFor([&] { return value.has_value(); }, 5000));
    return value.value_or(T{});
  }
  // The value a stream holds once it has delivered `count` values.
  template <class T>
  T latestWhen(const core::Stream<T>& stream, const std::function<bool(const T&)>& done) {
    std::optional<T> value;
    // Each delivery overwrites the last, and the predicate is asked about the newest one. On a
    // timeout the caller gets the latest value seen, which may not satisfy it.
    auto subscription = stream.listen([&](const T& v) { value = v; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return value && done(*value); }, 5000));
    return value.value_or(T{});
  }
  // Empty when the cache has no such row. The tests dereference the result directly, so the
  // profile must have been stored before.
  std::optional<ProfilesTableData> row(const QString& id) {
    return wait(dao()->getSingle<ProfilesTableData>(core::db::SqlCondition::equals(QStringLiteral("id"), id)));
  }
  QString member(int n) const { return feed->members().at(n).value(QStringLiteral("id")).toString(); }
  // Keeps the order of the feed. The paging test takes the first three of these as the server's
  // first page.
  QList<QJsonObject> postsOf(const QString& id) const {
    QList<QJsonObject> owned;
    for (const QJsonObject& post : feed->posts()) {
      if (post.value(QStringLiteral("owner")).toObject().value(QStringLiteral("id")).toString() == id) owned.append(post);
    }
    return owned;
  }
  // Reads the cached index under the profile's own feed key, not the posts themselves. The ids are
  // sorted because the query asks for no order; compare them with sortedIds, never with an
  // unsorted list.
  QStringList feedIds(const QString& profileId) {
    auto posts = container->read(postDaoProvider);
    const auto rows = wait(posts->get<PostFeedIndexesTableData>(
        core::db::SqlCondition::equals(QStringLiteral("feed_key"), profileFeedKey(profileId))));
    QStringList ids;
    for (const auto& r : rows) ids.append(r.postId);
    ids.sort();
    return ids;
  }
  static QStringList sortedIds(const QList<QJsonObject>& posts) {
    QStringList ids;
    for (const QJsonObject& post : posts) ids.append(post.value(QStringLiteral("id")).toString());
    ids.sort();
    return ids;
  }
  QString imageFile() {
    const QString path = dataHome.filePath(QStringLiteral("wide.png"));
    // Closed by its destructor on return, so the bytes are written out before the caller uses the
    // path.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // A real picture (the server keeps only pictures) with bytes after its
    // end that show the file is sent as it is.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(48, 24, QImage::Format_RGB32).save(&buffer, "PNG");
    file.write(png + QByteArray(300, 'x'));
    return path;
  }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::ProfileStore> profiles;
  core::ProviderSubscription keepDatabase;
  core::ProviderSubscription keepService;
};

TEST_F(ProfileServiceTest, AFetchedProfileShowsItsPicturesInItsFirstEmission) {
  // Both pictures exist on the server before the first fetch, so an emission without them could
  // only come from the way the answer is stored.
  profiles->upload(kOwnId, QStringLiteral("profile_picture"));
  profiles->upload(kOwnId, QStringLiteral("background_image"));
  const auto own = first(wait(service()->watchOwnProfile(kOwnId)));
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(own->fullName(), QStringLiteral("Grace Hopper"));
  // The row and its image rows arrive in one write: no emission without the pictures.
  ASSERT_TRUE(own->profilePicture().has_value());
  ASSERT_TRUE(own->backgroundImage().has_value());
  // The image shown must be the one the profile row points to.
  EXPECT_EQ(own->profilePicture()->id(), own->profilePictureId().value_or(QString()));

  const auto other = first(wait(service()->watchProfile(member(0))));
  ASSERT_TRUE(other.has_value());
  EXPECT_TRUE(other->profilePicture().has_value());
  EXPECT_TRUE(other->backgroundImage().has_value());
  EXPECT_EQ(other->invitorName(), std::optional<QString>(QStringLiteral("Daniel Okafor")));
  EXPECT_EQ(other->locationCountry(), std::optional<QString>(QStringLiteral("Nigeria")));
}

TEST_F(ProfileServiceTest, ACachedProfileStaysShownOfflineAndOnRefusalsAndAnUncachedOneShowsNothing) {
  const QString id = member(2);
  // This successful fetch fills the cache; without it the refusals below would have nothing to
  // fall back on.
  ASSERT_TRUE(first(wait(service()->watchProfile(id))).has_value());
  const QString path = QStringLiteral("/api/profiles/") + id;
  struct Case {
    const char* name;
    ScriptedAnswer answer;
  };
  const Case cases[] = {{"not found", ScriptedAnswer::status(404)},
                        {"server error", ScriptedAnswer::status(500)},
                        {"no answer", ScriptedAnswer::drop()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays in force until cleared, so a repeated request would be refused as well. It is cleared
    // at the end of the round so that it cannot answer for the next case.
    server.script("GET", path, c.answer, devserver::DevServer::kAlways);
    const auto shown = first(wait(service()->watchProfile(id)));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->fullName(), QStringLiteral("Somchai Prasert"));
    EXPECT_TRUE(shown->profilePicture().has_value()) << "the cached picture shows offline too";
    server.clearScripts();
  }
  server.script("GET", QStringLiteral("/api/profiles/never-seen"), ScriptedAnswer::status(500));
  // With nothing cached, a refused request still gives a stream, and its first value is empty: the
  // page is told that there is no profile instead of waiting.
  EXPECT_FALSE(first(wait(service()->watchProfile(QStringLiteral("never-seen")))).has_value());

  // An answer of the wrong shape is no request failure: it reaches the page.
  server.script("GET", path, ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("data"), QStringLiteral("nope")}}));
  // The profile is cached at this point, yet the call throws: the fallback covers failed requests,
  // not answers that cannot be read.
  EXPECT_ANY_THROW(wait(service()->watchProfile(id)));
}

TEST_F(ProfileServiceTest, UpdatingSendsTheWholeEditableSetAndStoresTheAnswer) {
  wait(service()->watchOwnProfile(kOwnId));
  // The location is passed as none and the notify flag is left out, so its default of true is what
  // gets sent.
  const ProfileModel saved = wait(service()->updateProfile(QStringLiteral(" Loves maps "), QStringLiteral("Grace"),
                                                           QStringLiteral("Hopper"), std::nullopt));
  const QJsonObject body = server.requestLog().matching("POST", QStringLiteral("/api/profiles")).last().jsonObject();
  // The missing location is sent as null, not dropped. The spaces around the bio are kept in the
  // request, in the answer and in the row.
  EXPECT_EQ(body.keys(), (QStringList{"bio", "first_name", "last_name", "location_id", "location_notify"}));
  EXPECT_TRUE(body.value("location_id").isNull());
  EXPECT_EQ(body.value("location_notify"), QJsonValue(true));
  EXPECT_EQ(body.value("bio"), QJsonValue(" Loves maps "));
  EXPECT_EQ(saved.bio(), std::optional<QString>(QStringLiteral(" Loves maps ")));
  EXPECT_EQ(row(kOwnId)->bio, std::optional<QString>(QStringLiteral(" Loves maps ")));

  wait(service()->updateProfile(QString(), QStringLiteral("Grace"), QStringLiteral("Hopper"), 103, false));
  const QJsonObject second = server.requestLog().matching("POST", QStringLiteral("/api/profiles")).last().jsonObject();
  EXPECT_EQ(second.value("location_id"), QJsonValue(103));
  EXPECT_EQ(second.value("location_notify"), QJsonValue(false));
  // Only the id 103 was sent, so the country in the row must come from the server's answer.
  EXPECT_EQ(row(kOwnId)->locationCountry, std::optional<QString>(QStringLiteral("Nigeria")));

  // A refused save changes nothing in the cache.
  EXPECT_THROW(wait(service()->updateProfile(QStringLiteral("x"), QString(), QStringLiteral("Hopper"), std::nullopt)),
               core::RequestError);
  // The refused call passed no location and the bio "x", but the row still holds 103 and the empty
  // bio of the save before. That bio is stored as an empty text, not as null.
  EXPECT_EQ(row(kOwnId)->locationId, std::optional<qint64>(103));
  EXPECT_EQ(row(kOwnId)->bio, std::optional<QString>(QString()));
}

TEST_F(ProfileServiceTest, ClearingTheCachedLocationTouchesNoOtherColumn) {
  wait(service()->updateProfile(QStringLiteral("bio"), QStringLiteral("Grace"), QStringLiteral("Hopper"), 106));
  // A copy taken before the clearing, to compare the untouched columns with afterwards.
  const ProfilesTableData before = *row(kOwnId);
  // Without a location to begin with, the checks for empty columns would pass for nothing.
  ASSERT_TRUE(before.locationId.has_value());
  wait(service()->clearCachedLocation(kOwnId));
  const ProfilesTableData after = *row(kOwnId);
  EXPECT_EQ(after.locationId, std::nullopt);
  EXPECT_EQ(after.locationAddress, std::nullopt);
  EXPECT_EQ(after.locationCountry, std::nullopt);
  EXPECT_EQ(after.bio, before.bio);
  EXPECT_EQ(after.fullName, before.fullName);
  // The one request is the save at the start of the test.
  EXPECT_EQ(server.requestLog().matching("POST", QStringLiteral("/api/profiles")).size(), 1) << "nothing is sent";
}

TEST_F(ProfileServiceTest, PostPagesFollowTheProfileKeyAndTheFirstPageReplacesIt) {
  profiles->pageSize = 3;
  const QString id = member(1);
  const QList<QJsonObject> onServer = postsOf(id);
  // Between four and six posts fill exactly two pages of three, the second of them possibly short.
  ASSERT_GT(onServer.size(), 3);
  ASSERT_LE(onServer.size(), 6);

  const ProfilePostsPage page1 = wait(service()->fetchProfilePosts(QString(), id));
  // Copied at once, before a later request becomes the last one in the log.
  const devserver::HttpRequest asked = server.requestLog().last();
  EXPECT_EQ(asked.path, QStringLiteral("/api/v1/profiles/") + id + QStringLiteral("/posts"));
  EXPECT_TRUE(asked.query.hasQueryItem(QStringLiteral("cursor"))) << "the empty cursor is sent too";
  EXPECT_FALSE(page1.offline);
  ASSERT_TRUE(page1.meta.nextCursor().has_value());
  EXPECT_EQ(page1.meta.perPage(), std::optional<int>(3));
  // Only the first page is indexed so far. The second page is then added to it: with five posts
  // the index grows from three ids to five.
  EXPECT_EQ(feedIds(id), sortedIds(onServer.mid(0, 3)));

  const ProfilePostsPage page2 = wait(service()->fetchProfilePosts(*page1.meta.nextCursor(), id));
  EXPECT_EQ(page2.meta.nextCursor(), std::nullopt) << "the last page ends paging";
  EXPECT_EQ(feedIds(id), sortedIds(onServer));

  // The list on screen: the cached posts in feed order, with their owners.
  const QList<PostModel> shown = latestWhen<QList<PostModel>>(
      service()->watchProfilePosts(id), [&](const QList<PostModel>& list) { return list.size() == onServer.size(); });
  // Stops the test before first() is called on a list that may be empty after a timeout.
  ASSERT_EQ(shown.size(), onServer.size());
  EXPECT_EQ(shown.first().id(), onServer.first().value(QStringLiteral("id")).toString());
  ASSERT_TRUE(shown.first().owner().has_value());
  EXPECT_EQ(shown.first().owner()->id(), id);

  // A post deleted on the server goes with the next first page.
  feed->removePost(onServer.first().value(QStringLiteral("id")).toString());
  // The first page drops the whole old index, including what page two had added. At least three
  // posts are left after the removal, so the page is full and exactly three ids remain.
  wait(service()->fetchProfilePosts(QString(), id));
  EXPECT_FALSE(feedIds(id).contains(onServer.first().value(QStringLiteral("id")).toString()));
  EXPECT_EQ(feedIds(id).size(), 3);
}

TEST_F(ProfileServiceTest, AnUnansweredPageStoresNothingAndTheLoopRetriesUntilThePageCloses) {
  const QString id = member(3);
  server.script("GET", QStringLiteral("/api/v1/profiles/<id>/posts"), ScriptedAnswer::status(500), 1);
  // A refused page hands back the cursor it was asked for, so the caller can repeat the same
  // request.
  const ProfilePostsPage refused = wait(service()->fetchProfilePosts(QStringLiteral("abc"), id));
  EXPECT_TRUE(refused.offline);
  EXPECT_EQ(refused.meta.nextCursor(), std::optional<QString>(QStringLiteral("abc")));
  EXPECT_TRUE(feedIds(id).isEmpty());
  server.clearScripts();

  core::FakeClock clock;
  // From here on the retry wait runs on the fake clock, while qWaitFor still measures real time
  // for the network.
  core::ScopedClockOverride scope(clock);
  server.script("GET", QStringLiteral("/api/v1/profiles/<id>/posts"), ScriptedAnswer::drop(),
                devserver::DevServer::kAlways);
  auto requests = [&] { return server.requestLog().matching("GET", QStringLiteral("/api/v1/profiles/") + id + QStringLiteral("/posts")).size(); };
  auto paging = std::make_shared<ProfilePostsPaging>();
  bool ended = false;
  // Everything the coroutine needs is passed as a parameter, because captures would not live in
  // its frame. It sets the flag once the loop has returned.
  auto load = [](std::shared_ptr<ProfilePostsPaging> p, std::shared_ptr<ProfileService> s, QString profileId,
                 bool& done) -> QCoro::Task<void> {
    auto task = profilePostsRetryLoop(p, s, QString(), profileId);
    co_await std::move(task);
    done = true;
  };
  // A QCoro task runs at once up to its first suspension, so the loop is already under way here.
  auto task = load(paging, service(), id, ended);
  qsizetype seen = 0;
  // An attempt is over when a new request is in the log and one timer is pending, meaning the loop
  // has reached its wait. Advancing the clock earlier would find no timer to fire.
  auto attemptEnds = [&] {
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests() > seen && clock.pendingTimers() == 1; }, 5000));
    seen = requests();
  };
  attemptEnds();
  // Nine seconds must not be enough; the one second added below completes the ten and starts the
  // next attempt.
  clock.advance(9s);
  QCoreApplication::processEvents();
  EXPECT_EQ(requests(), seen) << "no attempt before 10 s";
  clock.advance(1s);
  attemptEnds();

  // The connection returns: the next attempt loads the page and moves the cursor.
  server.clearScripts();
  clock.advance(10s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
  // The cursor starts as an empty text, so any other value shows that the loaded page has moved
  // it.
  EXPECT_NE(paging->cursor, std::optional<QString>(QString()));
  EXPECT_FALSE(feedIds(id).isEmpty());
  // The task has already ended; waiting on it brings out an exception it may hold.
  wait(std::move(task));

  // Closed during the wait: no further request, the cursor left as it was.
  server.script("GET", QStringLiteral("/api/v1/profiles/<id>/posts"), ScriptedAnswer::drop(),
                devserver::DevServer::kAlways);
  auto closing = std::make_shared<ProfilePostsPaging>();
  ended = false;
  auto again = load(closing, service(), id, ended);
  // Counted before the event loop is run again, so that attemptEnds can see the new loop's first
  // request as one more.
  seen = requests();
  attemptEnds();
  // Set while the loop is waiting. It takes effect when the timer fires: the loop then ends
  // without another request.
  closing->closed = true;
  clock.advance(10s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
  EXPECT_EQ(requests(), seen);
  EXPECT_EQ(closing->cursor, std::optional<QString>(QString()));
  wait(std::move(again));
}

TEST_F(ProfileServiceTest, UploadedPicturesAreSentWholeAndBecomeTheCachedProfiles) {
  wait(service()->watchOwnProfile(kOwnId));
  const auto stream = service()->watchCachedProfile(kOwnId);
  // No picture at the start, so the one found later must come from the upload.
  EXPECT_FALSE(first(stream)->profilePicture().has_value());
  const QString file = imageFile();
  QList<qint64> sent;
  const ImageModel picture =
      wait(service()->uploadProfilePicture([&](qint64 done, qint64) { sent.append(done); }, file, kOwnId));
  const devserver::HttpRequest upload = server.requestLog().matching("POST", QStringLiteral("/api/profile-pictures")).last();
  EXPECT_TRUE(upload.header("Content-Type").startsWith("multipart/form-data"));
  EXPECT_TRUE(upload.body.contains("name=\"file\"; filename=\"wide.png\""));
  EXPECT_TRUE(upload.body.contains(QByteArray(300, 'x'))) << "the file is sent as it is";
  EXPECT_FALSE(sent.isEmpty());
  // An empty progress callback is accepted.
  const ImageModel banner = wait(service()->uploadBanner({}, file, kOwnId));
  EXPECT_EQ(server.requestLog().matching("POST", QStringLiteral("/api/background-images")).size(), 1);

  // The uploads are stored one after the other, so earlier values may lack the banner. Waiting for
  // its id skips them.
  const auto shown = latestWhen<std::optional<ProfileModel>>(stream, [&](const std::optional<ProfileModel>& p) {
    return p && p->profilePicture() && p->backgroundImage() && p->backgroundImage()->id() == banner.id();
  });
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->profilePicture()->id(), picture.id());
  EXPECT_EQ(row(kOwnId)->profilePictureId, std::optional<QString>(picture.id()));

  // A file that cannot be read fails before anything is sent.
  EXPECT_ANY_THROW(wait(service()->uploadProfilePicture({}, dataHome.filePath(QStringLiteral("gone.png")), kOwnId)));
  // Still the single request of the first upload.
  EXPECT_EQ(server.requestLog().matching("POST", QStringLiteral("/api/profile-pictures")).size(), 1);
}

TEST_F(ProfileServiceTest, TheDeletionRequestIsReadFromResultAndSentWithoutABody) {
  EXPECT_FALSE(wait(service()->deletionRequested()));
  wait(service()->requestDeletion());
  EXPECT_TRUE(server.requestLog().matching("POST", QStringLiteral("/api/profile-deletion-request")).last().body.isEmpty());
  // The answer has changed from false to true, so the server has recorded the request.
  EXPECT_TRUE(wait(service()->deletionRequested()));
  // The same field one level deeper, under data, must be an error and not be taken for false.
  server.script("GET", QStringLiteral("/api/profile-deletion-request"),
                ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("result"), true}}}}));
  EXPECT_THROW(wait(service()->deletionRequested()), core::JsonError) << "`result` belongs at the top level";
}

}  // namespace
}  // namespace quorvel::testing
