// The post menu and videos in cards, in a real window over the local
// backend: which entries a member sees, reporting and saving a post's media,
// and a card's video playing while it is on screen.

#include "ui/dashboard/shell_fixture.h"

#include "data/models/reportable_type.h"
#include "devserver/feed_routes.h"
#include "devserver/post_routes.h"
#include "devserver/video_routes.h"
#include "data/services/notification_permission_service.h"
#include "env/navigation/app_routes.h"
#include "features/feed/home_feed_state.h"
#include "features/video/media_downloads.h"
#include "features/video/video_service.h"
#include "features/video/video_playback.h"
#include "features/video/video_surface.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

using namespace quorvel;
using namespace quorvel::testing;
using namespace std::chrono_literals;

namespace {

// A player that plays nothing and remembers what it was told.
class FakePlayer final : public VideoController {
 public:
  explicit FakePlayer(QString address) { address_ = std::move(address); }
  QCoro::Task<void> initialise() override { co_return; }
  void setLooping(bool) override {}
  void play() override {
    calls << QStringLiteral("play");
    current.playing = true;
  }
  void pause() override {
    calls << QStringLiteral("pause");
    current.playing = false;
  }
  void seekTo(std::chrono::microseconds position) override { current.position = position; }
  void setVolume(double volume) override { current.volume = volume; }
  VideoValue value() const override { return current; }

  VideoValue current;
  QStringList calls;
};

QString idOf(const QJsonObject& post) { return post.value(QStringLiteral("id")).toString(); }

QString firstAttachment(const QJsonObject& post, const QString& type) {
  for (const QJsonValue& a : post.value(QStringLiteral("attachments")).toArray()) {
    if (a.toObject().value(QStringLiteral("attachment_type")).toString() == type) {
      return a.toObject().value(QStringLiteral("id")).toString();
    }
  }
  return {};
}

class PostMenuUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(downloads.isValid());
    ShellFixture::SetUp();
    store = std::make_shared<devserver::FeedStore>(40);
    // One page holds the whole feed: every post's menu can be asked for.
    store->pageSize = 60;
    auto anyone = [](const devserver::HttpRequest&) { return true; };
    devserver::installFeedRoutes(server, store, anyone);
    devserver::installPostRoutes(server, store, anyone);
    devserver::installVideoRoutes(server, std::make_shared<devserver::VideoStore>(*store), anyone);
  }

  std::vector<core::Override> extraOverrides() override {
    auto* made = &players;
    const QString folder = downloads.path();
    std::vector<core::Override> list;
    list.push_back(videoControllerFactoryProvider.overrideWithValue(
        VideoControllerFactory([made](const QString& address) -> std::unique_ptr<VideoController> {
          auto player = std::make_unique<FakePlayer>(address);
          made->append(player.get());
          return player;
        })));
    list.push_back(mediaDownloadServiceProvider.overrideWith([folder](const core::Ref& ref) {
      return std::make_shared<MediaDownloadService>(ref.watch(videoServiceProvider), appConfig().baseUrl(),
                                                    std::nullopt, [folder] { return std::optional(folder); });
    }));
    return list;
  }

  // The post, made the newest of the feed (so that its card is on top).
  void putNewest(QJsonObject post) {
    QString newest;
    for (const QJsonObject& other : store->posts()) newest = std::max(newest, other.value(QStringLiteral("created_at")).toString());
    const QDateTime at = QDateTime::fromString(newest, Qt::ISODateWithMs).addSecs(60);
    post.insert(QStringLiteral("created_at"), at.toUTC().toString(Qt::ISODateWithMs));
    post.insert(QStringLiteral("pinned_at"), QJsonValue());
    store->putPost(post);
  }
  // A seeded post whose first attachment has the type ("" for any post), from
  // a channel the member cannot edit, other than the ones named.
  QJsonObject seeded(const QString& attachmentType, const QStringList& besides = {}) const {
    for (const QJsonObject& post : store->posts()) {
      if (besides.contains(idOf(post))) continue;
      if (post.value(QStringLiteral("group")).toObject().value(QStringLiteral("can_edit")).toBool()) continue;
      const QJsonArray list = post.value(QStringLiteral("attachments")).toArray();
      const QString first = list.isEmpty() ? QString()
                                           : list.first().toObject().value(QStringLiteral("attachment_type")).toString();
      if (attachmentType.isEmpty() || first == attachmentType) return post;
    }
    return {};
  }

  void signInAs(const QStringList& roles) {
    signIn();
    container->notifier(userProvider)
        .setUser(UserModel{.id = QStringLiteral("u1"), .firstName = QStringLiteral("Ada"),
                           .lastName = QStringLiteral("Lovelace"), .fullName = QStringLiteral("Ada Lovelace"),
                           .roles = roles});
  }
  void openHome(const QStringList& roles = {}, bool noticeShownLately = false) {
    signInAs(roles);
    if (noticeShownLately) {
      wait(container->read(notificationPermissionServiceProvider)->markNotificationNoticeShown());
    }
    showRouter(QSize(600, 900));
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("DashboardRoute"));
    ASSERT_TRUE(until([&] { return feed() && feed()->rows()->count() > 0; }));
  }
  template <class F>
  bool until(F&& condition) {
    return waitUntil([&] {
      clock.advance(60ms);
      return condition();
    });
  }
  HomeFeedState* feed() {
    QQuickItem* page = find(QStringLiteral("page:AllRoute"));
    return page ? page->property("feed").value<HomeFeedState*>() : nullptr;
  }
  QQuickItem* card(const QString& postId) { return find(QStringLiteral("postCard:") + postId); }
  // Scrolls the feed so that the card's top is a third down the list (clear
  // of the bars above it).
  void bringIntoView(QQuickItem* item) {
    auto* list = find(QStringLiteral("feedList"));
    ASSERT_NE(list, nullptr);
    auto* content = list->property("contentItem").value<QQuickItem*>();
    list->setProperty("contentY", std::max(list->property("originY").toReal(),
                                           item->mapToItem(content, QPointF(0, 0)).y() - list->height() / 3));
    settle();
  }
  QStringList actions(const QString& postId, const QString& attachmentId = {}) {
    QStringList names;
    for (const QVariant& entry : feed()->menuEntries(postId, attachmentId)) {
      names << entry.toMap().value(QStringLiteral("action")).toString();
    }
    return names;
  }
  QVariantMap entry(const QString& postId, const QString& action, const QString& attachmentId = {}) {
    for (const QVariant& e : feed()->menuEntries(postId, attachmentId)) {
      if (e.toMap().value(QStringLiteral("action")) == action) return e.toMap();
    }
    return {};
  }
  QString topName() const { return router->top() ? router->top()->name() : QString(); }

  QTemporaryDir downloads;
  QList<FakePlayer*> players;
  std::shared_ptr<devserver::FeedStore> store;
};

TEST_F(PostMenuUiTest, EntriesFollowTheMemberTheOwnerAndTheAttachment) {
  QJsonObject others = seeded(QStringLiteral("image"));
  ASSERT_FALSE(others.isEmpty());
  QJsonObject own = seeded(QString(), {idOf(others)});
  ASSERT_FALSE(own.isEmpty());
  ASSERT_NE(idOf(own), idOf(others));
  QJsonObject owner = own.value(QStringLiteral("owner")).toObject();
  owner.insert(QStringLiteral("id"), QStringLiteral("u1"));
  own.insert(QStringLiteral("owner"), owner);
  store->putPost(own);
  QJsonObject video = seeded(QStringLiteral("video"), {idOf(own)});
  ASSERT_FALSE(video.isEmpty());
  putNewest(others);
  openHome();
  const QString image = firstAttachment(others, QStringLiteral("image"));
  ASSERT_TRUE(until([&] { return !actions(idOf(others)).isEmpty() && !actions(idOf(own)).isEmpty(); }));

  // (The menu names its texts by key in this fixture.)
  // Another member's post in a channel the member cannot edit: no copy, no
  // download (even with the picture on screen); a report entry, last, after a divider.
  const QStringList plain = actions(idOf(others), image);
  EXPECT_FALSE(plain.contains(QStringLiteral("copy"))) << plain.join(',').toStdString();
  EXPECT_FALSE(plain.contains(QStringLiteral("download")));
  EXPECT_TRUE(plain.contains(QStringLiteral("profile")));
  ASSERT_EQ(plain.last(), QStringLiteral("report"));
  EXPECT_TRUE(entry(idOf(others), QStringLiteral("report")).value(QStringLiteral("divider")).toBool());
  EXPECT_EQ(entry(idOf(others), QStringLiteral("report")).value(QStringLiteral("label")).toString(),
            QStringLiteral("4_5_post_menu_post_reportPost_menuItem"));
  // One's own post: neither the profile nor the report entry.
  const QStringList mine = actions(idOf(own));
  EXPECT_FALSE(mine.contains(QStringLiteral("report"))) << mine.join(',').toStdString();
  EXPECT_FALSE(mine.contains(QStringLiteral("profile")));

  // A moderator: copy everywhere; download only with an attachment, named by its kind.
  signInAs({QStringLiteral("moderator")});
  EXPECT_TRUE(actions(idOf(others)).contains(QStringLiteral("copy")));
  EXPECT_FALSE(actions(idOf(others)).contains(QStringLiteral("download")));
  EXPECT_EQ(entry(idOf(others), QStringLiteral("download"), image).value(QStringLiteral("label")).toString(),
            QStringLiteral("4_7_view_a_post_post_downloadImage_menuItem"));
  ASSERT_TRUE(until([&] { return !actions(idOf(video)).isEmpty(); }));
  EXPECT_EQ(entry(idOf(video), QStringLiteral("download"), firstAttachment(video, QStringLiteral("video")))
                .value(QStringLiteral("label")).toString(),
            QStringLiteral("4_7_view_a_post_post_downloadVideo_menuItem"));
}

TEST_F(PostMenuUiTest, ReportOpensTheReportPageForThePost) {
  const QJsonObject post = store->posts().first();
  openHome();
  ASSERT_TRUE(until([&] { return actions(idOf(post)).contains(QStringLiteral("report")); }));
  feed()->menuChosen(idOf(post), QStringLiteral("report"), QString());
  ASSERT_TRUE(until([&] { return topName() == QLatin1String("ReportRoute"); }));
  const auto* args = router->top()->value().args.as<ReportRouteArgs>();
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(args->id(), idOf(post));
  EXPECT_EQ(args->reportableType().get(), ReportableType::post);
  ASSERT_TRUE(waitForEvent(QStringLiteral("REPORT_POST")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("REPORT_POST")).value(QStringLiteral("meta")).toObject()
                .value(QStringLiteral("post_id")).toString(),
            idOf(post));
}

// A tap on an entry of the menu sheet is the menu's only: the card under the
// sheet does not open its post as well. The notification notice, which the
// dashboard opens a while after the home feed loaded, was shown lately: it
// does not come up over the menu and take the tap (under load it came at
// any moment, and its opening also built the menu below anew).
TEST_F(PostMenuUiTest, ATapOnAMenuEntryReachesOnlyTheMenu) {
  const QJsonObject post = seeded(QStringLiteral("image"));
  ASSERT_FALSE(post.isEmpty());
  putNewest(post);
  openHome({}, /*noticeShownLately=*/true);
  const QString id = idOf(post);
  ASSERT_TRUE(until([&] { return card(id) != nullptr; }));
  QStringList tops;
  QObject::connect(router.get(), &core::StackRouter::changed, router.get(), [&] { tops << topName(); });
  const QString home = topName();

  click(qobject_cast<QQuickItem*>(findIn(card(id), QStringLiteral("postMenuButton"))));
  ASSERT_TRUE(until([&] { return shown(find(QStringLiteral("postMenu:reactions"))); }));
  // Entries lie over the cards of the feed below.
  click(find(QStringLiteral("postMenu:reactions")));
  ASSERT_TRUE(until([&] { return topName() == QLatin1String("PostReactionRoute"); })) << topName().toStdString();
  advance(std::chrono::seconds(1));
  EXPECT_EQ(topName(), QStringLiteral("PostReactionRoute"));
  tops.removeAll(home);
  tops.removeAll(QStringLiteral("PostReactionRoute"));
  EXPECT_TRUE(tops.isEmpty()) << tops.join(',').toStdString();
}

TEST_F(PostMenuUiTest, AModeratorSavesThePictureShownIntoDownloads) {
  const QJsonObject post = seeded(QStringLiteral("image"));
  ASSERT_FALSE(post.isEmpty());
  const QString attachment = firstAttachment(post, QStringLiteral("image"));
  QString imageId;
  for (const QJsonValue& a : post.value(QStringLiteral("attachments")).toArray()) {
    if (a.toObject().value(QStringLiteral("id")).toString() == attachment) {
      imageId = a.toObject().value(QStringLiteral("attachment_id")).toString();
    }
  }
  ASSERT_FALSE(imageId.isEmpty());
  openHome({QStringLiteral("moderator")});
  ASSERT_TRUE(until([&] { return actions(idOf(post), attachment).contains(QStringLiteral("download")); }));

  feed()->menuChosen(idOf(post), QStringLiteral("download"), attachment);
  EXPECT_TRUE(until([&] { return QFileInfo::exists(QDir(downloads.path()).filePath(imageId + QStringLiteral(".png"))); }))
      << QDir(downloads.path()).entryList(QDir::Files).join(',').toStdString();
  EXPECT_TRUE(until([&] { return scope->snackBars()->message() == QLatin1String("Image saved to Downloads"); }))
      << scope->snackBars()->message().toStdString();

  // A failure offers to try again, and the retry saves the picture.
  server.script("GET", QStringLiteral("/api/images/") + imageId + QStringLiteral("/url"),
                devserver::ScriptedAnswer::status(500), 1);
  feed()->menuChosen(idOf(post), QStringLiteral("download"), attachment);
  ASSERT_TRUE(until([&] { return scope->snackBars()->showsAction(); })) << scope->snackBars()->message().toStdString();
  EXPECT_EQ(scope->snackBars()->actionLabel(), QStringLiteral("Retry"));
  scope->snackBars()->triggerAction();
  EXPECT_TRUE(until([&] { return QDir(downloads.path()).entryList(QDir::Files).size() == 2; }))
      << QDir(downloads.path()).entryList(QDir::Files).join(',').toStdString();
}

TEST_F(PostMenuUiTest, ACardsVideoPlaysOnScreenAndPausesWhenScrolledAway) {
  // A post whose one attachment is a video.
  QJsonObject post = seeded(QStringLiteral("video"));
  ASSERT_FALSE(post.isEmpty());
  const QJsonArray attachments = post.value(QStringLiteral("attachments")).toArray();
  post.insert(QStringLiteral("attachments"), QJsonArray{attachments.first()});
  putNewest(post);
  openHome();
  const QString id = idOf(post);
  ASSERT_TRUE(until([&] { return card(id) != nullptr; }));
  bringIntoView(card(id));
  QQuickItem* view = nullptr;
  const bool found = until([&] {
    view = qobject_cast<QQuickItem*>(findIn(card(id), QStringLiteral("pagerVideo")));
    return shown(view);
  });
  ASSERT_TRUE(found);
  const QString videoId = [&] {
    for (const QJsonValue& v : post.value(QStringLiteral("videos")).toArray()) return v.toObject().value(QStringLiteral("id")).toString();
    return QString();
  }();
  FakePlayer* player = nullptr;
  ASSERT_TRUE(until([&] {
    for (FakePlayer* made : players) {
      if (made->address().contains(QStringLiteral("/seed/videos/") + videoId)) player = made;
    }
    return player && player->calls.contains(QStringLiteral("play"));
  }));
  EXPECT_EQ(topName(), QStringLiteral("DashboardRoute"));

  // Scrolled away, the video pauses.
  auto* list = find(QStringLiteral("feedList"));
  ASSERT_NE(list, nullptr);
  list->setProperty("contentY", list->property("contentY").toReal() + 1200);
  EXPECT_TRUE(until([&] { return player->calls.endsWith(QStringLiteral("pause")); }))
      << player->calls.join(',').toStdString();
}

}  // namespace
