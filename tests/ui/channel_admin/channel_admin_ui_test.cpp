// The channel administration pages over the local backend: what they send,
// what they show, and where they lead.

#include "../dashboard/shell_fixture.h"

#include "data/api/image_upload.h"
#include "data/database/channel_dao.h"
#include "data/database/channel_local_repository.h"
#include "data/services/channel_providers.h"
#include "data/services/channel_admin_services.h"
#include "data/services/channel_service.h"
#include "devserver/account_routes.h"
#include "devserver/channel_admin_routes.h"
#include "devserver/feed_routes.h"
#include "env/app_state_providers.h"
#include "env/event_provider.h"
#include "env/localization.h"
#include "env/navigation/app_routes.h"
#include "features/account/account_page_state.h"
#include "kit/image_file_picker.h"
#include "kit/dialog_controller.h"
#include "kit/snack_bar_controller.h"
#include "kit/standard_folders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace quorvel::testing {
namespace {

// A picker that answers at once with a prepared file (or none).
class FixedPicker final : public ImageFilePicker {
 public:
  QCoro::Task<std::optional<QString>> pickImageFile() override {
    ++picks;
    co_return path;
  }
  std::optional<QString> path;
  int picks = 0;
};

// Base of the tests below. Each test gets its own in-process server with a feed store and an
// administration store behind it, a signed-in member and a visible router. A test drives a page
// through its state object, then checks three places that have to agree: the server's request log,
// the cached rows and what the page state shows.
class ChannelAdminUiTest : public ShellFixture {
 protected:
  // The order matters. The base class comes first because the lines after it use its server and
  // router. The administration store is built on the feed store, so both sets of routes work on
  // the same channels. Signing in comes before the router is shown, so the first page already has
  // its member. Both route sets get a check that returns true, so neither turns a request away for
  // lack of a session.
  void SetUp() override {
    ShellFixture::SetUp();
    feed = std::make_shared<devserver::FeedStore>();
    admin = std::make_shared<devserver::ChannelAdminStore>(feed);
    devserver::installFeedRoutes(server, feed, [](const devserver::HttpRequest&) { return true; });
    devserver::installChannelAdminRoutes(server, admin, [](const devserver::HttpRequest&) { return true; });
    signIn(QStringLiteral("Ada"), {QStringLiteral("create_channels")});
    showRouter(QSize(900, 700));
  }

  // A channel the member runs, fetched into the cache.
  ChannelModel cachedChannel(int managedIndex = 1) {
    // The id comes from the server's store, so the fetch asks for a channel that exists and the
    // result can be dereferenced. The index must lie within managedChannels(). Tests that need a
    // special channel change the entry at index 1 before calling this, because index 1 is the
    // default here.
    const QString id = feed->managedChannels().at(managedIndex).value(QStringLiteral("id")).toString();
    auto service = container->read(channelServiceProvider);
    return *wait(service->fetchChannel(id));
  }
  // Reads the local repository directly, without a page or service in between, so a test can tell
  // what was stored from what is merely displayed. An empty result means there is no such row, so
  // check it before dereferencing unless the row is known to exist.
  std::optional<ChannelModel> cacheRow(const QString& id) {
    return wait(container->read(channelLocalRepositoryProvider)->findChannel(id));
  }

  // Waits for the push itself and then lets the page settle. Content that a page loads afterwards
  // may still be on its way, which is why most tests follow this with waitUntil on a property of
  // the state.
  void open(core::RouteValue route) {
    wait(router->push(std::move(route)));
    settle();
  }
  // Gives nullptr while the page does not exist, so it can be polled inside waitUntil. The pointer
  // belongs to the page that is up now. Ask again after the page was closed or replaced, since a
  // reopened page brings its own state.
  QObject* stateOf(const QString& routeName) {
    QQuickItem* page = find(QStringLiteral("page:") + routeName);
    return page ? page->property("pageState").value<QObject*>() : nullptr;
  }
  // The state must not be null. The controller's top() is null when no dialog is open, and tests
  // use that both to prove that a question was asked and to prove that it was closed again.
  DialogController* dialogsOf(QObject* state) { return state->property("dialogs").value<DialogController*>(); }
  // The log covers the whole test, so counts add up: a second identical request makes the size 2,
  // not 1. Tests therefore either expect running totals or note a count before the action and
  // compare with it afterwards.
  QList<devserver::HttpRequest> requests(const char* method, const QString& path) const {
    return server.requestLog().matching(method, path);
  }

  // Kept as members so a test can change the data behind the routes, or inspect it after a
  // request, without going through HTTP. Changes must be made before the page that should show
  // them loads.
  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::ChannelAdminStore> admin;
};

TEST_F(ChannelAdminUiTest, EveryAdministrationRouteShowsItsPageAndTheEditTabsOpen) {
  const ChannelModel channel = cachedChannel();
  const QList<core::RouteValue> routes{
      ChannelCreateRoute(),
      ChannelCodeJoinRoute(),
      ChannelJoinRequestRoute(),
      ChannelEditInfoNameRoute({.channelId = channel.id()}),
      ChannelEditInfoAboutRoute({.channelId = channel.id()}),
      ChannelEditLocationSelectRoute({.channel = channel}),
      ChannelInviteRoute({.channel = channel}),
      ChannelInviteCodeRoute({.channelId = channel.id(), .channelName = channel.name()}),
      ChannelMembersRoute({.channel = channel}),
  };
  // Each route is popped again before the next is pushed, so every page is tried from the same
  // stack. SCOPED_TRACE adds the route name to a failure, which would otherwise not say which
  // entry of the list it came from.
  for (const core::RouteValue& route : routes) {
    SCOPED_TRACE(route.name.toStdString());
    open(route);
    EXPECT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:") + route.name)); }));
    // Finding the page by name is not enough on its own. This also requires that the back button
    // named for the placeholder is absent.
    EXPECT_EQ(find(QStringLiteral("placeholderBackButton")), nullptr);
    router->pop();
    settle();
  }

  // The edit route is tested apart from the list because it is a container: pushing it shows its
  // first tab, so the page to wait for is ChannelEditInfoRoute and not one named after the pushed
  // route.
  open(ChannelEditRoute({.channel = channel}));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:ChannelEditInfoRoute"))); }));
  // setActiveTab needs the node that holds the tabs, which is the top of the stack right after the
  // push. The names below stand in index order, 0 info, 1 photos, 2 location, 3 settings, and
  // other tests use these numbers directly.
  core::RouteNode* tabs = router->top();
  const QStringList tabPages{"ChannelEditInfoRoute", "ChannelEditPhotosRoute", "ChannelEditLocationRoute",
                             "ChannelSettingsRoute"};
  for (int i = 0; i < tabPages.size(); ++i) {
    router->setActiveTab(tabs, i);
    EXPECT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:") + tabPages.at(i))); }))
        << tabPages.at(i).toStdString();
  }
}

TEST_F(ChannelAdminUiTest, CreatingSendsTheTypedTextsWithTheFixedSettingsAndOpensTheNewChannel) {
  open(ChannelCreateRoute());
  QObject* state = stateOf(QStringLiteral("ChannelCreateRoute"));
  ASSERT_NE(state, nullptr);
  EXPECT_FALSE(state->property("canCreate").toBool());
  // The spaces around the name are deliberate. They have to come back unchanged in the request
  // body and in the cached row, so trimming anywhere on the way would fail this test.
  state->setProperty("name", QStringLiteral("  Dawn Walkers "));
  state->setProperty("description", QString(310, QLatin1Char('d')));
  EXPECT_EQ(state->property("description").toString().size(), 300);  // cut to 300
  state->setProperty("description", QStringLiteral(" We pray at dawn. "));
  ASSERT_TRUE(state->property("canCreate").toBool());
  // Methods are called by name through the meta-object system. A misspelt or renamed method still
  // compiles and shows up only as a runtime warning, followed by a timeout or a failed check
  // further down.
  QMetaObject::invokeMethod(state, "create");

  ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("ChannelDetailRoute"); }));
  const auto sent = requests("POST", QStringLiteral("/api/groups"));
  ASSERT_EQ(sent.size(), 1);
  const QJsonObject body = sent.first().jsonObject();
  // Comparing the whole object fails on an extra key as well as on a missing one, which pins the
  // four settings the page does not let the member type. The outer parentheses are needed because
  // the macro would otherwise split its arguments at the commas inside the braces.
  EXPECT_EQ(body, (QJsonObject{{"name", "  Dawn Walkers "},
                               {"description", " We pray at dawn. "},
                               {"visibility", "visible"},
                               {"privacy", "private"},
                               {"poster_type", "all"},
                               {"commenter_type", "all"}}));
  // The create page was replaced, and the new channel is cached.
  EXPECT_FALSE(router->currentRouteNames().contains(QStringLiteral("ChannelCreateRoute")));
  // The member never sees the new id, so it is taken from the end of the server's list, where the
  // created channel was added.
  const QString id = feed->channels().last().value(QStringLiteral("id")).toString();
  ASSERT_TRUE(cacheRow(id).has_value());
  EXPECT_EQ(cacheRow(id)->name(), QStringLiteral("  Dawn Walkers "));
}

TEST_F(ChannelAdminUiTest, RenamingSendsAllSevenValuesWithANullLocationAndTheInfoTabFollows) {
  // A channel without a location.
  QJsonObject bare = feed->managedChannels().at(1);
  // An explicit JSON null, not a removed key. The store must be changed before cachedChannel()
  // fetches, otherwise the model would still carry the old location and the null in the request
  // would prove nothing.
  bare.insert(QStringLiteral("location"), QJsonValue());
  feed->putChannel(bare);
  const ChannelModel channel = cachedChannel();
  ASSERT_FALSE(channel.location().has_value());

  open(ChannelEditRoute({.channel = channel}));
  // The name page goes on top of the edit page, as when a member taps the name there. Saving must
  // then return to the info tab underneath, which is checked at the end.
  open(ChannelEditInfoNameRoute({.channelId = channel.id()}));
  QObject* state = stateOf(QStringLiteral("ChannelEditInfoNameRoute"));
  // The field is filled after the page opens. Writing to it earlier would race that filling, and
  // canSave could not be judged because it depends on the difference from the starting text.
  ASSERT_TRUE(waitUntil([&] { return state->property("text").toString() == channel.name(); }));
  EXPECT_FALSE(state->property("canSave").toBool());
  state->setProperty("text", channel.name() + QStringLiteral("!"));
  EXPECT_TRUE(state->property("canSave").toBool());
  state->setProperty("text", channel.name());  // back to the start: nothing to save
  EXPECT_FALSE(state->property("canSave").toBool());
  state->setProperty("text", QString());
  EXPECT_FALSE(state->property("canSave").toBool());
  state->setProperty("text", QStringLiteral(" Berlin House Church "));
  QMetaObject::invokeMethod(state, "save");

  ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("ChannelEditInfoRoute"); }));
  const auto sent = requests("POST", QStringLiteral("/api/groups/") + channel.id());
  ASSERT_EQ(sent.size(), 1);
  const QJsonObject body = sent.first().jsonObject();
  // An edit sends the full set of values, not just the changed one, so fields the member did not
  // touch must be repeated from the channel. The count of 7 catches a value that was dropped or
  // added.
  EXPECT_EQ(body.keys().size(), 7);
  EXPECT_EQ(body.value("name").toString(), QStringLiteral(" Berlin House Church "));
  EXPECT_EQ(body.value("description").toString(), channel.description());
  // Both checks are needed to say what is meant: the key has to be there, and its value has to be
  // null. A missing key would read as undefined, which is a different message to the server than
  // "no location".
  EXPECT_TRUE(body.contains("location_id"));
  EXPECT_TRUE(body.value("location_id").isNull());
  EXPECT_EQ(body.value("privacy").toString(), channel.privacyString());
  // The info tab picks up the new name after the name page has closed, so it is polled. The null
  // check covers the moment in which its page cannot be found yet.
  EXPECT_TRUE(waitUntil([&] {
    QObject* info = stateOf(QStringLiteral("ChannelEditInfoRoute"));
    return info && info->property("channel").toMap().value("name").toString() == QStringLiteral(" Berlin House Church ");
  }));
}

TEST_F(ChannelAdminUiTest, LeavingAChangedNameAsksAndNoKeepsTheText) {
  const ChannelModel channel = cachedChannel();
  open(ChannelEditRoute({.channel = channel}));
  open(ChannelEditInfoNameRoute({.channelId = channel.id()}));
  QObject* state = stateOf(QStringLiteral("ChannelEditInfoNameRoute"));
  ASSERT_TRUE(waitUntil([&] { return state->property("text").toString() == channel.name(); }));
  state->setProperty("text", QStringLiteral("Renamed"));
  QMetaObject::invokeMethod(state, "back");
  DialogState* dialog = dialogsOf(state)->top();
  ASSERT_NE(dialog, nullptr);
  // Tapping beside the dialog counts as "no": the page stays and the typed text survives. The
  // dialog pointer is not used again after this, and the second attempt fetches the new dialog
  // from top().
  dialog->tapOutside();
  settle();
  EXPECT_EQ(router->currentRouteName(), QStringLiteral("ChannelEditInfoNameRoute"));
  EXPECT_EQ(state->property("text").toString(), QStringLiteral("Renamed"));
  QMetaObject::invokeMethod(state, "back");
  dialogsOf(state)->top()->pressConfirm();
  ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("ChannelEditInfoRoute"); }));
  // Confirming here means leaving without the change. An empty log shows that the path out of the
  // page does not save on the way.
  EXPECT_TRUE(requests("POST", QStringLiteral("/api/groups/") + channel.id()).isEmpty());
}

TEST_F(ChannelAdminUiTest, QuickSettingPicksAreSavedInOrderEachWithItsOwnValue) {
  const ChannelModel channel = cachedChannel();  // public, everybody posts
  ASSERT_EQ(channel.parseGroupPrivacy(), GroupPrivacy::publicGroup);
  open(ChannelEditRoute({.channel = channel}));
  router->setActiveTab(router->top(), 3);
  ASSERT_TRUE(waitUntil([&] { return stateOf(QStringLiteral("ChannelSettingsRoute")) != nullptr; }));
  QObject* state = stateOf(QStringLiteral("ChannelSettingsRoute"));
  // The picks below depend on the current privacy, so the channel's value has to be loaded first.
  // Without this wait the first pick might meet a page that does not yet know the channel is
  // public.
  ASSERT_TRUE(waitUntil([&] { return state->property("privacy").toString() == QLatin1String("public"); }));

  // Public: visibility reads "visible" and ignores a pick.
  EXPECT_FALSE(state->property("visibilityEnabled").toBool());
  // The three picks follow each other without waiting for an answer. Starting from public,
  // "hidden" is dropped, "private" makes the first request, and "admins" is picked while that save
  // may still be running, so it must build on the pending value and not on the last stored one.
  QMetaObject::invokeMethod(state, "pick", Q_ARG(QString, "visibility"), Q_ARG(QString, "hidden"));
  QMetaObject::invokeMethod(state, "pick", Q_ARG(QString, "privacy"), Q_ARG(QString, "private"));
  QMetaObject::invokeMethod(state, "pick", Q_ARG(QString, "posterType"), Q_ARG(QString, "admins"));

  const QString path = QStringLiteral("/api/groups/") + channel.id();
  // Two requests for three picks, because the one made while visibility was disabled is not sent.
  // The bodies read private/all and then private/admins; a second body with "public" would undo
  // the first save.
  ASSERT_TRUE(waitUntil([&] { return requests("POST", path).size() == 2; }));
  const QJsonObject first = requests("POST", path).at(0).jsonObject();
  const QJsonObject second = requests("POST", path).at(1).jsonObject();
  EXPECT_EQ(first.value("privacy").toString(), QStringLiteral("private"));
  EXPECT_EQ(first.value("poster_type").toString(), QStringLiteral("all"));
  EXPECT_EQ(first.value("visibility").toString(), QStringLiteral("visible"));
  EXPECT_EQ(second.value("privacy").toString(), QStringLiteral("private"));  // the first pick is kept
  EXPECT_EQ(second.value("poster_type").toString(), QStringLiteral("admins"));
  ASSERT_TRUE(waitUntil([&] {
    return state->property("privacy").toString() == QLatin1String("private") &&
           state->property("posterType").toString() == QLatin1String("admins");
  }));
  // The same property was false at the start of the test. Leaving public is what makes visibility
  // a real choice.
  EXPECT_TRUE(state->property("visibilityEnabled").toBool());
}

// The dashboard's first channel lists race the deletion; a late one does not
// bring the channel back (Channels.AListAnsweredAfterADeletionDoesNotBringTheChannelBack).
TEST_F(ChannelAdminUiTest, DeletingGoesToTheDashboardThenDeletesAndTellsTheApplication) {
  const ChannelModel channel = cachedChannel();
  // The callback is empty because listening itself is the point: it keeps the provider in use
  // until the test reads it. The handle must stay in a variable, since dropping it would end the
  // listening.
  auto events = container->listen(eventProvider, [](const auto*, const auto&) {});
  open(ChannelEditRoute({.channel = channel}));
  router->setActiveTab(router->top(), 3);
  ASSERT_TRUE(waitUntil([&] { return stateOf(QStringLiteral("ChannelSettingsRoute")) != nullptr; }));
  QObject* state = stateOf(QStringLiteral("ChannelSettingsRoute"));
  // This only opens the question. Nothing is removed until the dialog is confirmed, so the dialog
  // must be present before pressConfirm is called on it.
  QMetaObject::invokeMethod(state, "deleteChannel");
  DialogController* dialogs = dialogsOf(state);
  ASSERT_NE(dialogs->top(), nullptr);
  EXPECT_EQ(dialogs->top()->title(), QStringLiteral("Are you sure ?"));
  dialogs->top()->pressConfirm();

  // The event is the last step of the deletion, so waiting for it lets the checks below run
  // without further waiting: by now the stack is down to the dashboard, the request was sent and
  // the cached row is gone.
  ASSERT_TRUE(waitUntil([&] { return container->read(eventProvider).type() == EventType::deleteChannel; }));
  EXPECT_EQ(router->stack().size(), 1);
  EXPECT_EQ(router->stack().first()->name(), QStringLiteral("DashboardRoute"));
  EXPECT_EQ(requests("DELETE", QStringLiteral("/api/groups/") + channel.id()).size(), 1);
  EXPECT_FALSE(cacheRow(channel.id()).has_value());
  EXPECT_TRUE(feed->channel(channel.id()).isEmpty());
}

// The edit page's tabs are the application's own (the home tabs' look): the
// current one in the primary colour over its underline, a tap switches.
TEST_F(ChannelAdminUiTest, TheEditTabsAreTheApplicationsOwnAndATapSwitchesThem) {
  const ChannelModel channel = cachedChannel();
  open(ChannelEditRoute({.channel = channel}));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:ChannelEditInfoRoute"))); }));
  QQuickItem* tabs = find(QStringLiteral("editTabs"));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->inherits("QQuickTabBar"), false) << "not the stock tab bar";
  const QStringList labels = stateOf(QStringLiteral("ChannelEditRoute"))->property("tabLabels").toStringList();
  ASSERT_EQ(labels.size(), 4);
  // Tabs are looked up by their label text, taken from the page state, so the test does not depend
  // on the wording. The index must be below the four labels checked above.
  auto tab = [&](int i) { return qobject_cast<QQuickItem*>(findIn(tabs, QStringLiteral("tab:") + labels.at(i))); };
  auto colourOf = [&](int i) {
    // Takes the first child that has a textStyle property, which is the label, and so passes over
    // the underline. If no child qualifies, an invalid colour is returned for every tab, and the
    // comparison of tabs 0 and 1 then fails instead of passing by accident.
    for (QQuickItem* child : tab(i)->childItems()) {
      if (child->property("textStyle").isValid()) return child->property("color").value<QColor>();
    }
    return QColor();
  };
  EXPECT_NE(colourOf(0), colourOf(1)) << "the current tab stands out";
  // Remembered before the tap so that afterwards the same colour must be on tab 2 and no longer on
  // tab 0. Comparing against this value avoids naming the theme's colour here.
  const QColor current = colourOf(0);
  click(tab(2));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:ChannelEditLocationRoute"))); }));
  EXPECT_EQ(colourOf(2), current);
  EXPECT_NE(colourOf(0), current);
}

TEST_F(ChannelAdminUiTest, ThePhotoDialogOpensInThePicturesFolder) {
  const ChannelModel channel = cachedChannel();
  open(ChannelEditRoute({.channel = channel}));
  router->setActiveTab(router->top(), 1);
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("page:ChannelEditPhotosRoute")) != nullptr; }));
  QObject* dialog = find(QStringLiteral("page:ChannelEditPhotosRoute"))->findChild<QObject*>(QStringLiteral("imagePicker"));
  ASSERT_NE(dialog, nullptr);
  const QUrl folder = dialog->property("currentFolder").toUrl();
  EXPECT_EQ(folder, StandardFolders::pictures());
  // The pictures folder, or the home folder on a system without one.
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  EXPECT_EQ(folder.toLocalFile(), QDir(pictures).exists() ? pictures : QDir::homePath());
  EXPECT_NE(folder, QUrl::fromLocalFile(QDir::currentPath())) << "not the working folder";
}

TEST_F(ChannelAdminUiTest, ACoverIsUploadedAsMultipartWhileTheCoveredPageRefusesBack) {
  // The directory and its files are deleted when this object goes out of scope, so it has to live
  // until the upload has read the picture.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("cover.png"));
  ASSERT_TRUE(QImage(64, 36, QImage::Format_RGB32).save(file));
  const ChannelModel channel = cachedChannel();
  open(ChannelEditRoute({.channel = channel}));
  router->setActiveTab(router->top(), 1);
  ASSERT_TRUE(waitUntil([&] { return stateOf(QStringLiteral("ChannelEditPhotosRoute")) != nullptr; }));
  QObject* state = stateOf(QStringLiteral("ChannelEditPhotosRoute"));
  QQuickItem* editPage = find(QStringLiteral("page:ChannelEditRoute"));
  // This is the picker the page itself uses. Its signals stand in for the file dialog: requested
  // says that a dialog should open, and the test answers with cancelled or chosen. One of the two
  // has to be emitted, because the page stays busy until then.
  std::shared_ptr<ImageFilePicker> picker = container->read(imageFilePickerProvider);
  int requested = 0;
  QObject::connect(picker.get(), &ImageFilePicker::requested, [&requested] { ++requested; });

  // Cancelling the picker only shows and removes the cover.
  QMetaObject::invokeMethod(state, "replaceCover");
  // The count can be checked right after the call because it runs directly on this thread, up to
  // the point where it waits for the picker's answer.
  EXPECT_EQ(requested, 1);
  EXPECT_TRUE(state->property("busy").toBool());
  picker->cancelled();
  ASSERT_TRUE(waitUntil([&] { return !state->property("busy").toBool(); }));
  EXPECT_TRUE(requests("POST", QStringLiteral("/api/groups/") + channel.id() + QStringLiteral("/cover-images")).isEmpty());

  QMetaObject::invokeMethod(state, "replaceCover");
  // The backdrop must be up before goBack is tried, otherwise the attempt would show nothing about
  // the refusal. The pick is still unanswered at this point, so the page is certainly covered.
  ASSERT_TRUE(container->read(backdropVisibilityProvider));
  QMetaObject::invokeMethod(editPage, "goBack");  // refused while covered
  settle();
  EXPECT_EQ(router->top()->name(), QStringLiteral("ChannelEditRoute"));
  picker->chosen(QUrl::fromLocalFile(file));

  // Busy ends after the answer was handled, not when the upload begins, so the request log, the
  // page's image id and the cached row can all be read after this single wait.
  ASSERT_TRUE(waitUntil([&] { return !state->property("busy").toBool(); }));
  const auto sent = requests("POST", QStringLiteral("/api/groups/") + channel.id() + QStringLiteral("/cover-images"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent.first().header("Content-Type").startsWith("multipart/form-data"));
  EXPECT_TRUE(sent.first().body.contains("name=\"file\"; filename=\"cover.png\""));
  EXPECT_TRUE(sent.first().body.contains("Content-Type: image/png")) << "sent as the picture it is";
  const QString imageId = state->property("coverImageId").toString();
  ASSERT_FALSE(imageId.isEmpty());
  // A channel may come without a cover, in which case the old id is taken as empty. The new id
  // then has to differ from that, which the check above already ensures.
  EXPECT_NE(imageId, channel.coverImage() ? channel.coverImage()->id() : QString());
  EXPECT_EQ(cacheRow(channel.id())->coverImageId(), imageId);
  // The cover lives in two places: its id on the channel row and an image row of its own. Both
  // have to be written, and the image row has to point back to its channel.
  const auto row = wait(container->read(channelDaoProvider)->findImage(imageId));
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->channelId, channel.id());
}

TEST_F(ChannelAdminUiTest, APickerLeftOpenByAPageThatWentAwayGivesWayToTheNextPick) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("avatar.jpg"));
  ASSERT_TRUE(QImage(48, 48, QImage::Format_RGB32).save(file, "JPG"));
  const ChannelModel channel = cachedChannel();
  std::shared_ptr<ImageFilePicker> picker = container->read(imageFilePickerProvider);
  int requested = 0;
  QObject::connect(picker.get(), &ImageFilePicker::requested, [&requested] { ++requested; });
  // Opens a new edit page on each call and returns the state of its photo tab, or nullptr when it
  // did not appear. It uses EXPECT and not ASSERT because ASSERT contains a plain return, which
  // does not compile in a lambda that returns a value. Callers therefore check the pointer
  // themselves.
  auto openPhotos = [&]() -> QObject* {
    open(ChannelEditRoute({.channel = channel}));
    router->setActiveTab(router->top(), 1);
    QObject* state = nullptr;
    EXPECT_TRUE(waitUntil([&] { return (state = stateOf(QStringLiteral("ChannelEditPhotosRoute"))) != nullptr; }));
    return state;
  };

  QObject* first = openPhotos();
  ASSERT_NE(first, nullptr);
  QMetaObject::invokeMethod(first, "replaceAvatar");
  ASSERT_EQ(requested, 1);
  // The page goes while its dialog is open (the whole stack replaced under it).
  wait(router->replaceAll({ChannelCodeJoinRoute()}));
  settle();
  // Waits until the old page is really gone, so that the next lookup cannot find it by the same
  // name. The pointer in first must not be used from here on.
  ASSERT_TRUE(waitUntil([&] { return stateOf(QStringLiteral("ChannelEditPhotosRoute")) == nullptr; }));
  EXPECT_FALSE(container->read(backdropVisibilityProvider)) << "the page that went uncovered itself";

  QObject* second = openPhotos();
  ASSERT_NE(second, nullptr);
  QMetaObject::invokeMethod(second, "replaceAvatar");
  EXPECT_EQ(requested, 2) << "the dialog opens again";
  EXPECT_TRUE(second->property("busy").toBool());
  // The one signal answers after two requests were made. Exactly one upload may follow, which the
  // count below checks: the pick of the page that went away must not wake up and send the file as
  // well.
  picker->chosen(QUrl::fromLocalFile(file));
  ASSERT_TRUE(waitUntil([&] { return !second->property("busy").toBool(); }));
  const auto sent = requests("POST", QStringLiteral("/api/groups/") + channel.id() + QStringLiteral("/avatar-images"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent.first().body.contains("Content-Type: image/jpeg"));
  EXPECT_FALSE(second->property("avatarImageId").toString().isEmpty());
}

TEST_F(ChannelAdminUiTest, AFileOverTheSizeLimitIsRefusedWithAMessageAndNothingIsSent) {
  QTemporaryDir dir;
  // A picture's first bytes, then more than the 50 MB a picture may have.
  const QString file = dir.filePath(QStringLiteral("huge.png"));
  {
    // The inner block closes the file before it is picked. Resizing extends it without writing the
    // content, which keeps the test quick, and one byte over the limit is the smallest size that
    // has to be refused.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("\x89PNG\r\n\x1A\n", 8);
    ASSERT_TRUE(out.resize(kMaxPictureBytes + 1));
  }
  // The message is compared word for word in English, so the translations are loaded and the
  // locale is set before the page opens and produces any text.
  quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
  quorvel::localization().setLocale(QStringLiteral("en-US"));
  const ChannelModel channel = cachedChannel();
  open(ChannelEditRoute({.channel = channel}));
  router->setActiveTab(router->top(), 1);
  ASSERT_TRUE(waitUntil([&] { return stateOf(QStringLiteral("ChannelEditPhotosRoute")) != nullptr; }));
  QObject* state = stateOf(QStringLiteral("ChannelEditPhotosRoute"));
  auto* bars = state->property("snackBars").value<SnackBarController*>();
  ASSERT_NE(bars, nullptr);
  QMetaObject::invokeMethod(state, "replaceCover");
  container->read(imageFilePickerProvider)->chosen(QUrl::fromLocalFile(file));
  ASSERT_TRUE(waitUntil([&] { return !state->property("busy").toBool(); }));
  EXPECT_TRUE(waitUntil([&] {
    return bars->message() == QStringLiteral("This picture is larger than 50 MB. Choose a smaller one.");
  })) << bars->message().toStdString();
  EXPECT_TRUE(requests("POST", QStringLiteral("/api/groups/") + channel.id() + QStringLiteral("/cover-images")).isEmpty());
  // The cached cover must be what it was before. A refused file may not leave a half-made change
  // behind, neither on the server nor locally.
  EXPECT_EQ(cacheRow(channel.id())->coverImageId(), channel.coverImageId());
}

TEST_F(ChannelAdminUiTest, AnInviteFromTheSuggestionsMarksTheRowAndOneFromASearchIsLoggedAndReloads) {
  const ChannelModel channel = cachedChannel();
  const QString base = QStringLiteral("/api/groups/") + channel.id();
  open(ChannelInviteRoute({.channel = channel}));
  QObject* state = stateOf(QStringLiteral("ChannelInviteRoute"));
  ASSERT_TRUE(waitUntil([&] { return state->property("suggestionsLoaded").toBool(); }));
  EXPECT_EQ(requests("GET", base + QStringLiteral("/suggestions")).size(), 1);
  EXPECT_TRUE(requests("GET", base + QStringLiteral("/search")).isEmpty());

  // The first suggestion that can be invited.
  const QVariantList rows = state->property("suggestions").toList();
  // Looks for the first row that is not yet a member. With rows [member, member, open] the index
  // ends at 2; if all were members it would equal the size and the assertion below would stop the
  // test before an invalid access.
  int row = 0;
  while (row < rows.size() && rows.at(row).toMap().value("isMember").toBool()) ++row;
  ASSERT_LT(row, rows.size());
  const QString invitedId = rows.at(row).toMap().value("id").toString();
  // The flag tells which list the index refers to: false for the suggestions, true for the search
  // results, as used further down. The same index can mean different people in the two lists.
  QMetaObject::invokeMethod(state, "invite", Q_ARG(int, row), Q_ARG(bool, false));
  ASSERT_NE(dialogsOf(state)->top(), nullptr);
  dialogsOf(state)->top()->pressConfirm();
  ASSERT_TRUE(waitUntil([&] {
    return state->property("suggestions").toList().at(row).toMap().value("isSent").toBool();
  }));
  const auto invites = requests("POST", base + QStringLiteral("/invite"));
  ASSERT_EQ(invites.size(), 1);
  EXPECT_EQ(invites.first().jsonObject().value("user_id").toString(), invitedId);
  // An invite from the suggestions marks its row in place, so the list is not fetched again. The
  // invite from the search further down does reload, and the total then rises from 1 to 2.
  EXPECT_EQ(requests("GET", base + QStringLiteral("/suggestions")).size(), 1);  // no reload
  EXPECT_FALSE(analyticsEvents().contains(QStringLiteral("CHANNEL_INVITE")));
  EXPECT_EQ(dialogsOf(state)->top(), nullptr);

  // Typing switches to searching at once; the request follows 500 ms later.
  state->setProperty("searchText", QStringLiteral("Ru"));
  EXPECT_TRUE(state->property("searching").toBool());
  // The clock is moved by hand to both sides of the delay: at 499 ms nothing may have been sent,
  // and one more millisecond reaches 500 and releases the request.
  advance(std::chrono::milliseconds(499));
  EXPECT_TRUE(requests("GET", base + QStringLiteral("/search")).isEmpty());
  advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(waitUntil([&] { return state->property("searchLoaded").toBool(); }));
  ASSERT_EQ(requests("GET", base + QStringLiteral("/search")).last().queryItem(QStringLiteral("q")), QStringLiteral("Ru"));
  const QVariantList found = state->property("results").toList();
  int hit = 0;
  // People already invited are skipped too, because the person invited above may turn up again in
  // the search.
  while (hit < found.size() &&
         (found.at(hit).toMap().value("isMember").toBool() || found.at(hit).toMap().value("isSent").toBool())) {
    ++hit;
  }
  ASSERT_LT(hit, found.size());
  QMetaObject::invokeMethod(state, "invite", Q_ARG(int, hit), Q_ARG(bool, true));
  dialogsOf(state)->top()->pressConfirm();
  ASSERT_TRUE(waitForEvent(QStringLiteral("CHANNEL_INVITE")));
  // Inviting from the search refreshes both lists, and the search is repeated with the text still
  // in the field. The results in found are a copy made before that, so hit still points to the
  // invited person in the check of the event.
  ASSERT_TRUE(waitUntil([&] { return requests("GET", base + QStringLiteral("/suggestions")).size() == 2; }));
  ASSERT_TRUE(waitUntil([&] { return requests("GET", base + QStringLiteral("/search")).size() == 2; }));
  EXPECT_EQ(requests("GET", base + QStringLiteral("/search")).last().queryItem(QStringLiteral("q")), QStringLiteral("Ru"));
  const QJsonObject event = analyticsEvent(QStringLiteral("CHANNEL_INVITE"));
  EXPECT_EQ(event.value("meta").toObject().value("user_id").toString(),
            found.at(hit).toMap().value("id").toString());
}

TEST_F(ChannelAdminUiTest, JoinRequestsAreGroupedByFirstOccurrenceAndApprovingReloadsWithAnEmptyQuery) {
  // Keeps the count provider in use for the whole test, so that approving has a live count to
  // refresh. The same handle appears in the test for declining.
  auto countAlive = container->listen(joinRequestCountProvider, [](const auto*, const auto&) {});
  open(ChannelJoinRequestRoute());
  QObject* state = stateOf(QStringLiteral("ChannelJoinRequestRoute"));
  ASSERT_TRUE(waitUntil([&] { return state->property("loaded").toBool(); }));
  ASSERT_EQ(requests("GET", QStringLiteral("/api/join-requests")).size(), 1);
  EXPECT_EQ(requests("GET", QStringLiteral("/api/join-requests")).first().queryItem(QStringLiteral("q")), QString());
  QVariantList groups = state->property("groups").toList();
  ASSERT_EQ(groups.size(), 2);
  // The seed interleaves the two channels, starting with the first managed one.
  EXPECT_EQ(groups.at(0).toMap().value("channelId").toString(),
            feed->managedChannels().at(0).value(QStringLiteral("id")).toString());
  EXPECT_EQ(groups.at(0).toMap().value("requests").toList().size(), 4);

  state->setProperty("searchText", QStringLiteral("Lydia"));
  advance(std::chrono::milliseconds(500));
  ASSERT_TRUE(waitUntil([&] { return requests("GET", QStringLiteral("/api/join-requests")).size() == 2; }));
  // The request is in the log before its answer has reached the page. Reading the groups without
  // this wait could still give the unfiltered list with two groups.
  ASSERT_TRUE(waitUntil([&] { return !state->property("loading").toBool(); }));
  groups = state->property("groups").toList();
  ASSERT_EQ(groups.size(), 1);
  const QVariantMap lydia = groups.at(0).toMap().value("requests").toList().at(0).toMap();
  // The count has already been asked for by now, so the number so far is noted and exactly one
  // more is expected after the approval.
  const int countRequests = int(requests("GET", QStringLiteral("/api/join-requests/count")).size());

  // Both indexes refer to the filtered list on screen, which now holds one group. The person and
  // the channel were copied out beforehand, because the reload after approving replaces the
  // groups.
  QMetaObject::invokeMethod(state, "approve", Q_ARG(int, 0), Q_ARG(int, 0));
  ASSERT_NE(dialogsOf(state)->top(), nullptr);
  dialogsOf(state)->top()->pressConfirm();
  ASSERT_TRUE(waitUntil([&] { return requests("GET", QStringLiteral("/api/join-requests")).size() == 3; }));
  EXPECT_EQ(requests("GET", QStringLiteral("/api/join-requests")).last().queryItem(QStringLiteral("q")), QString());
  EXPECT_EQ(state->property("searchText").toString(), QString());
  const auto accepted = requests("POST", QStringLiteral("/api/join-requests/accept"));
  ASSERT_EQ(accepted.size(), 1);
  EXPECT_EQ(accepted.first().jsonObject().value("group_id").toString(),
            groups.at(0).toMap().value("channelId").toString());
  EXPECT_EQ(accepted.first().jsonObject().value("user_id").toString(), lydia.value("userId").toString());
  // Approving empties the search field, which is itself a change of text. 600 ms is past the 500
  // ms search delay, so a search started by that change would appear here as a fourth request.
  advance(std::chrono::milliseconds(600));  // the emptied search field asks for nothing more
  EXPECT_EQ(requests("GET", QStringLiteral("/api/join-requests")).size(), 3);
  ASSERT_TRUE(waitUntil([&] {
    return requests("GET", QStringLiteral("/api/join-requests/count")).size() == countRequests + 1;
  }));
  // The badge value comes from the server again and is not just lowered on the page: with one
  // request approved, seven are left.
  EXPECT_TRUE(waitUntil([&] { return container->read(joinRequestCountProvider) == 7; }));
  EXPECT_TRUE(waitForEvent(QStringLiteral("CHANNEL_ALLOW_JOIN")));
}

TEST_F(ChannelAdminUiTest, MemberMenusFollowWhoMayEditAndHowManyAdminsThereAre) {
  const ChannelModel channel = cachedChannel();
  const QString base = QStringLiteral("/api/groups/") + channel.id();
  // A reference into the server's store, so the assignment below changes what the routes answer.
  // It has to happen before the page opens and loads its lists.
  devserver::ChannelAdminStore::People& people = admin->of(channel.id());
  people.admins = people.admins.mid(0, 1);  // a single admin

  open(ChannelMembersRoute({.channel = channel}));
  QObject* state = stateOf(QStringLiteral("ChannelMembersRoute"));
  ASSERT_TRUE(waitUntil([&] {
    return !state->property("adminsLoading").toBool() && !state->property("membersLoading").toBool();
  }));
  EXPECT_EQ(requests("GET", base + QStringLiteral("/admins")).first().queryItem(QStringLiteral("q")), QString());
  EXPECT_EQ(requests("GET", base + QStringLiteral("/members")).first().queryItem(QStringLiteral("q")), QString());
  EXPECT_TRUE(state->property("memberMenus").toBool());
  // With one admin the menu is withheld, since it would offer to take the role from the last one.
  // After the promotion below there are two, and the same property turns true.
  EXPECT_FALSE(state->property("adminMenus").toBool());  // one admin: no menu on that row

  // The id is read before the call, because afterwards the person moves from the members to the
  // admins and the first row is somebody else or gone.
  const QString promoted = state->property("members").toList().first().toMap().value("id").toString();
  QMetaObject::invokeMethod(state, "makeAdmin", Q_ARG(int, 0));
  ASSERT_TRUE(waitUntil([&] { return state->property("admins").toList().size() == 2; }));
  // The promotion is a GET on the member's path, not a POST, so it has to be looked up under that
  // method. The routes for removing a role or a member work the same way.
  EXPECT_EQ(requests("GET", base + QStringLiteral("/members/") + promoted + QStringLiteral("/make-admin")).size(), 1);
  EXPECT_TRUE(state->property("adminMenus").toBool());
}

TEST_F(ChannelAdminUiTest, WhoMayNotEditTheChannelSeesNoMemberMenus) {
  // The permission is changed on the model handed to the route, after the fetch. The page
  // therefore has to judge by the channel it was given; for the unchanged channel the previous
  // test sees the member menus.
  const ChannelModel readOnly = cachedChannel().with(&ChannelModel::canEdit, false);
  open(ChannelMembersRoute({.channel = readOnly}));
  QObject* state = stateOf(QStringLiteral("ChannelMembersRoute"));
  ASSERT_TRUE(waitUntil([&] { return !state->property("membersLoading").toBool(); }));
  EXPECT_FALSE(state->property("memberMenus").toBool());
  EXPECT_FALSE(state->property("adminMenus").toBool());
}

TEST_F(ChannelAdminUiTest, ALocationIsChosenSavedRemovedWithNullAndCancelSendsNothing) {
  // The server's places, searched by what was typed.
  server.route("GET", QStringLiteral("/api/locations"), [](const devserver::HttpRequest& request) {
    const QString query = request.queryItem(QStringLiteral("query"));
    QJsonArray found;
    // Answers from two known places. An empty query finds nothing, and the comparison ignores
    // case: "Ber" matches "Berlin, Germany", which is place 106, the id expected in the saved
    // request.
    for (int id : {105, 106}) {
      const QJsonObject place = devserver::seededPlace(id);
      if (!query.isEmpty() && place.value(QStringLiteral("address")).toString().contains(query, Qt::CaseInsensitive)) {
        found.append(place);
      }
    }
    return devserver::HttpResponse::json(QJsonObject{{QStringLiteral("data"), found}});
  });
  QJsonObject bare = feed->managedChannels().at(1);
  // The channel starts without a location, so an address that appears later can only come from the
  // choice made in this test.
  bare.insert(QStringLiteral("location"), QJsonValue());
  feed->putChannel(bare);
  const ChannelModel channel = cachedChannel();
  const QString path = QStringLiteral("/api/groups/") + channel.id();
  open(ChannelEditRoute({.channel = channel}));
  router->setActiveTab(router->top(), 2);
  QObject* tab = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (tab = stateOf(QStringLiteral("ChannelEditLocationRoute"))) != nullptr; }));
  EXPECT_EQ(tab->property("address").toString(), QString());
  // Called three times, and each call opens a new selection page with a state of its own, so
  // choice is assigned anew each time. The tab's state stays valid throughout because the edit
  // page remains underneath.
  auto openChoice = [&]() -> QObject* {
    QMetaObject::invokeMethod(tab, "edit");
    QObject* choice = nullptr;
    EXPECT_TRUE(waitUntil([&] {
      return router->currentRouteName() == QLatin1String("ChannelEditLocationSelectRoute") &&
             (choice = stateOf(QStringLiteral("ChannelEditLocationSelectRoute"))) != nullptr;
    }));
    return choice;
  };

  // Choose Berlin and save: the tab shows it from the cached row.
  QObject* choice = openChoice();
  ASSERT_NE(choice, nullptr);
  EXPECT_FALSE(choice->property("hasSelection").toBool());
  choice->setProperty("searchText", QStringLiteral("Ber"));
  advance(std::chrono::milliseconds(500));
  ASSERT_TRUE(waitUntil([&] {
    // The condition checks the content as well as the size, so an intermediate list with some
    // other single row does not end the wait too early.
    const QVariantList rows = choice->property("suggestions").toList();
    return rows.size() == 1 && rows.first().toMap().value("address").toString() == QStringLiteral("Berlin, Germany");
  }));
  QMetaObject::invokeMethod(choice, "choose", Q_ARG(int, 0));
  EXPECT_TRUE(choice->property("hasSelection").toBool());
  EXPECT_EQ(choice->property("searchText").toString(), QStringLiteral("Berlin, Germany"));
  QMetaObject::invokeMethod(choice, "save");
  ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("ChannelEditLocationRoute"); }));
  ASSERT_EQ(requests("POST", path).size(), 1);
  EXPECT_EQ(requests("POST", path).last().jsonObject().value("location_id").toInt(), 106);
  EXPECT_TRUE(waitUntil([&] { return tab->property("address").toString() == QStringLiteral("Berlin, Germany"); }));

  // Open again: it starts on Berlin; the cross asks, "Go back" keeps it,
  // "Remove" clears it, and saving sends a null location.
  choice = openChoice();
  ASSERT_NE(choice, nullptr);
  // The page opens with the saved place, which arrives after the push. Clearing before that would
  // act on an empty selection and might not ask at all.
  ASSERT_TRUE(waitUntil([&] { return choice->property("searchText").toString() == QStringLiteral("Berlin, Germany"); }));
  EXPECT_TRUE(choice->property("hasSelection").toBool());
  QMetaObject::invokeMethod(choice, "clearLocation");
  ASSERT_NE(dialogsOf(choice)->top(), nullptr);
  EXPECT_EQ(dialogsOf(choice)->top()->property("title").toString(), QStringLiteral("Remove location"));
  dialogsOf(choice)->top()->pressCancel();
  EXPECT_TRUE(choice->property("hasSelection").toBool());
  QMetaObject::invokeMethod(choice, "clearLocation");
  dialogsOf(choice)->top()->pressConfirm();
  EXPECT_FALSE(choice->property("hasSelection").toBool());
  EXPECT_EQ(choice->property("searchText").toString(), QString());
  QMetaObject::invokeMethod(choice, "save");
  ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("ChannelEditLocationRoute"); }));
  // The second save in this test, so the total is 2. Removing the location on the page had sent
  // nothing by itself; the change reaches the server only with save.
  ASSERT_EQ(requests("POST", path).size(), 2);
  const QJsonObject removed = requests("POST", path).last().jsonObject();
  EXPECT_TRUE(removed.contains("location_id"));
  EXPECT_TRUE(removed.value("location_id").isNull());
  EXPECT_TRUE(waitUntil([&] { return tab->property("address").toString().isEmpty(); }));
  EXPECT_FALSE(cacheRow(channel.id())->location().has_value());

  // Cancel leaves with nothing sent, whatever was picked.
  choice = openChoice();
  ASSERT_NE(choice, nullptr);
  choice->setProperty("searchText", QStringLiteral("Par"));
  advance(std::chrono::milliseconds(500));
  ASSERT_TRUE(waitUntil([&] { return choice->property("suggestions").toList().size() == 1; }));
  QMetaObject::invokeMethod(choice, "choose", Q_ARG(int, 0));
  QMetaObject::invokeMethod(choice, "goBack");
  ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("ChannelEditLocationRoute"); }));
  // Gives a stray request time to arrive before the count is checked. Without it, the unchanged
  // total of 2 could simply mean that the check came too early.
  settle();
  EXPECT_EQ(requests("POST", path).size(), 2);
  EXPECT_FALSE(cacheRow(channel.id())->location().has_value());
}

TEST_F(ChannelAdminUiTest, RemovingAnAdminOrAMemberAsksFirstThenReloadsTheLists) {
  const ChannelModel channel = cachedChannel();
  const QString base = QStringLiteral("/api/groups/") + channel.id();
  devserver::ChannelAdminStore::People& people = admin->of(channel.id());
  // The test takes the role from the admin at index 1, so there must be two. These checks stop the
  // test here if the seed changes, instead of failing later on an index out of range.
  ASSERT_GE(people.admins.size(), 2);
  ASSERT_GE(people.members.size(), 1);
  open(ChannelMembersRoute({.channel = channel}));
  QObject* state = stateOf(QStringLiteral("ChannelMembersRoute"));
  // Admins and members load separately, so both have to be finished. The lambdas below read the
  // properties again on each call and so show the lists as they are after a reload.
  auto loaded = [&] {
    return !state->property("adminsLoading").toBool() && !state->property("membersLoading").toBool();
  };
  ASSERT_TRUE(waitUntil(loaded));
  const auto admins = [&] { return state->property("admins").toList(); };
  const auto members = [&] { return state->property("members").toList(); };
  const int adminCount = int(admins().size());
  const int memberCount = int(members().size());
  // Noted before the action, because the row at index 1 is someone else, or missing, once the
  // admin list was reloaded.
  const QString demoted = admins().at(1).toMap().value("id").toString();
  const qsizetype adminLoads = requests("GET", base + QStringLiteral("/admins")).size();

  // Taking the admin role away: cancel asks nothing of the server.
  QMetaObject::invokeMethod(state, "removeAdmin", Q_ARG(int, 1));
  ASSERT_NE(dialogsOf(state)->top(), nullptr);
  dialogsOf(state)->top()->pressCancel();
  settle();
  EXPECT_TRUE(requests("GET", base + QStringLiteral("/members/") + demoted + QStringLiteral("/remove-admin")).isEmpty());
  QMetaObject::invokeMethod(state, "removeAdmin", Q_ARG(int, 1));
  dialogsOf(state)->top()->pressConfirm();
  // The size alone could match while the other list is still loading. Waiting for both means the
  // member list can be examined next, where the former admin has to appear.
  ASSERT_TRUE(waitUntil([&] { return loaded() && admins().size() == adminCount - 1; }));
  EXPECT_EQ(requests("GET", base + QStringLiteral("/members/") + demoted + QStringLiteral("/remove-admin")).size(), 1);
  EXPECT_GT(requests("GET", base + QStringLiteral("/admins")).size(), adminLoads) << "the lists are read again";
  EXPECT_TRUE(waitUntil([&] { return members().size() == memberCount + 1; })) << "a member again";
  EXPECT_EQ(dialogsOf(state)->top(), nullptr);

  // Removing a member from the channel.
  const QString removed = members().first().toMap().value("id").toString();
  QMetaObject::invokeMethod(state, "removeMember", Q_ARG(int, 0), Q_ARG(bool, false));
  ASSERT_NE(dialogsOf(state)->top(), nullptr);
  dialogsOf(state)->top()->pressConfirm();
  // The members had grown to memberCount + 1 by the demotion above, so removing one brings them
  // back to memberCount, not to one less.
  ASSERT_TRUE(waitUntil([&] { return loaded() && members().size() == memberCount; }));
  EXPECT_EQ(requests("GET", base + QStringLiteral("/members/") + removed + QStringLiteral("/remove-member")).size(), 1);
  for (const QVariant& row : members()) EXPECT_NE(row.toMap().value("id").toString(), removed);
  // The store is checked as well as the page. The reference from the start of the test still
  // points to the live data, so it reflects what the server did with the request.
  EXPECT_FALSE(people.members.contains(removed));
}

TEST_F(ChannelAdminUiTest, DecliningAJoinRequestIsLoggedRemovesItAndRefreshesTheCount) {
  auto countAlive = container->listen(joinRequestCountProvider, [](const auto*, const auto&) {});
  open(ChannelJoinRequestRoute());
  QObject* state = stateOf(QStringLiteral("ChannelJoinRequestRoute"));
  ASSERT_TRUE(waitUntil([&] { return state->property("loaded").toBool(); }));
  // Taken before anything is declined. The expectations below are relative to it, so this test
  // keeps working when the number of seeded requests changes.
  const qsizetype pending = admin->joinRequests().size();
  // Copies of the first group and its first request. The reload after declining replaces the list
  // in the state, and these still say whom and which channel the sent body has to name.
  const QVariantMap group = state->property("groups").toList().at(0).toMap();
  const QVariantMap first = group.value("requests").toList().at(0).toMap();
  const qsizetype loads = requests("GET", QStringLiteral("/api/join-requests")).size();

  QMetaObject::invokeMethod(state, "decline", Q_ARG(int, 0), Q_ARG(int, 0));
  ASSERT_NE(dialogsOf(state)->top(), nullptr);
  dialogsOf(state)->top()->pressCancel();
  settle();
  EXPECT_TRUE(requests("POST", QStringLiteral("/api/join-requests/decline")).isEmpty());
  QMetaObject::invokeMethod(state, "decline", Q_ARG(int, 0), Q_ARG(int, 0));
  dialogsOf(state)->top()->pressConfirm();
  ASSERT_TRUE(waitUntil([&] { return requests("GET", QStringLiteral("/api/join-requests")).size() == loads + 1; }));
  const auto declined = requests("POST", QStringLiteral("/api/join-requests/decline"));
  ASSERT_EQ(declined.size(), 1);
  EXPECT_EQ(declined.first().jsonObject().value("group_id").toString(), group.value("channelId").toString());
  EXPECT_EQ(declined.first().jsonObject().value("user_id").toString(), first.value("userId").toString());
  EXPECT_TRUE(requests("POST", QStringLiteral("/api/join-requests/accept")).isEmpty());
  EXPECT_EQ(admin->joinRequests().size(), pending - 1);
  EXPECT_FALSE(admin->of(group.value("channelId").toString()).members.contains(first.value("userId").toString()))
      << "a declined person does not join";
  EXPECT_TRUE(waitUntil([&] { return container->read(joinRequestCountProvider) == int(pending - 1); }));
  EXPECT_TRUE(waitForEvent(QStringLiteral("CHANNEL_DECLINE_JOIN")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("CHANNEL_DECLINE_JOIN")).value("meta").toObject().value("channel_id").toString(),
            group.value("channelId").toString());
  EXPECT_EQ(dialogsOf(state)->top(), nullptr);
}

TEST_F(ChannelAdminUiTest, APastedCodeIsSentWithoutPrefixAndAnExistingMembershipHasItsOwnToast) {
  open(ChannelCodeJoinRoute());
  QObject* state = stateOf(QStringLiteral("ChannelCodeJoinRoute"));
  ASSERT_NE(state, nullptr);
  // The two answers are used up in the order they are queued. Both have status 409 and differ only
  // in error_code, so the page has to read the body to pick its message. They are queued before
  // the text is entered because a complete code is sent without a tap.
  server.script("POST", QStringLiteral("/api/channel-codes/redeem"),
                devserver::ScriptedAnswer::json(409, QJsonObject{{"error_code", "already_member"}}));
  server.script("POST", QStringLiteral("/api/channel-codes/redeem"),
                devserver::ScriptedAnswer::json(409, QJsonObject{{"error_code", "expired"}}));
  // The whole code is put into the first field, as when pasting. "c-abcd-2345" loses its "c-", is
  // turned into capitals and split into ABCD and 2345, and the joined ABCD2345 is what gets sent.
  QMetaObject::invokeMethod(state, "editGroupOne", Q_ARG(QString, "c-abcd-2345"));
  EXPECT_EQ(state->property("groupOne").toString(), QStringLiteral("ABCD"));
  EXPECT_EQ(state->property("groupTwo").toString(), QStringLiteral("2345"));
  auto* snacks = state->property("snackBars").value<SnackBarController*>();
  ASSERT_TRUE(waitUntil([&] { return !state->property("busy").toBool() && snacks->showing(); }));
  EXPECT_EQ(requests("POST", QStringLiteral("/api/channel-codes/redeem")).last().jsonObject(),
            (QJsonObject{{"code", "ABCD2345"}}));
  EXPECT_EQ(snacks->message(), AccountPageState::tr(QStringLiteral("19_1_signUp_ChannelCode_alreadyAMember")));

  // Without this the first message might still be showing, and the wait after submit could end on
  // it before the second answer arrived.
  snacks->hideCurrent();
  QMetaObject::invokeMethod(state, "submit");
  ASSERT_TRUE(waitUntil([&] { return !state->property("busy").toBool() && snacks->showing(); }));
  EXPECT_EQ(snacks->message(), AccountPageState::tr(QStringLiteral("19_1_signUp_ChannelCode_errorMessage")));
  // If both keys gave the same text, the two message checks above would pass without telling the
  // cases apart. This rules that out.
  EXPECT_NE(AccountPageState::tr(QStringLiteral("19_1_signUp_ChannelCode_errorMessage")),
            AccountPageState::tr(QStringLiteral("19_1_signUp_ChannelCode_alreadyAMember")));
  EXPECT_EQ(router->currentRouteName(), QStringLiteral("ChannelCodeJoinRoute"));
}

TEST_F(ChannelAdminUiTest, AFailedRenewalShowsThePreviousCodeAgainAndSaysSo) {
  const ChannelModel channel = cachedChannel();
  open(ChannelInviteCodeRoute({.channelId = channel.id(), .channelName = channel.name()}));
  QObject* state = stateOf(QStringLiteral("ChannelInviteCodeRoute"));
  ASSERT_TRUE(waitUntil([&] { return state->property("hasCode").toBool(); }));
  const QString before = state->property("code").toString();
  EXPECT_TRUE(before.startsWith(QStringLiteral("C-")));
  EXPECT_TRUE(state->property("expiryText").toString().startsWith(QStringLiteral("This code expires at ")));

  // The answer is queued for the route pattern, with <id> in place of the channel's id. It is used
  // once, so the first renewal fails with 500 and the second reaches the normal route and gets a
  // new code.
  server.script("POST", QStringLiteral("/api/groups/<id>/channel-code"), devserver::ScriptedAnswer::status(500));
  QMetaObject::invokeMethod(state, "generateNewCode");
  dialogsOf(state)->top()->pressConfirm();
  EXPECT_TRUE(state->property("loading").toBool());
  auto* snacks = state->property("snackBars").value<SnackBarController*>();
  ASSERT_TRUE(waitUntil([&] { return !state->property("loading").toBool(); }));
  // While loading, the old code is not final yet. It must come back after the failure, because the
  // server made no new one and the previous code is the one the member can still share.
  EXPECT_EQ(state->property("code").toString(), before);
  EXPECT_TRUE(snacks->showing());

  QMetaObject::invokeMethod(state, "generateNewCode");
  dialogsOf(state)->top()->pressConfirm();
  ASSERT_TRUE(waitUntil([&] { return state->property("hasCode").toBool(); }));
  EXPECT_NE(state->property("code").toString(), before);
}

TEST_F(ChannelAdminUiTest, IdsInPathsStayOneSegment) {
  auto repository = container->read(channelAdminRemoteRepositoryProvider);
  // The ids do not exist, so the calls throw, but each request still reaches the server and is
  // logged. The logged path is what this test is about, so the kind of error does not matter.
  EXPECT_ANY_THROW(wait(repository->fetchChannelMembers(QStringLiteral("a/b c?"), QString())));
  EXPECT_ANY_THROW(wait(repository->makeChannelAdmin(QStringLiteral("g#1"), QStringLiteral("../u"))));
  const auto& log = server.requestLog().all();
  ASSERT_GE(log.size(), 2);
  // Earlier requests may be in the log, hence the last two entries. In the first, the slash
  // becomes %2F, the space %20 and the question mark %3F; in the second, # becomes %23 and "../u"
  // becomes "..%2Fu". Unescaped, they would add a segment, start a query or climb to another path.
  EXPECT_EQ(log.at(log.size() - 2).path, QStringLiteral("/api/groups/a%2Fb%20c%3F/members"));
  EXPECT_EQ(log.last().path, QStringLiteral("/api/groups/g%231/members/..%2Fu/make-admin"));
}

TEST_F(ChannelAdminUiTest, AFailedDeletionOrEditStoresNothing) {
  const ChannelModel channel = cachedChannel();
  auto service = container->read(channelServiceProvider);
  server.script("DELETE", QStringLiteral("/api/groups/<id>"), devserver::ScriptedAnswer::status(500));
  EXPECT_ANY_THROW(wait(service->deleteChannel(channel.id())));
  // The local row may go only once the server has confirmed the deletion. If it were removed
  // first, a failed request would make a channel vanish here that still exists on the server.
  ASSERT_TRUE(cacheRow(channel.id()).has_value());

  server.script("POST", QStringLiteral("/api/groups/<id>"), devserver::ScriptedAnswer::status(422));
  // Starts from the channel's current values and changes just the name, so the refused name is the
  // one difference that could have leaked into the cache.
  ChannelEdit edit = ChannelEdit::of(channel);
  edit.name = QStringLiteral("Never stored");
  EXPECT_ANY_THROW(wait(service->updateChannel(channel.id(), edit)));
  EXPECT_EQ(cacheRow(channel.id())->name(), channel.name());
}

}  // namespace
}  // namespace quorvel::testing
