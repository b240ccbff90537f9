// The post edit page as its author uses it, rendered offscreen against the
// local backend: leaving with and without changes, the Update button, the
// type sheet, the media (new orders after the post's own, kept attachments
// stored as uploaded), the video-clips dialog, and the update published by
// the upload banner.

#include "ui/dashboard/shell_fixture.h"

#include "data/database/drift_database_provider.h"
#include "data/database/post_dao.h"
#include "data/database/support_dao.h"
#include "devserver/compose_routes.h"
#include "devserver/feed_routes.h"
#include "env/navigation/app_routes.h"
#include "env/localization.h"
#include "features/compose/file_picker.h"
#include "features/compose/media_engine_video_probe.h"
#include "features/compose/post_story_edit_state.h"
#include "features/feed/home_feed_state.h"
#include "kit/media_playback.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

using namespace quorvel;
using namespace quorvel::testing;
using namespace std::chrono_literals;

namespace {

// The files the member chooses next, one list per pick.
class QueuedPicker final : public FilePicker {
 public:
  // Notes the extensions asked for and answers with the front list of the queue. An empty queue
  // gives an empty list, as when the member chooses nothing.
  QCoro::Task<QList<QUrl>> pickFiles(QStringList extensions, bool) override {
    asked.append(extensions.join(QLatin1Char(',')));
    co_return choices.isEmpty() ? QList<QUrl>{} : choices.takeFirst();
  }
  // Filled before the tap that opens the picker, because the pick takes its answer at once.
  QList<QList<QUrl>> choices;
  // One entry per pick, the extensions joined by commas. Its size counts the picks and its text
  // tells picture picks from video picks.
  QStringList asked;
};

// A clip of a known length; the still is a real JPEG written where asked.
class KnownClips final : public VideoProbe {
 public:
  // Finishes without starting an engine, so the video tests that use this probe need no media
  // library.
  QCoro::Task<void> prepare() override { co_return; }
  // Each path gets 12 seconds without the file being read, so a clip may be made of filler bytes.
  QCoro::Task<std::optional<qint64>> durationMicros(QString) override { co_return 12'000'000; }
  QCoro::Task<bool> createThumbnail(QString, QString destination, int width, int height, int) override {
    // The still has the size asked for, and a failed save is passed on as false, for instance when
    // the destination's directory does not exist.
    QImage still(width, height, QImage::Format_RGB32);
    still.fill(Qt::darkCyan);
    co_return still.save(destination, "JPG");
  }
};

// Opens the edit page on a prepared post of the member's, with the file picker and the video probe
// replaced by the doubles above. SetUp puts both stores behind the local server, signs in and
// shows the dashboard; ownPost() then changes a seeded post and open() pushes the page and returns
// its state. Tests act through the items on the page or directly on that state, and check the
// local database and the request log afterwards.
class PostEditUiTest : public ShellFixture {
 protected:
  std::vector<core::Override> extraOverrides() override {
    // The closures below capture copies of the shared pointers, so the doubles stay alive for as
    // long as the providers hold the overrides, independent of the fixture.
    auto p = picker;
    // Decided when the overrides are requested, so a subclass has to set probe in its constructor,
    // before SetUp runs.
    std::shared_ptr<VideoProbe> v = probe ? probe : clips;
    return {filePickerProvider.overrideWith([p](const core::Ref&) -> std::shared_ptr<FilePicker> { return p; }),
            videoProbeProvider.overrideWith([v](const core::Ref&) -> std::shared_ptr<VideoProbe> { return v; })};
  }

  void SetUp() override {
    ShellFixture::SetUp();
    // The pages read their texts from the application's translations.
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    // The locale is fixed because a test compares a label with its English text.
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    feed = std::make_shared<devserver::FeedStore>(12);
    compose = std::make_shared<devserver::ComposeStore>();
    const auto anyone = [](const devserver::HttpRequest&) { return true; };
    devserver::installFeedRoutes(server, feed, anyone);
    devserver::installComposeRoutes(server, feed, compose, anyone);
    signIn();
    showRouter(QSize(800, 700));
    push(QStringLiteral("DashboardRoute"));
  }

  // A post of the member's with two pictures and a file at orders 0, 1 and 4.
  QJsonObject ownPost() {
    // Starts from a seeded post, so the fields not replaced below keep the values the feed gave
    // them.
    QJsonObject post = feed->posts().first();
    const QString id = post.value(QStringLiteral("id")).toString();
    QJsonObject channel;
    // The loop runs to the end, so the last channel in which the member can post is used.
    for (const QJsonObject& candidate : feed->myChannels()) {
      if (candidate.value(QStringLiteral("can_post")).toBool()) channel = candidate;
    }
    // The picture and its file have separate ids: img-a has the file img-a-f.
    const auto image = [](const QString& imageId) {
      return QJsonObject{{QStringLiteral("id"), imageId}, {QStringLiteral("file_id"), imageId + QStringLiteral("-f")},
                         {QStringLiteral("blur_hash"), QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdnj")},
                         {QStringLiteral("ratio"), 1.5}};
    };
    // An attachment has an id of its own, such as img-a-a, and points to its picture or file
    // through attachment_id. The order lives here, not in the picture. The post's id is captured
    // by reference, so the lambda must not outlive this method.
    const auto attachment = [&id](const QString& type, const QString& attachmentId, int order) {
      return QJsonObject{{QStringLiteral("id"), attachmentId + QStringLiteral("-a")},
                         {QStringLiteral("attachment_type"), type},
                         {QStringLiteral("attachment_id"), attachmentId},
                         {QStringLiteral("order"), order},
                         {QStringLiteral("post_id"), id}};
    };
    post.insert(QStringLiteral("type"), QStringLiteral("prayer"));
    post.insert(QStringLiteral("body"), QStringLiteral("Pray for the harvest"));
    post.insert(QStringLiteral("is_editable"), true);
    post.insert(QStringLiteral("is_owner"), true);
    post.insert(QStringLiteral("group"), channel);
    post.insert(QStringLiteral("images"), QJsonArray{image(QStringLiteral("img-a")), image(QStringLiteral("img-b"))});
    post.insert(QStringLiteral("videos"), QJsonArray{});
    post.insert(QStringLiteral("files"),
                QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("file-c")},
                                       {QStringLiteral("name"), QStringLiteral("Harvest plan.pdf")},
                                       {QStringLiteral("size"), 120000},
                                       {QStringLiteral("mime_type"), QStringLiteral("application/pdf")}}});
    // The gap between 1 and 4 is deliberate input: the next order by the largest one is 4 + 1 = 5,
    // while counting the three attachments would give 3.
    post.insert(QStringLiteral("attachments"),
                QJsonArray{attachment(QStringLiteral("image"), QStringLiteral("img-a"), 0),
                           attachment(QStringLiteral("image"), QStringLiteral("img-b"), 1),
                           attachment(QStringLiteral("file"), QStringLiteral("file-c"), 4)});
    // The server gets the changed post as well, so the later update is applied to the same post
    // that the page shows.
    feed->putPost(post);
    return post;
  }

  // Pushes the edit page and waits until its state is ready. The result is null when the last look
  // found no page or no state, so callers assert it before use.
  PostStoryEditState* open(const QJsonObject& json) {
    const PostModel post = PostModel::fromJson(json);
    // The post, its channel and its type are handed over as separate boxed values. The channel is
    // dereferenced here, so the JSON must describe a post that has one.
    wait(router->push(PostStoryEditRoute({.post = core::BoxedValue<PostModel>(PostModel(post)),
                                          .channel = core::BoxedValue<ChannelModel>(ChannelModel(*post.channel())),
                                          .postType = core::BoxedValue<PostType>(PostType(post.type()))})));
    settle();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("PostStoryEditRoute"));
    PostStoryEditState* state = nullptr;
    // The page and its state are looked up anew on each pass, since neither needs to exist right
    // after the push.
    waitUntil([&] {
      QQuickItem* page = find(QStringLiteral("page:PostStoryEditRoute"));
      state = page ? page->findChild<PostStoryEditState*>() : nullptr;
      return state && state->ready();
    });
    return state;
  }

  QQuickItem* onPage(const QString& name) {
    // Limits the search to the edit page, so an item of the same name on a page below it is not
    // taken.
    QQuickItem* page = find(QStringLiteral("page:PostStoryEditRoute"));
    return page ? qobject_cast<QQuickItem*>(findIn(page, name)) : nullptr;
  }
  bool updateEnabled() {
    // A missing button counts as disabled, as in a page that has already left.
    QQuickItem* button = onPage(QStringLiteral("updateButton"));
    return button && button->isEnabled();
  }
  void type(const QString& text) {
    QQuickItem* field = onPage(QStringLiteral("bodyField"));
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    // The cursor goes to the end first, so the text is appended to the body and not put in front
    // of it.
    QTest::keyClick(window(), Qt::Key_End);
    // toLatin1() gives 0 for a character outside Latin-1, so this helper suits plain text only.
    for (const QChar c : text) QTest::keyClick(window(), c.toLatin1());
    settle();
  }
  // Goes through the body field without a null check, so it may be called only while the edit page
  // is open.
  QQuickWindow* window() { return onPage(QStringLiteral("bodyField"))->window(); }
  // Opens the type sheet and waits until its row stands still (the sheet
  // slides in).
  void openTypeSheet(const QString& row) { openSheet(QStringLiteral("typeButton"), QStringLiteral("selectType:") + row); }
  // Taps a button of the page and waits until a row of the sheet it opens
  // stands still.
  void openSheet(const QString& button, const QString& row) {
    click(onPage(button));
    // A starting value off the scene, so that the first sight of the row does not count as
    // standing still.
    QPointF last(-1, -1);
    ASSERT_TRUE(waitUntil([&] {
      // Each look moves the test clock by 50 ms and compares the row's place with the last one.
      // With the row at 600, 520, 500 and 500, the fourth look ends the wait. A click during the
      // slide could miss the row.
      advance(50ms);
      QQuickItem* item = find(row);
      if (!shown(item)) return false;
      const QPointF at = item->mapToScene(QPointF(0, 0));
      const bool still = at == last;
      last = at;
      return still;
    }));
  }

  // Writes a real PNG of 40 by 30 pixels into the temporary directory and returns its path.
  QString picture(const QString& name) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = files.filePath(name);
    image.save(path, "PNG");
    return path;
  }

  // Created with the fixture object, so both doubles exist before SetUp asks for the overrides.
  std::shared_ptr<QueuedPicker> picker = std::make_shared<QueuedPicker>();
  std::shared_ptr<KnownClips> clips = std::make_shared<KnownClips>();
  // A probe in place of the known clips.
  std::shared_ptr<VideoProbe> probe;
  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::ComposeStore> compose;
  // The directory and the pictures and clips written to it are deleted with the fixture.
  QTemporaryDir files;
};

TEST_F(PostEditUiTest, LeavesAtOnceWithoutChangesAndAsksAfterOneTypedCharacter) {
  const QJsonObject post = ownPost();
  PostStoryEditState* state = open(post);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(onPage(QStringLiteral("bodyField"))->property("text").toString(), QStringLiteral("Pray for the harvest"));
  EXPECT_FALSE(updateEnabled()) << "nothing changed yet";
  // The page still matches the post, so closing it needs no question.
  click(onPage(QStringLiteral("closeButton")));
  ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() != QLatin1String("PostStoryEditRoute"); }))
      << "left without a dialog";

  state = open(post);
  ASSERT_NE(state, nullptr);
  // The comparison takes the text as typed: one more blank is a change, although the stored body
  // is trimmed later.
  type(QStringLiteral(" "));
  EXPECT_TRUE(updateEnabled()) << "a trailing space differs from the body";
  // Escape takes the same guarded way out as the close button, and now there is a change to lose.
  key(Qt::Key_Escape);
  EXPECT_EQ(state->dialogKind(), QStringLiteral("goBack"));
  EXPECT_EQ(router->currentRouteName(), QStringLiteral("PostStoryEditRoute"));
  state->openDialog()->pressCancel();
  settle();
  EXPECT_EQ(router->currentRouteName(), QStringLiteral("PostStoryEditRoute")) << "No keeps the page";

  // Clearing the text disables Update, however much else changed.
  onPage(QStringLiteral("bodyField"))->setProperty("text", QString());
  settle();
  EXPECT_FALSE(updateEnabled());
  // A change is a difference from the opened post, not a flag that stays set: writing the old text
  // back disables Update again.
  onPage(QStringLiteral("bodyField"))->setProperty("text", QStringLiteral("Pray for the harvest"));
  settle();
  EXPECT_FALSE(updateEnabled()) << "the same text again";

  // With the original text back, the page closes without asking, although it was edited in
  // between.
  click(onPage(QStringLiteral("closeButton")));
  EXPECT_TRUE(waitUntil([&] { return router->currentRouteName() != QLatin1String("PostStoryEditRoute"); }));
}

TEST_F(PostEditUiTest, ThePostMenusEditEntryOpensThePageWithThePost) {
  HomeFeedState* home = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    // The clock moves with each look, since the feed's rows may wait for time to pass before they
    // appear.
    clock.advance(60ms);
    QQuickItem* page = find(QStringLiteral("page:AllRoute"));
    home = page ? page->property("feed").value<HomeFeedState*>() : nullptr;
    return home && home->rows()->count() > 0;
  }));
  QString id;
  QString body;
  for (const QJsonObject& json : feed->posts()) {
    // Takes the first post that belongs to a group, because the edit page is opened with the
    // post's channel.
    if (json.value(QStringLiteral("group")).isObject()) {
      id = json.value(QStringLiteral("id")).toString();
      body = json.value(QStringLiteral("body")).toString();
      break;
    }
  }
  ASSERT_FALSE(id.isEmpty());
  // The card has to be built before its menu is used.
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("postCard:") + id) != nullptr; }));
  // Reports the menu's choice directly to the feed state, so the test covers what follows the
  // choice and not the menu itself.
  home->menuChosen(id, QStringLiteral("edit"), QString());
  ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("PostStoryEditRoute"); }));
  // The route can be on top before its field has been filled, so the text is waited for
  // separately.
  ASSERT_TRUE(waitUntil([&] {
    QQuickItem* field = onPage(QStringLiteral("bodyField"));
    return field && field->property("text").toString() == body;
  }));
  EXPECT_FALSE(updateEnabled());
}

TEST_F(PostEditUiTest, TheTypeSheetMarksTheTypeAndChoosingTheFirstTypeAgainUndoesTheChange) {
  PostStoryEditState* state = open(ownPost());
  ASSERT_NE(state, nullptr);
  // Kept to show that the title, and not just the type's name, follows the choice.
  const QString prayerTitle = state->typeTitle();
  openTypeSheet(QStringLiteral("praise"));
  // The count and the name check work together: exactly one row is marked, and that row is prayer.
  int marks = 0;
  for (const char* type : {"prayer", "praise", "obedience", "salvation", "baptism", "post"}) {
    QQuickItem* row = find(QStringLiteral("selectType:") + QLatin1String(type));
    auto* mark = qobject_cast<QQuickItem*>(findIn(row, QStringLiteral("currentMark")));
    ASSERT_NE(mark, nullptr);
    if (mark->isVisible()) {
      ++marks;
      EXPECT_STREQ(type, "prayer");
    }
  }
  EXPECT_EQ(marks, 1);
  click(find(QStringLiteral("selectType:praise")));
  EXPECT_EQ(state->typeName(), QStringLiteral("praise"));
  EXPECT_NE(state->typeTitle(), prayerTitle);
  EXPECT_TRUE(updateEnabled());

  // Prayer to praise and back to prayer is no change, because the comparison is with the type the
  // page opened with and not with the previous choice.
  openTypeSheet(QStringLiteral("prayer"));
  click(find(QStringLiteral("selectType:prayer")));
  EXPECT_EQ(state->typeName(), QStringLiteral("prayer"));
  EXPECT_FALSE(updateEnabled()) << "back to the type the page opened with";
}

// The image button opens the media sheet, whose one entry, the gallery,
// closes it and adds the pictures chosen; a sheet dismissed picks nothing.
TEST_F(PostEditUiTest, TheImageButtonsSheetOffersTheGalleryWhichAddsThePicturesChosen) {
  PostStoryEditState* state = open(ownPost());
  ASSERT_NE(state, nullptr);
  // Looked up at each call, since the sheet comes and goes during the test.
  auto sheetShown = [&] { return shown(find(QStringLiteral("mediaMenuSheet"))); };

  openSheet(QStringLiteral("imageButton"), QStringLiteral("mediaMenu:gallery"));
  EXPECT_TRUE(picker->asked.isEmpty()) << "the picker waits for the entry";
  QQuickItem* label = find(QStringLiteral("mediaMenuLabel"));
  ASSERT_TRUE(shown(label));
  EXPECT_EQ(label->property("text").toString(), QStringLiteral("View gallery"));
  // The sheet takes the key first; the page below keeps its place and asks nothing.
  QTest::keyClick(window(), Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] {
    // The sheet's way out needs time on the test clock, so each look advances it.
    advance(50ms);
    return !sheetShown();
  }));
  EXPECT_TRUE(picker->asked.isEmpty()) << "dismissed: nothing is picked";
  EXPECT_EQ(router->currentRouteName(), QStringLiteral("PostStoryEditRoute")) << "Escape closed only the sheet";

  // Both pictures are queued as one list, so they come from a single pick, as the size of asked
  // shows below.
  picker->choices.append({QUrl::fromLocalFile(picture(QStringLiteral("one.png"))),
                          QUrl::fromLocalFile(picture(QStringLiteral("two.png")))});
  openSheet(QStringLiteral("imageButton"), QStringLiteral("mediaMenu:gallery"));
  click(find(QStringLiteral("mediaMenu:gallery")));
  ASSERT_TRUE(waitUntil([&] { return state->newMedia().size() == 2; }));
  EXPECT_EQ(picker->asked.size(), 1);
  EXPECT_EQ(state->newMedia().at(0).type(), QStringLiteral("image"));
  // The pictures keep the order in which they were chosen.
  EXPECT_TRUE(state->newMedia().at(1).path().endsWith(QStringLiteral("two.png")));
  EXPECT_TRUE(updateEnabled()) << "the media changed";
  EXPECT_TRUE(waitUntil([&] {
    advance(50ms);
    return !sheetShown();
  }));
}

TEST_F(PostEditUiTest, UpdateStoresTheChangeWithKeptAttachmentsAndTheBannerPublishesIt) {
  const QJsonObject post = ownPost();
  const QString postId = post.value(QStringLiteral("id")).toString();
  PostStoryEditState* state = open(post);
  ASSERT_NE(state, nullptr);

  // A new picture follows the post's largest order (4).
  picker->choices.append({QUrl::fromLocalFile(picture(QStringLiteral("new.png")))});
  openSheet(QStringLiteral("imageButton"), QStringLiteral("mediaMenu:gallery"));
  click(find(QStringLiteral("mediaMenu:gallery")));
  ASSERT_TRUE(waitUntil([&] { return state->newMedia().size() == 1; }));
  EXPECT_EQ(state->newMedia().first().order(), 5);
  // Three attachments of the post and the new picture make four.
  EXPECT_EQ(state->media().size(), 4);
  // The first picture goes.
  state->removeRemaining(0);
  settle();
  // Two blanks at the end, which the stored body must not contain.
  type(QStringLiteral("  "));
  ASSERT_TRUE(updateEnabled());
  click(onPage(QStringLiteral("updateButton")));
  ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() != QLatin1String("PostStoryEditRoute"); }));
  // Update does not go back a single page blindly: the dashboard is on top with Home as its second
  // route name.
  EXPECT_EQ(router->top()->value().name, QStringLiteral("DashboardRoute"));
  EXPECT_EQ(router->currentRouteNames().value(1), QStringLiteral("HomeRoute"));

  auto dao = container->read(postDaoProvider);
  const auto pendingPosts = wait(dao->get<PendingPostsTableData>());
  const auto rows = wait(dao->get<PendingAttachmentsTableData>());
  ASSERT_EQ(pendingPosts.size(), 1);
  EXPECT_EQ(pendingPosts.first().postId, std::optional<QString>(postId));
  EXPECT_EQ(pendingPosts.first().body, QStringLiteral("Pray for the harvest")) << "stored trimmed";
  EXPECT_TRUE(pendingPosts.first().options.isEmpty());
  // Two kept attachments and one new picture; the removed img-a gets no row.
  ASSERT_EQ(rows.size(), 3);
  QStringList kept;
  // The new picture comes last; the banner may already be uploading it, so
  // it is told apart by its place, not by its upload state.
  for (const PendingAttachmentsTableData& row : rows) {
    if (row.order == 5) {
      EXPECT_EQ(row.type, QStringLiteral("image"));
    } else {
      // A kept attachment is already on the server, so its row is marked as uploaded and has an
      // id, but no path and a size of 0. Nothing of it is read from the disk or sent again.
      EXPECT_TRUE(row.isUploaded);
      EXPECT_EQ(row.path, QString());
      EXPECT_EQ(row.size, 0);
      kept.append(row.attachmentId.value_or(QString()) + QLatin1Char('@') + QString::number(row.order));
    }
  }
  EXPECT_EQ(kept, (QStringList{QStringLiteral("img-b@1"), QStringLiteral("file-c@4")}));

  // The banner's run uploads the picture, waits its pause and sends the update.
  const QString update = QStringLiteral("/api/postsV1046/") + postId;
  // One upload for three attachments: the kept picture is not uploaded a second time.
  ASSERT_TRUE(waitUntil([&] { return server.requestLog().count("POST", QStringLiteral("/api/images")) == 1; }));
  ASSERT_TRUE(waitUntil([&] {
    // The pause before sending runs on the test clock, so it is moved on by a second per look
    // until the update arrives.
    advance(1s);
    return server.requestLog().count("PUT", update) == 1;
  }));
  const QJsonObject sent = server.requestLog().matching("PUT", update).last().jsonObject();
  QStringList references;
  for (const QJsonValue& reference : sent.value(QStringLiteral("attachments")).toArray()) {
    references.append(reference[QStringLiteral("type")].toString() + QLatin1Char('@') +
                      QString::number(reference[QStringLiteral("order")].toInt()));
  }
  // The references name the kept attachments and the new one with the orders from the local rows.
  // The free orders 2 and 3 stay free.
  EXPECT_EQ(references, (QStringList{QStringLiteral("image@1"), QStringLiteral("file@4"), QStringLiteral("image@5")}));
  // The pending post is deleted once the update has gone through, so the banner has nothing left
  // to publish.
  ASSERT_TRUE(waitUntil([&] { return wait(dao->get<PendingPostsTableData>()).isEmpty(); }));
  const QJsonObject updated = feed->post(postId);
  // Two pictures, less the removed one, plus the new one.
  EXPECT_EQ(updated.value(QStringLiteral("images")).toArray().size(), 2);
  EXPECT_EQ(updated.value(QStringLiteral("files")).toArray().first()[QStringLiteral("name")].toString(),
            QStringLiteral("Harvest plan.pdf"))
      << "a kept file stays as it was";
}

TEST_F(PostEditUiTest, TheVideoClipsDialogShowsUntilGotIt) {
  PostStoryEditState* state = open(ownPost());
  ASSERT_NE(state, nullptr);
  // Counts the picks whose extension list contains mp4, so picture picks are left out.
  const auto videoPicks = [&] { return picker->asked.filter(QStringLiteral("mp4")).size(); };

  click(onPage(QStringLiteral("videoButton")));
  ASSERT_TRUE(waitUntil([&] { return state->dialogKind() == QLatin1String("videoClips"); }));
  state->openDialog()->pressSecondary();
  settle();
  EXPECT_EQ(videoPicks(), 0) << "Not now only closes the dialog";

  // Declining is not remembered as having seen the dialog, so the next tap shows it again.
  click(onPage(QStringLiteral("videoButton")));
  ASSERT_TRUE(waitUntil([&] { return state->dialogKind() == QLatin1String("videoClips"); }));
  picker->choices.append({QUrl::fromLocalFile(files.filePath(QStringLiteral("clip.mp4")))});
  // The file is written before the dialog is confirmed, because the pick takes its size from the
  // disk.
  QFile clip(files.filePath(QStringLiteral("clip.mp4")));
  ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
  // Filler bytes are enough: the length and the still come from the known clips, and the size of
  // 4096 from the file.
  clip.write(QByteArray(4096, 'v'));
  clip.close();
  state->openDialog()->pressPrimary();
  ASSERT_TRUE(waitUntil([&] { return state->newMedia().size() == 1; }));
  EXPECT_EQ(videoPicks(), 1);
  const PendingAttachmentModel video = state->newMedia().first();
  EXPECT_EQ(video.type(), QStringLiteral("video"));
  // Videos share the one sequence of orders with pictures and files, so the clip also follows the
  // post's 4.
  EXPECT_EQ(video.order(), 5);
  EXPECT_EQ(video.size(), 4096);
  ASSERT_TRUE(video.thumbnailPath().has_value());
  // The still lies in a directory of its own with this prefix, not beside the clip.
  EXPECT_TRUE(QFileInfo(*video.thumbnailPath()).dir().dirName().startsWith(QStringLiteral("videoThumb_")));
  EXPECT_TRUE(QFileInfo::exists(*video.thumbnailPath()));
  // Confirming is remembered in the local database as the text "true", which is what lets the next
  // tap skip the dialog.
  const auto config = wait(container->read(supportDaoProvider)->getConfig(QStringLiteral("videoClipsDialogShown")));
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->value, std::optional<QString>(QStringLiteral("true")));

  // From now on the picker opens at once.
  click(onPage(QStringLiteral("videoButton")));
  // The queue is empty by now, so this second pick returns no file; the page must still stop being
  // busy.
  ASSERT_TRUE(waitUntil([&] { return videoPicks() == 2; }));
  EXPECT_EQ(state->dialogKind(), QString());
  EXPECT_TRUE(waitUntil([&] { return !state->busy(); }));
}

// The media engine of this machine is missing: a video cannot be measured.
class PostEditWithoutEngineUiTest : public PostEditUiTest {
 protected:
  PostEditWithoutEngineUiTest() {
    // Set in the constructor, because the overrides are read during SetUp. The real probe runs
    // here, with a start function that asks for a library that does not exist.
    probe = std::make_shared<MediaEngineVideoProbe>([] { startMediaEngine("libquorvel-absent-engine.so.9"); });
  }
};

TEST_F(PostEditWithoutEngineUiTest, AnEngineThatCannotStartRefusesTheVideoPickWithAMessage) {
  // The engine belongs to the process and not to the test, so once another test has started it,
  // its absence cannot be shown here.
  if (mediaEngineStarted()) GTEST_SKIP() << "the engine of this process is already running";
  PostStoryEditState* state = open(ownPost());
  ASSERT_NE(state, nullptr);
  click(onPage(QStringLiteral("videoButton")));
  ASSERT_TRUE(waitUntil([&] { return state->dialogKind() == QLatin1String("videoClips"); }));
  state->openDialog()->pressPrimary();
  ASSERT_TRUE(waitUntil([&] { return state->snackBars()->message() == PostStoryEditState::videoEngineUnavailableText; }));
  // The failure also has to release the page, or its buttons would stay blocked.
  EXPECT_TRUE(waitUntil([&] { return !state->busy(); }));
  // The engine is prepared before the picker opens, so the member learns of the problem before
  // choosing a file.
  EXPECT_TRUE(picker->asked.isEmpty()) << "no file is chosen in vain";
  EXPECT_TRUE(state->newMedia().isEmpty());
  EXPECT_FALSE(state->hasChanges());
}

}  // namespace
