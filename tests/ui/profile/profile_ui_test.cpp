// The profile pages over the local backend, signed in as one of its member
// accounts: what they show from the cache, what they send, where they lead.

#include "../dashboard/shell_fixture.h"

#include "data/api/user_notifier.h"
#include "data/database/user_profile_dao.h"
#include "data/services/auth_service.h"
#include "data/services/profile_service.h"
#include "devserver/feed_routes.h"
#include "devserver/messenger_routes.h"
#include "devserver/profile_routes.h"
#include "env/localization.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/thread_route_args.h"
#include "kit/dialog_controller.h"
#include "kit/image_file_picker.h"
#include "kit/snack_bar_controller.h"
#include "kit/theme/app_theme.h"
#include "support/drawn_button.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

// Ties the parts of the fixture together: the seeded posts, the signed-in user and the cached row
// are all looked up by this id, so a different value in one place would leave the own profile
// without its posts or its row.
const QString kOwnId = QStringLiteral("0190a0b0-0000-7000-8000-000000000001");

// Runs the profile pages against the local server with feed and profile routes installed and a
// member signed in. Tests act through a page's state object or its buttons, then compare the
// outcome in several places: the router's top, the server's request log, the analytics events and
// the cached row.
class ProfileUiTest : public ShellFixture {
 protected:
  // The base set-up comes first because the server and the container used below belong to it.
  // Sign-in is waited for before the first page opens, so pages start with a member already in
  // place.
  void SetUp() override {
    ShellFixture::SetUp();
    // One store is shared by the feed routes, the profile routes and the tests, so a member picked
    // from feed->members() is one the server knows too.
    feed = std::make_shared<devserver::FeedStore>(24);
    // The three posts seeded here are the count that the own profile's list is later expected to
    // reach.
    devserver::ProfileStore::seedOwnPosts(*feed, kOwnId, QStringLiteral("Grace Hopper"), 3);
    profiles = std::make_shared<devserver::ProfileStore>(*feed);
    // The check runs when a request comes in, not when the routes are installed, which is why the
    // routes can be set up before the sign-in below.
    auto signedIn = [this](const devserver::HttpRequest& request) { return server.isSignedIn(request); };
    devserver::installFeedRoutes(server, feed, signedIn);
    devserver::installProfileRoutes(server, feed, profiles, signedIn);
    // The callback does nothing. What matters is the subscription kept in userAlive, which gives
    // the user provider a listener from before setUser() onwards.
    userAlive = container->listen(userProvider, [](const auto*, const auto&) {});
    wait(container->read(authServiceProvider)
             ->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QStringLiteral("123456")));
    // The member whose token was just stored (the start-up would load it).
    container->notifier(userProvider)
        .setUser(UserModel{.id = kOwnId, .firstName = QStringLiteral("Grace"), .lastName = QStringLiteral("Hopper"),
                           .fullName = QStringLiteral("Grace Hopper")});
    // Tests compare whole English sentences, so the translations are read from the source tree and
    // the locale is fixed instead of being left to the machine.
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    showRouter(QSize(900, 800));
    // A page below the ones under test, which they go back to.
    open(InviteOthersRoute());
  }

  // Waits for the push and then for the scene, so find() can be used straight after it. Content
  // that comes from the cache or the server may still be on its way and needs waitUntil().
  void open(core::RouteValue route) {
    wait(router->push(std::move(route)));
    settle();
  }
  // Pages publish their state object under one of two property names. An unknown property reads as
  // an invalid QVariant, and then the second name is tried. The result is null when the page is
  // not found or has neither property, so callers check it before use where a failure would be
  // unclear.
  QObject* stateOf(const QString& pageName) {
    QQuickItem* page = find(pageName);
    if (!page) return nullptr;
    QVariant state = page->property("pageState");
    if (!state.isValid()) state = page->property("ps");
    return state.value<QObject*>();
  }
  // Takes a snapshot of the profile for use as a route argument. The stream may first report that
  // nothing is cached, so empty values are skipped until a profile comes. If none comes, the
  // expectation fails and an empty model is returned, so the test runs on with blank data. Later
  // changes do not reach the copy: update the profile first, then call this.
  ProfileModel ownProfile() {
    const auto stream = wait(container->read(profileServiceProvider)->watchOwnProfile(kOwnId));
    std::optional<ProfileModel> shown;
    auto subscription = stream.listen([&](const std::optional<ProfileModel>& p) { if (p) shown = p; });
    EXPECT_TRUE(waitUntil([&] { return shown.has_value(); }));
    return shown.value_or(ProfileModel{});
  }
  // Reads the cached row straight from the database, past the service and the pages, to prove what
  // was really stored. It is empty when there is no row, so row()-> relies on the profile having
  // been cached before.
  std::optional<ProfilesTableData> row() {
    return wait(container->read(userProfileDaoProvider)
                    ->getSingle<ProfilesTableData>(core::db::SqlCondition::equals(QStringLiteral("id"), kOwnId)));
  }
  // The log does not tell who sent a request: the updateProfile() calls that prepare a test are
  // counted here together with the saves made by a page.
  QList<devserver::HttpRequest> profilePosts() const {
    return server.requestLog().matching("POST", QStringLiteral("/api/profiles"));
  }
  // The controller belongs to the page whose state is passed in, so a dialog has to be looked up
  // through the page that opened it.
  DialogController* dialogsOf(QObject* state) { return state->property("dialogs").value<DialogController*>(); }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::ProfileStore> profiles;
};

// The signed-in member starts with no bio and no location. The first half checks the page in that
// state, the second half changes the profile underneath the open page and checks that it follows.
TEST_F(ProfileUiTest, TheOwnProfileWithAnEmptyBioOffersItsEditorAndTheCamerasOpenThePhotosTab) {
  open(ProfileRoute());
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("profileName"))); }));
  EXPECT_EQ(find(QStringLiteral("profileName"))->property("text").toString(), QStringLiteral("Grace Hopper"));
  EXPECT_TRUE(shown(find(QStringLiteral("bioEmptyHelp"))));
  EXPECT_EQ(find(QStringLiteral("bioEmptyHelp"))->property("text").toString(),
            QStringLiteral("Tell people a little about yourself."));
  EXPECT_TRUE(shown(find(QStringLiteral("bioEditButton"))));
  // Just the end of the text is compared, so the test does not depend on what the button puts in
  // front of its label.
  EXPECT_TRUE(find(QStringLiteral("bioEditButton"))->property("text").toString().endsWith(QStringLiteral("Edit profile")));
  // The two ways into the editor exclude each other: the button under the help text while the bio
  // is empty, the pen in the header once there is one.
  EXPECT_FALSE(shown(find(QStringLiteral("headerPenButton"))));
  EXPECT_FALSE(shown(find(QStringLiteral("profileCountry"))));
  // The member's posts arrive through the cache.
  QObject* state = stateOf(QStringLiteral("page:ProfileRoute"));
  ASSERT_NE(state, nullptr);
  // Each round moves the fixture's time on by 60 ms before counting, so delayed work between the
  // cache and the list gets its turn while the test waits.
  ASSERT_TRUE(waitUntil([&] {
    advance(60ms);
    return state->property("rows").value<QObject*>()->property("count").toInt() == 3;
  }));

  // Both cameras must lead to the same place, so the page is closed at the end of each round and
  // the second one is tried from the profile again.
  for (const char* camera : {"avatarCameraButton", "bannerCameraButton"}) {
    SCOPED_TRACE(camera);
    QQuickItem* button = find(QString::fromLatin1(camera));
    ASSERT_TRUE(shown(button));
    QMetaObject::invokeMethod(button, "clicked");
    ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:ProfileEditPhotosRoute"))); }));
    // The photos page is a tab inside the edit route: the router's top is ProfileEditRoute, and
    // the tab shows in its active index, 1 for photos.
    EXPECT_EQ(router->top()->name(), QStringLiteral("ProfileEditRoute"));
    EXPECT_EQ(router->top()->activeIndex(), 1);
    router->pop();
    settle();
  }

  // With a bio: the pen button in the header, and no help text.
  wait(container->read(profileServiceProvider)
           ->updateProfile(QStringLiteral("Admiral. Read https://example.org/cobol"), QStringLiteral("Grace"),
                           QStringLiteral("Hopper"), 107));
  // The profile was changed through the service and the page was not reopened, so the pen button
  // can appear only if the page watches the cached profile.
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("headerPenButton"))); }));
  EXPECT_FALSE(shown(find(QStringLiteral("bioEmptyHelp"))));
  EXPECT_FALSE(shown(find(QStringLiteral("bioEditButton"))));
  // Location id 107, sent in the update above, is a place in Thailand on the local backend; the
  // page shows its country.
  EXPECT_EQ(find(QStringLiteral("profileCountry"))->property("text").toString(), QStringLiteral("Thailand"));
  click(find(QStringLiteral("headerPenButton")));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:ProfileEditInfoRoute"))); }));
  // The pen leads to the info tab, index 0, unlike the cameras, which lead to index 1.
  EXPECT_EQ(router->top()->activeIndex(), 0);
}

TEST_F(ProfileUiTest, TheBioHoldsThreeHundredCharactersAsksBeforeDroppingAChangeAndSavesWithTheLocation) {
  // Stores a bio and location 106 beforehand. The bio gives the editor a text to compare with, and
  // the location shows later whether saving a bio carries it along.
  wait(container->read(profileServiceProvider)
           ->updateProfile(QStringLiteral("Old"), QStringLiteral("Grace"), QStringLiteral("Hopper"), 106));
  // The editor gets the profile as a route argument. It is read after the update above, so the
  // page starts from "Old".
  open(ProfileEditInfoBioRoute({.profile = core::BoxedValue<ProfileModel>(ownProfile())}));
  QObject* state = stateOf(QStringLiteral("page:ProfileEditInfoBioRoute"));
  ASSERT_NE(state, nullptr);
  EXPECT_FALSE(state->property("changed").toBool());
  // Ten characters over the limit: of the 310 set, 300 are kept, and the counter shows the cut
  // length.
  state->setProperty("text", QString(310, QLatin1Char('b')));
  EXPECT_EQ(state->property("count").toInt(), 300);
  EXPECT_EQ(find(QStringLiteral("bioCounter"))->property("text").toString(), QStringLiteral("300 / 300"));

  // Back with a change asks; "No" stays.
  QMetaObject::invokeMethod(state, "back");
  DialogController* dialogs = dialogsOf(state);
  // The dialog has to be there as soon as back() returns; nothing is waited for in between.
  ASSERT_NE(dialogs->top(), nullptr);
  EXPECT_EQ(dialogs->top()->title(), QStringLiteral("Unsaved changes"));
  dialogs->top()->pressCancel();
  settle();
  EXPECT_EQ(router->top()->name(), QStringLiteral("ProfileEditInfoBioRoute"));
  // Typed back to the start: nothing to lose, back leaves at once.
  state->setProperty("text", QStringLiteral("Old"));
  // A change means a difference from the starting text, not that something was typed: after 300
  // letters and then "Old" again there is no change left.
  EXPECT_FALSE(state->property("changed").toBool());
  QMetaObject::invokeMethod(state, "back");
  EXPECT_EQ(dialogs->top(), nullptr);
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() != QLatin1String("ProfileEditInfoBioRoute"); }));

  // Nothing has been saved so far, so the second visit starts from "Old" and location 106 once
  // more.
  open(ProfileEditInfoBioRoute({.profile = core::BoxedValue<ProfileModel>(ownProfile())}));
  state = stateOf(QStringLiteral("page:ProfileEditInfoBioRoute"));
  // The spaces at both ends are deliberate: the request and the cached row are both expected to
  // hold them, so a trim anywhere on the way would fail the test.
  state->setProperty("text", QStringLiteral(" New bio "));
  QMetaObject::invokeMethod(state, "save");
  // Wait for the event before reading the log. The preparing update is a POST as well, so without
  // the wait last() could return that one, with the bio "Old".
  ASSERT_TRUE(waitForEvent(QStringLiteral("PROFILE_BIO_CHANGE")));
  const QJsonObject body = profilePosts().last().jsonObject();
  EXPECT_EQ(body.value("bio"), QJsonValue(" New bio "));
  EXPECT_EQ(body.value("location_notify"), QJsonValue(true));
  // The editor changes the bio alone, yet the request repeats the stored location 106, here as a
  // number and with location_notify set.
  EXPECT_EQ(body.value("location_id"), QJsonValue(106));
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() != QLatin1String("ProfileEditInfoBioRoute"); }));
  EXPECT_EQ(row()->bio, std::optional<QString>(QStringLiteral(" New bio ")));
}

TEST_F(ProfileUiTest, TheDisplayNameEventKeepsTheTrailingSpaceOfAnEmptyLastName) {
  // Only the copy handed to the page loses its last name; the cached profile still has "Hopper".
  // This gives the page an empty last name to start from without a request.
  const ProfileModel profile = ownProfile().with(&ProfileModel::lastName, QString());
  open(ProfileEditInfoDisplayNameRoute({.profile = core::BoxedValue<ProfileModel>(profile)}));
  QObject* state = stateOf(QStringLiteral("page:ProfileEditInfoDisplayNameRoute"));
  ASSERT_NE(state, nullptr);
  // Saving needs both names: it is refused with the last name empty, allowed with "Grace" and
  // "Murray", and refused again once the first name is cleared.
  EXPECT_FALSE(state->property("canSave").toBool()) << "the last name is empty";
  state->setProperty("lastName", QStringLiteral("Murray"));
  EXPECT_TRUE(state->property("canSave").toBool());
  state->setProperty("firstName", QString());
  EXPECT_FALSE(state->property("canSave").toBool());
  state->setProperty("firstName", QStringLiteral("Grace"));
  QMetaObject::invokeMethod(state, "save");
  ASSERT_TRUE(waitForEvent(QStringLiteral("PROFILE_DISPLAY_NAME_CHANGE")));
  const QJsonObject event = analyticsEvent(QStringLiteral("PROFILE_DISPLAY_NAME_CHANGE"));
  // The previous name is first name, space, last name, joined without trimming: "Grace" + " " + ""
  // gives "Grace " with the space at its end.
  EXPECT_EQ(event.value("meta").toObject().value("previous_display_name").toString(), QStringLiteral("Grace "));
  EXPECT_EQ(profilePosts().last().jsonObject().value("last_name"), QJsonValue("Murray"));
}

// Three rounds on the same page: a removal that is abandoned, one that is saved and one the server
// refuses. Only the saved one may change the cached row.
TEST_F(ProfileUiTest, RemovingTheLocationSendsNullLogsNoneAndBackKeepsIt) {
  // This is the first POST in the log, which the counts further down include.
  wait(container->read(profileServiceProvider)
           ->updateProfile(QStringLiteral("bio"), QStringLiteral("Grace"), QStringLiteral("Hopper"), 105));
  // Taken once and used for all three visits, so the page opens with place 105 each time, whatever
  // the cache holds by then.
  const ProfileModel located = ownProfile();
  auto openSelect = [&] {
    open(ProfileEditLocationSelectRoute(
        {.profile = core::BoxedValue<ProfileModel>(located),
         .location = core::BoxedValue<LocationModel>(LocationModel{
             .id = 105, .address = QStringLiteral("Paris, Ile-de-France, France"), .country = QStringLiteral("France")})}));
    return stateOf(QStringLiteral("page:ProfileEditLocationSelectRoute"));
  };
  // Clearing asks for confirmation, and the dialog must be open as soon as clearLocation()
  // returns. Afterwards only the page's selection is empty; nothing has been sent. A failed ASSERT
  // inside the lambda leaves just the lambda, so the test itself carries on.
  auto removeIn = [&](QObject* state) {
    ASSERT_TRUE(state->property("hasSelection").toBool());
    QMetaObject::invokeMethod(state, "clearLocation");
    dialogsOf(state)->top()->pressConfirm();
    settle();
    EXPECT_FALSE(state->property("hasSelection").toBool());
  };

  // Removed, then back: nothing sent, the place stays.
  QObject* state = openSelect();
  ASSERT_NE(state, nullptr);
  removeIn(state);
  QMetaObject::invokeMethod(state, "goBack");
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() != QLatin1String("ProfileEditLocationSelectRoute"); }));
  // The single request is the preparing update, so leaving the page sent nothing.
  EXPECT_EQ(profilePosts().size(), 1);
  EXPECT_EQ(row()->locationId, std::optional<qint64>(105));

  // Removed and saved: null sent, then the cached place goes, "None" logged.
  state = openSelect();
  removeIn(state);
  QMetaObject::invokeMethod(state, "save");
  ASSERT_TRUE(waitForEvent(QStringLiteral("PROFILE_LOCATION_CHANGE")));
  // isNull() holds for an explicit JSON null alone. A missing key would read as undefined and fail
  // here, so this proves that the field is sent.
  EXPECT_TRUE(profilePosts().last().jsonObject().value("location_id").isNull());
  EXPECT_EQ(analyticsEvent(QStringLiteral("PROFILE_LOCATION_CHANGE")).value("meta").toObject().value("location"),
            QJsonValue("None"));
  EXPECT_EQ(row()->locationId, std::nullopt);

  // A refused removal leaves the cached place as it was.
  wait(container->read(profileServiceProvider)
           ->updateProfile(QStringLiteral("bio"), QStringLiteral("Grace"), QStringLiteral("Hopper"), 105));
  // Scripted after the preparing update, which has to succeed; the 500 is then met by the save
  // from the page.
  server.script("POST", QStringLiteral("/api/profiles"), devserver::ScriptedAnswer::status(500));
  state = openSelect();
  removeIn(state);
  QMetaObject::invokeMethod(state, "save");
  // Four requests by now: two preparing updates, the removal that worked and the one being
  // refused. The wait shows that the last one was really sent before the cache is checked.
  ASSERT_TRUE(waitUntil([&] { return profilePosts().size() == 4; }));
  settle();
  // The cached place must go only after the server has accepted the removal. Clearing it first
  // would leave no location here although the server still has 105.
  EXPECT_EQ(row()->locationId, std::optional<qint64>(105));
  EXPECT_EQ(router->top()->name(), QStringLiteral("ProfileEditLocationSelectRoute"));
}

TEST_F(ProfileUiTest, ConfirmingTheDeletionReturnsToTheDeleteTabShowingItScheduled) {
  // Tab index 3 is the delete tab, opened directly. The same index is checked at the end, when the
  // flow has come back to it.
  open(ProfileEditRoute({.profile = core::BoxedValue<ProfileModel>(ownProfile()), .tabIndex = 3}));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("deleteIntroCard"))); }));
  EXPECT_FALSE(shown(find(QStringLiteral("deletionScheduledCard"))));
  click(find(QStringLiteral("deleteAccountButton")));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:ProfileEditDeleteInformRoute"))); }));
  QObject* inform = stateOf(QStringLiteral("page:ProfileEditDeleteInformRoute"));
  QMetaObject::invokeMethod(inform, "confirmDeletion");
  // The question is asked by the inform page, so its controller is the one to look in, not that of
  // the edit page below.
  DialogController* dialogs = dialogsOf(inform);
  ASSERT_NE(dialogs->top(), nullptr);
  EXPECT_TRUE(dialogs->top()->destructive());
  dialogs->top()->pressConfirm();
  // Confirming closes the inform page as well as the dialog, so the edit route is on top again
  // without a further step.
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() == QLatin1String("ProfileEditRoute"); }));
  EXPECT_EQ(server.requestLog().matching("POST", QStringLiteral("/api/profile-deletion-request")).size(), 1);
  EXPECT_TRUE(analyticsEvents().contains(QStringLiteral("DELETE_ACCOUNT")));
  // The tab was built before the request was made, so it has to swap the intro card for the
  // scheduled one while it stays open.
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("deletionScheduledCard"))); }));
  EXPECT_FALSE(shown(find(QStringLiteral("deleteIntroCard"))));
  EXPECT_EQ(router->top()->activeIndex(), 3);
}

TEST_F(ProfileUiTest, AnotherMembersProfileShowsTheirDetailsAndPostsAndLogsTheView) {
  // The member comes from the server's own list. Entry 4 is Maria Quispe from Peru, whose name and
  // country are compared below.
  const QJsonObject member = feed->members().at(4);
  open(ProfileViewRoute({.userId = member.value(QStringLiteral("id")).toString()}));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("profileName"))); }));
  EXPECT_EQ(find(QStringLiteral("profileName"))->property("text").toString(), QStringLiteral("Maria Quispe"));
  EXPECT_EQ(find(QStringLiteral("profileCountry"))->property("text").toString(), QStringLiteral("Peru"));
  EXPECT_FALSE(shown(find(QStringLiteral("profileInvitedBy"))));
  // The camera and the help for an empty bio belong to the own profile and must not be offered on
  // somebody else's.
  EXPECT_FALSE(shown(find(QStringLiteral("avatarCameraButton"))));
  EXPECT_FALSE(shown(find(QStringLiteral("bioEmptyHelp"))));
  ASSERT_TRUE(waitForEvent(QStringLiteral("PROFILE_VIEW")));
  // The event names the member being looked at, not the one who is signed in.
  EXPECT_EQ(analyticsEvent(QStringLiteral("PROFILE_VIEW")).value("meta").toObject().value("user_id").toString(),
            member.value(QStringLiteral("id")).toString());
  QObject* state = stateOf(QStringLiteral("page:ProfileViewRoute"));
  ASSERT_TRUE(waitUntil([&] {
    advance(60ms);
    // Any number of posts will do: unlike the own profile, this test seeds none for the member and
    // relies on what the feed already has.
    return state->property("rows").value<QObject*>()->property("count").toInt() > 0;
  }));
  EXPECT_EQ(find(QStringLiteral("postsTitle"))->property("text").toString(), QStringLiteral("Posts by Maria"));
}

// "Chat with support", on the info tab and on the contact support page: the
// core API names the support conversation, the messenger gives its thread and
// the thread page opens as the support chat; back returns to the page.
TEST_F(ProfileUiTest, ChatWithSupportOpensTheSupportThreadFromTheInfoTabAndTheContactSupportPage) {
  // Built on the shared feed store and installed here because no other test in this fixture needs
  // the messenger.
  auto messenger = std::make_shared<devserver::MessengerStore>(*feed, QDateTime::currentDateTimeUtc());
  devserver::installMessengerRoutes(server, messenger, QStringLiteral("/hub"));
  struct Case {
    const char* page;
    core::RouteValue route;
  };
  // The info page is a tab of ProfileEditRoute, so the page to look for and the route on top can
  // have different names. That is why the name to return to is read from the router.
  const Case cases[] = {
      {"page:ProfileEditInfoRoute", ProfileEditRoute({.profile = core::BoxedValue<ProfileModel>(ownProfile())})},
      {"page:ContactSupportRoute", ContactSupportRoute()},
  };
  // Requests and events add up over both rounds, so the expected count grows with them: 1 after
  // the first page, 2 after the second.
  int asked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    open(c.route);
    ASSERT_TRUE(waitUntil([&] { return shown(find(QString::fromLatin1(c.page))); }));
    const QString below = router->top()->name();
    // Both pages give the button the same name, so the search is limited to the page under test.
    auto* button =
        qobject_cast<QQuickItem*>(findIn(find(QString::fromLatin1(c.page)), QStringLiteral("chatWithSupportButton")));
    ASSERT_TRUE(shown(button));
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Chat with support"));
    click(button);
    ASSERT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("ThreadRoute"); }));
    const auto* args = router->top()->value().args.as<ThreadRouteArgs>();
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->threadId(), messenger->supportThreadOf(kOwnId));
    EXPECT_TRUE(args->isChatWithSupport());
    EXPECT_TRUE(args->isBackButton());
    // The count is raised inside this check, and the event check after it uses the raised value,
    // so the two must stay in this order.
    EXPECT_EQ(server.requestLog().matching("GET", QStringLiteral("/api/chat/support")).size(), ++asked);
    EXPECT_TRUE(waitUntil([&] { return analyticsEvents().count(QStringLiteral("CHAT_WITH_SUPPORT")) == asked; }));
    router->pop();
    settle();
    EXPECT_EQ(router->top()->name(), below);
    // The first pop left the thread, this one leaves the page itself, so the next round starts
    // from the same stack.
    router->pop();
    settle();
  }
  EXPECT_TRUE(waitForEvent(QStringLiteral("GET_HELP")));
}

// The help buttons of the info tab and the contact support page are the
// application's filled buttons, and the own profile's invite button its
// floating action button, in either theme: rounded, in the theme's primary
// colour, the label in the colour for text on it.
TEST_F(ProfileUiTest, TheSupportAndInviteButtonsAreTheApplicationsOwnInBothThemes) {
  struct Page {
    const char* page;
    core::RouteValue route;
    QStringList buttons;
  };
  // The routes are built once and used for both themes; open() takes its argument by value, so
  // each visit gets its own copy.
  const Page pages[] = {
      {"page:ProfileEditInfoRoute", ProfileEditRoute({.profile = core::BoxedValue<ProfileModel>(ownProfile())}),
       {QStringLiteral("chatWithSupportButton")}},
      {"page:ContactSupportRoute", ContactSupportRoute(),
       {QStringLiteral("openFaqButton"), QStringLiteral("chatWithSupportButton")}},
      {"page:ProfileRoute", ProfileRoute(), {QStringLiteral("inviteFab")}},
  };
  for (const AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
    SCOPED_TRACE(mode == AppThemeMode::dark ? "dark" : "light");
    resultOf(container->notifier(appThemeModeProvider).setThemeMode(mode));
    // Created after the mode has been stored, with dark mode enabled by the second argument; with
    // it off, a stored dark mode would have no effect.
    auto theme = std::make_unique<AppTheme>(*container, true);
    ASSERT_EQ(theme->dark(), mode == AppThemeMode::dark);
    // The view receives a plain pointer while the test owns the theme, which is destroyed at the
    // end of the round.
    find(QStringLiteral("routerView"))->setProperty("theme", QVariant::fromValue(theme.get()));
    for (const Page& p : pages) {
      SCOPED_TRACE(p.page);
      open(p.route);
      QQuickItem* page = nullptr;
      // The lambda also assigns the item it finds, so page points to the visible page once the
      // wait succeeds.
      ASSERT_TRUE(waitUntil([&] { return shown(page = find(QString::fromLatin1(p.page))); }));
      for (const QString& name : p.buttons) {
        SCOPED_TRACE(name.toStdString());
        auto* button = qobject_cast<QQuickItem*>(findIn(page, name));
        ASSERT_TRUE(shown(button));
        // The colours are measured in a picture of the window, so this checks what is drawn and
        // not what the button's properties claim.
        const DrawnButton seen = drawnButton(grabWindow(), button, theme->onPrimary());
        EXPECT_LE(colourDistance(seen.fill, theme->primary().rgb()), 8)
            << std::hex << seen.fill << " for " << theme->primary().rgb();
        // With rounded corners, the outermost corner shows what lies behind the button, so its
        // colour has to differ clearly from the fill. In a square button the two would match.
        EXPECT_GT(colourDistance(seen.corner, seen.fill), 40) << "a square corner";
        EXPECT_LE(seen.labelDistance, 24) << "no label in the colour for text on the primary colour";
      }
      router->pop();
      settle();
    }
    // Takes the theme off the view before its owner goes out of scope; otherwise the view would
    // keep a pointer to a destroyed object into the next round.
    find(QStringLiteral("routerView"))->setProperty("theme", QVariant());
    settle();
  }
}

TEST_F(ProfileUiTest, APictureAndABannerAreUploadedStoredAndShownAndAFileThatIsNotAPictureIsRefused) {
  QTemporaryDir dir;
  const QString photo = dir.filePath(QStringLiteral("portrait.png"));
  ASSERT_TRUE(QImage(40, 90, QImage::Format_RGB32).save(photo));  // sent uncropped, whatever its shape
  const QString banner = dir.filePath(QStringLiteral("harbour.jpg"));
  ASSERT_TRUE(QImage(160, 90, QImage::Format_RGB32).save(banner, "JPG"));
  const QString notes = dir.filePath(QStringLiteral("notes.png"));
  {
    // The inner block closes the file, which writes its buffered text to disk before the page gets
    // to read it.
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Grocery list: bread, milk\n");
  }
  // Tab index 1 is the photos tab, the same one the camera buttons lead to.
  open(ProfileEditRoute({.profile = core::BoxedValue<ProfileModel>(ownProfile()), .tabIndex = 1}));
  ASSERT_TRUE(waitUntil([&] { return stateOf(QStringLiteral("page:ProfileEditPhotosRoute")) != nullptr; }));
  QObject* state = stateOf(QStringLiteral("page:ProfileEditPhotosRoute"));
  // The test plays the part of the file dialog: replacePicture() and replaceBanner() start a
  // choice, and chosen() or cancelled() on this shared picker answers it.
  std::shared_ptr<ImageFilePicker> picker = container->read(imageFilePickerProvider);
  const QString before = state->property("pictureId").toString();

  // The picture: covered while it goes, then shown, cached and logged.
  QMetaObject::invokeMethod(state, "replacePicture");
  // The page is busy from the moment the choice starts, before a file is known.
  EXPECT_TRUE(state->property("busy").toBool());
  picker->chosen(QUrl::fromLocalFile(photo));
  ASSERT_TRUE(waitUntil([&] { return !state->property("busy").toBool(); }));
  const auto sent = server.requestLog().matching("POST", QStringLiteral("/api/profile-pictures"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent.first().body.contains("filename=\"portrait.png\""));
  EXPECT_TRUE(sent.first().body.contains("image/png"));
  QFile original(photo);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  // The whole file is searched for in the multipart body, so scaling or encoding it again on the
  // way would be noticed.
  EXPECT_TRUE(sent.first().body.contains(original.readAll())) << "the file goes as it is";
  const QString pictureId = state->property("pictureId").toString();
  ASSERT_FALSE(pictureId.isEmpty());
  EXPECT_NE(pictureId, before);
  EXPECT_EQ(row()->profilePictureId, pictureId);
  // The picture has an entry of its own besides the id in the profile row, and that entry must
  // name its owner.
  const auto image = wait(container->read(userProfileDaoProvider)->findImage(pictureId));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->profileId, kOwnId);
  EXPECT_TRUE(waitForEvent(QStringLiteral("PROFILE_PHOTO_CHANGE")));

  // The banner, sent with its own picture type.
  QMetaObject::invokeMethod(state, "replaceBanner");
  picker->chosen(QUrl::fromLocalFile(banner));
  ASSERT_TRUE(waitUntil([&] { return !state->property("busy").toBool(); }));
  const auto banners = server.requestLog().matching("POST", QStringLiteral("/api/background-images"));
  ASSERT_EQ(banners.size(), 1);
  EXPECT_TRUE(banners.first().body.contains("image/jpeg"));
  EXPECT_EQ(row()->backgroundImageId, state->property("bannerId").toString());
  EXPECT_TRUE(waitForEvent(QStringLiteral("PROFILE_BANNER_CHANGE")));
  // Replacing the banner must leave the picture id alone.
  EXPECT_EQ(state->property("pictureId").toString(), pictureId);

  // A file that only looks like a picture by its name: refused with a
  // message before anything is sent; the shown and stored picture stay.
  auto* bars = state->property("snackBars").value<SnackBarController*>();
  ASSERT_NE(bars, nullptr);
  QMetaObject::invokeMethod(state, "replacePicture");
  picker->chosen(QUrl::fromLocalFile(notes));
  ASSERT_TRUE(waitUntil([&] { return !state->property("busy").toBool(); }));
  // Still the one upload from the beginning: the content was checked on this side, although the
  // name ends in .png.
  EXPECT_EQ(server.requestLog().matching("POST", QStringLiteral("/api/profile-pictures")).size(), 1);
  EXPECT_TRUE(waitUntil([&] { return bars->message() == QStringLiteral(
      "This file is not a picture. Choose a JPEG, PNG, WebP or GIF image."); }))
      << bars->message().toStdString();
  EXPECT_EQ(state->property("pictureId").toString(), pictureId);
  EXPECT_EQ(row()->profilePictureId, pictureId);
  // The page is usable again.
  QMetaObject::invokeMethod(state, "replacePicture");
  EXPECT_TRUE(state->property("busy").toBool());
  // Closing the dialog without a choice has to end the busy state too, or the page would stay
  // covered.
  picker->cancelled();
  EXPECT_TRUE(waitUntil([&] { return !state->property("busy").toBool(); }));
}

}  // namespace
}  // namespace quorvel::testing
