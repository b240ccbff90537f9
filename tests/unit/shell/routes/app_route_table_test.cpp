/*
 * Compares the application's route table with a hand-written copy and then drives a router built
 * from it. The first tests flatten the nested definitions and check them row by row, along with
 * counts, unique names and fixed page values. The later ones push routes and look at what the
 * router shows: the chain of parents around a nested route, the tabs built beside it, the joined
 * path and the arguments. The router tests call start first, and runRouteTask turns each
 * asynchronous push into a plain result.
 */
#include "core/router/route_collection.h"
#include "core/router/route_errors.h"
#include "core/router/stack_router.h"
#include "shell/routes/app_route_table.h"
#include "env/navigation/app_routes.h"
#include "support/task_result.h"

#include <QCoroTask>
#include <QSet>
#include <gtest/gtest.h>

using namespace quorvel;
using Need = core::RouteArgsNeed;
using Kind = core::RouteKind;

namespace {

// One expected definition. Rows are matched with the real table by position and not by name, so a
// route that is added, removed or moved needs the same change at the same place in kRows;
// otherwise every row after it is compared with the wrong route.
struct Row {
  // Serves as the label of a failure and is not compared with anything. It mirrors the nesting:
  // 6.1.2 is the second child of the first child of row 6.
  const char* number;
  const char* name;
  // Cannot be derived from the route name. AllRoute shows AllPostsPage, VideoPostRoute shows
  // VideoPostsPage, and the six routes from PrayerRoute to OtherRoute share PostTypeFeedPage.
  const char* page;
  // Name of the nearest enclosing route, empty at the top level. For AllRoute it is HomeRoute, not
  // DashboardRoute.
  const char* parent;
  // A top-level path starts with a slash, while a nested one is relative and gets its place from
  // the parents. Apart from the landing page's "/", it is the route name in lower case with
  // hyphens, where a digit stays with the word before it: SignIn2CodeRoute becomes
  // "sign-in2-code-route".
  const char* path;
  // Empty exactly when `need` is none; otherwise the route name followed by "Args".
  const char* args;
  // Optional means the router can build the arguments from defaults when a push brings none.
  // Required means such a push must fail, which the last test checks.
  Need need;
  // Rows of kind stack or tabs are the ones that have children. In a tabs route the children exist
  // side by side, as the dashboard check below shows.
  Kind kind;
};

// The route table as the product defines it, row by row, in table order.
const Row kRows[] = {
    {"1", "LandingRoute", "LandingPage", "", "/", "", Need::none, Kind::page},
    {"2", "ScanQRRoute", "ScanQRPage", "", "/scan-qr-route", "", Need::none, Kind::page},
    {"3", "SignIn1PhoneRoute", "SignIn1PhonePage", "", "/sign-in1-phone-route", "", Need::none, Kind::page},
    {"4", "SignIn2CodeRoute", "SignIn2CodePage", "", "/sign-in2-code-route", "SignIn2CodeRouteArgs", Need::required, Kind::page},
    {"5", "RegisterRoute", "RegisterPage", "", "/register-route", "", Need::none, Kind::stack},
    {"5.1", "Register1ChannelCodeRoute", "Register1ChannelCodePage", "RegisterRoute", "register1-channel-code-route", "", Need::none, Kind::page},
    {"5.2", "Register2PhoneRoute", "Register2PhonePage", "RegisterRoute", "register2-phone-route", "Register2PhoneRouteArgs", Need::optional, Kind::page},
    {"5.3", "Register3CodeRoute", "Register3CodePage", "RegisterRoute", "register3-code-route", "Register3CodeRouteArgs", Need::required, Kind::page},
    {"5.4", "Register4WelcomeRoute", "Register4WelcomePage", "RegisterRoute", "register4-welcome-route", "", Need::none, Kind::page},
    {"5.5", "RegisterStep1Route", "RegisterStep1Page", "RegisterRoute", "register-step1-route", "", Need::none, Kind::page},
    {"5.6", "RegisterStep2Route", "RegisterStep2Page", "RegisterRoute", "register-step2-route", "", Need::none, Kind::page},
    {"5.7", "RegisterStep3Route", "RegisterStep3Page", "RegisterRoute", "register-step3-route", "RegisterStep3RouteArgs", Need::required, Kind::page},
    {"5.8", "RegisterStep4Route", "RegisterStep4Page", "RegisterRoute", "register-step4-route", "RegisterStep4RouteArgs", Need::required, Kind::page},
    {"6", "DashboardRoute", "DashboardPage", "", "/dashboard-route", "", Need::none, Kind::tabs},
    {"6.1", "HomeRoute", "HomePage", "DashboardRoute", "home-route", "", Need::none, Kind::tabs},
    {"6.1.1", "AllRoute", "AllPostsPage", "HomeRoute", "all-route", "", Need::none, Kind::page},
    {"6.1.2", "PrayerRoute", "PostTypeFeedPage", "HomeRoute", "prayer-route", "", Need::none, Kind::page},
    {"6.1.3", "PraiseRoute", "PostTypeFeedPage", "HomeRoute", "praise-route", "", Need::none, Kind::page},
    {"6.1.4", "BaptismRoute", "PostTypeFeedPage", "HomeRoute", "baptism-route", "", Need::none, Kind::page},
    {"6.1.5", "SalvationRoute", "PostTypeFeedPage", "HomeRoute", "salvation-route", "", Need::none, Kind::page},
    {"6.1.6", "ObedienceRoute", "PostTypeFeedPage", "HomeRoute", "obedience-route", "", Need::none, Kind::page},
    {"6.1.7", "OtherRoute", "PostTypeFeedPage", "HomeRoute", "other-route", "", Need::none, Kind::page},
    {"6.2", "ChannelsRoute", "ChannelsPage", "DashboardRoute", "channels-route", "", Need::none, Kind::page},
    {"6.3", "ReelsRoute", "ReelsPage", "DashboardRoute", "reels-route", "ReelsRouteArgs", Need::optional, Kind::page},
    {"6.4", "GlobalRoute", "GlobalPage", "DashboardRoute", "global-route", "", Need::none, Kind::page},
    {"7", "InboxRoute", "InboxPage", "", "/inbox-route", "InboxRouteArgs", Need::optional, Kind::page},
    {"8", "StoryDetailRoute", "StoryDetailPage", "", "/story-detail-route", "StoryDetailRouteArgs", Need::required, Kind::page},
    {"9", "PrayersRoute", "PrayersPage", "", "/prayers-route", "", Need::none, Kind::page},
    {"10", "VideoPostRoute", "VideoPostsPage", "", "/video-post-route", "VideoPostRouteArgs", Need::required, Kind::page},
    {"11", "ProfileRoute", "ProfilePage", "", "/profile-route", "", Need::none, Kind::page},
    {"12", "NewMessageRoute", "NewMessagePage", "", "/new-message-route", "", Need::none, Kind::page},
    {"13", "ReelsRoute", "ReelsPage", "", "/reels-route", "ReelsRouteArgs", Need::optional, Kind::page},
    {"14", "PostDetailRoute", "PostDetailPage", "", "/post-detail-route", "PostDetailRouteArgs", Need::required, Kind::page},
    {"15", "PostDetailPlainRoute", "PostDetailPlainPage", "", "/post-detail-plain-route", "PostDetailPlainRouteArgs", Need::required, Kind::page},
    {"16", "PostShareChannelRoute", "PostShareChannelPage", "", "/post-share-channel-route", "PostShareChannelRouteArgs", Need::required, Kind::page},
    {"17", "PostStoryEditRoute", "PostStoryEditPage", "", "/post-story-edit-route", "PostStoryEditRouteArgs", Need::required, Kind::page},
    {"18", "NoChannelRoute", "NoChannelPage", "", "/no-channel-route", "", Need::none, Kind::page},
    {"19", "PostCreateRoute", "PostCreatePage", "", "/post-create-route", "", Need::none, Kind::stack},
    {"19.1", "PostCreateStep1Route", "PostCreateStep1Page", "PostCreateRoute", "post-create-step1-route", "", Need::none, Kind::page},
    {"19.2", "PostCreateStep2Route", "PostCreateStep2Page", "PostCreateRoute", "post-create-step2-route", "", Need::none, Kind::page},
    {"19.3", "PostCreateStep3Route", "PostCreateStep3Page", "PostCreateRoute", "post-create-step3-route", "", Need::none, Kind::page},
    {"20", "PostCreateSuccessRoute", "PostCreateSuccessPage", "", "/post-create-success-route", "PostCreateSuccessRouteArgs", Need::required, Kind::page},
    {"21", "PostShareReviewRoute", "PostShareReviewPage", "", "/post-share-review-route", "", Need::none, Kind::page},
    {"22", "ProfileEditRoute", "ProfileEditPage", "", "/profile-edit-route", "ProfileEditRouteArgs", Need::required, Kind::tabs},
    {"22.1", "ProfileEditInfoRoute", "ProfileEditInfoPage", "ProfileEditRoute", "profile-edit-info-route", "ProfileEditInfoRouteArgs", Need::required, Kind::page},
    {"22.2", "ProfileEditPhotosRoute", "ProfileEditPhotosPage", "ProfileEditRoute", "profile-edit-photos-route", "ProfileEditPhotosRouteArgs", Need::required, Kind::page},
    {"22.3", "ProfileEditLocationRoute", "ProfileEditLocationPage", "ProfileEditRoute", "profile-edit-location-route", "ProfileEditLocationRouteArgs", Need::required, Kind::page},
    {"22.4", "ProfileEditDeleteRoute", "ProfileEditDeletePage", "ProfileEditRoute", "profile-edit-delete-route", "", Need::none, Kind::page},
    {"23", "ProfileEditInfoDisplayNameRoute", "ProfileEditInfoDisplayNamePage", "", "/profile-edit-info-display-name-route", "ProfileEditInfoDisplayNameRouteArgs", Need::required, Kind::page},
    {"24", "ProfileEditInfoBioRoute", "ProfileEditInfoBioPage", "", "/profile-edit-info-bio-route", "ProfileEditInfoBioRouteArgs", Need::required, Kind::page},
    {"25", "ProfileEditLocationSelectRoute", "ProfileEditLocationSelectPage", "", "/profile-edit-location-select-route", "ProfileEditLocationSelectRouteArgs", Need::required, Kind::page},
    {"26", "ChannelEditLocationSelectRoute", "ChannelEditLocationSelectPage", "", "/channel-edit-location-select-route", "ChannelEditLocationSelectRouteArgs", Need::required, Kind::page},
    {"27", "ProfileEditDeleteInformRoute", "ProfileEditDeleteInformPage", "", "/profile-edit-delete-inform-route", "", Need::none, Kind::page},
    {"28", "ProfileViewRoute", "ProfileViewPage", "", "/profile-view-route", "ProfileViewRouteArgs", Need::required, Kind::page},
    {"29", "ChannelCreateRoute", "ChannelCreatePage", "", "/channel-create-route", "", Need::none, Kind::page},
    {"30", "ChannelCodeJoinRoute", "ChannelCodeJoinPage", "", "/channel-code-join-route", "", Need::none, Kind::page},
    {"31", "ChannelDetailRoute", "ChannelDetailPage", "", "/channel-detail-route", "ChannelDetailRouteArgs", Need::required, Kind::page},
    {"32", "ChannelEditRoute", "ChannelEditPage", "", "/channel-edit-route", "ChannelEditRouteArgs", Need::required, Kind::tabs},
    {"32.1", "ChannelEditInfoRoute", "ChannelEditInfoPage", "ChannelEditRoute", "channel-edit-info-route", "ChannelEditInfoRouteArgs", Need::required, Kind::page},
    {"32.2", "ChannelEditPhotosRoute", "ChannelEditPhotosPage", "ChannelEditRoute", "channel-edit-photos-route", "ChannelEditPhotosRouteArgs", Need::required, Kind::page},
    {"32.3", "ChannelEditLocationRoute", "ChannelEditLocationPage", "ChannelEditRoute", "channel-edit-location-route", "ChannelEditLocationRouteArgs", Need::required, Kind::page},
    {"32.4", "ChannelSettingsRoute", "ChannelSettingsPage", "ChannelEditRoute", "channel-settings-route", "ChannelSettingsRouteArgs", Need::required, Kind::page},
    {"33", "ChannelEditInfoAboutRoute", "ChannelEditInfoAboutPage", "", "/channel-edit-info-about-route", "ChannelEditInfoAboutRouteArgs", Need::required, Kind::page},
    {"34", "ChannelEditInfoNameRoute", "ChannelEditInfoNamePage", "", "/channel-edit-info-name-route", "ChannelEditInfoNameRouteArgs", Need::required, Kind::page},
    {"35", "ChannelInviteRoute", "ChannelInvitePage", "", "/channel-invite-route", "ChannelInviteRouteArgs", Need::required, Kind::page},
    {"36", "ChannelInviteCodeRoute", "ChannelInviteCodePage", "", "/channel-invite-code-route", "ChannelInviteCodeRouteArgs", Need::required, Kind::page},
    {"37", "ChannelMembersRoute", "ChannelMembersPage", "", "/channel-members-route", "ChannelMembersRouteArgs", Need::required, Kind::page},
    {"38", "ChannelJoinRequestRoute", "ChannelJoinRequestPage", "", "/channel-join-request-route", "", Need::none, Kind::page},
    {"39", "ContactSupportRoute", "ContactSupportPage", "", "/contact-support-route", "", Need::none, Kind::page},
    {"40", "MessageSettingsRoute", "MessageSettingsPage", "", "/message-settings-route", "MessageSettingsRouteArgs", Need::required, Kind::page},
    {"41", "MaintenanceRoute", "MaintenancePage", "", "/maintenance-route", "", Need::none, Kind::page},
    {"42", "PostReactionRoute", "PostReactionPage", "", "/post-reaction-route", "PostReactionRouteArgs", Need::required, Kind::tabs},
    {"42.1", "PostReactionLikeRoute", "PostReactionLikePage", "PostReactionRoute", "post-reaction-like-route", "PostReactionLikeRouteArgs", Need::required, Kind::page},
    {"42.2", "PostReactionPrayerRoute", "PostReactionPrayerPage", "PostReactionRoute", "post-reaction-prayer-route", "PostReactionPrayerRouteArgs", Need::required, Kind::page},
    {"42.3", "PostReactionPraiseRoute", "PostReactionPraisePage", "PostReactionRoute", "post-reaction-praise-route", "PostReactionPraiseRouteArgs", Need::required, Kind::page},
    {"42.4", "PostReactionViewRoute", "PostReactionViewPage", "PostReactionRoute", "post-reaction-view-route", "PostReactionViewRouteArgs", Need::required, Kind::page},
    {"43", "UpdateRoute", "UpdatePage", "", "/update-route", "", Need::none, Kind::page},
    {"44", "NotFoundRoute", "NotFoundPage", "", "/not-found-route", "", Need::none, Kind::page},
    {"45", "AccountUnavailableRoute", "AccountUnavailablePage", "", "/account-unavailable-route", "", Need::none, Kind::page},
    {"46", "NotificationsRoute", "NotificationsPage", "", "/notifications-route", "", Need::none, Kind::page},
    {"47", "CommentEditRoute", "CommentEditPage", "", "/comment-edit-route", "CommentEditRouteArgs", Need::required, Kind::page},
    {"48", "ThreadRoute", "ThreadPage", "", "/thread-route", "ThreadRouteArgs", Need::required, Kind::page},
    {"49", "MessageInfoRoute", "MessageInfoPage", "", "/message-info-route", "MessageInfoRouteArgs", Need::required, Kind::page},
    {"50", "MessageGalleryRoute", "MessageGalleryPage", "", "/message-gallery-route", "MessageGalleryRouteArgs", Need::required, Kind::page},
    {"51", "MessagingInboxRoute", "MessagingInboxPage", "", "/messaging-inbox-route", "", Need::none, Kind::page},
    {"52", "MessagingThreadRoute", "MessagingThreadPage", "", "/messaging-thread-route", "MessagingThreadRouteArgs", Need::required, Kind::page},
    {"53", "MessagingNewConversationRoute", "MessagingNewConversationPage", "", "/messaging-new-conversation-route", "MessagingNewConversationRouteArgs", Need::optional, Kind::page},
    {"54", "MessagingThreadSettingsRoute", "MessagingThreadSettingsPage", "", "/messaging-thread-settings-route", "MessagingThreadSettingsRouteArgs", Need::required, Kind::page},
    {"55", "MessagingGalleryRoute", "MessagingGalleryPage", "", "/messaging-gallery-route", "MessagingGalleryRouteArgs", Need::required, Kind::page},
    {"56", "ModerationReportsRoute", "ModerationReportsPage", "", "/moderation-reports-route", "", Need::none, Kind::page},
    {"57", "ModerationReportDetailRoute", "ModerationReportDetailPage", "", "/moderation-report-detail-route", "ModerationReportDetailRouteArgs", Need::required, Kind::page},
    {"58", "InviteOthersRoute", "InviteOthersPage", "", "/invite-others-route", "", Need::none, Kind::page},
    {"59", "InvitesListingRoute", "InvitesListingPage", "", "/invites-listing-route", "", Need::none, Kind::page},
    {"60", "InviteDiscipleMakerRoute", "InviteDiscipleMakerPage", "", "/invite-disciple-maker-route", "InviteDiscipleMakerRouteArgs", Need::required, Kind::page},
    {"61", "InviteWhichChannelsRoute", "InviteWhichChannelsPage", "", "/invite-which-channels-route", "", Need::none, Kind::page},
    {"62", "UserInfoRoute", "UserInfoPage", "", "/user-info-route", "UserInfoRouteArgs", Need::required, Kind::page},
    {"63", "UserInfoRecoveryCodeRoute", "UserInfoRecoveryCodePage", "", "/user-info-recovery-code-route", "UserInfoRecoveryCodeRouteArgs", Need::required, Kind::page},
    {"64", "UserInfoInvitesRoute", "UserInfoInvitesPage", "", "/user-info-invites-route", "UserInfoInvitesRouteArgs", Need::required, Kind::page},
    {"65", "UserInfoActivityHistoryRoute", "UserInfoActivityHistoryPage", "", "/user-info-activity-history-route", "UserInfoActivityHistoryRouteArgs", Need::required, Kind::page},
    {"66", "SeeInvitesRoute", "SeeInvitesPage", "", "/see-invites-route", "SeeInvitesRouteArgs", Need::required, Kind::page},
    {"67", "ReportRoute", "ReportPage", "", "/report-route", "ReportRouteArgs", Need::required, Kind::page},
    {"68", "ReportStep2Route", "ReportStep2Page", "", "/report-step2-route", "ReportStep2RouteArgs", Need::required, Kind::page},
    {"69", "ReportStep3Route", "ReportStep3Page", "", "/report-step3-route", "", Need::none, Kind::page},};

// Every definition, depth first, with its parent's name.
void flatten(const QList<core::RouteDefinition>& routes, const QString& parent,
             QList<std::pair<const core::RouteDefinition*, QString>>& out) {
  // Appends a route before its children and finishes them before the next sibling. This gives the
  // order of kRows: 6, 6.1, 6.1.1 and so on to 6.1.7, and only then 6.2.
  for (const auto& route : routes) {
    // Stores the address of the list's own element, not a copy. The definitions must therefore
    // stay alive and unchanged for as long as `out` is used; the test keeps its RouteCollection in
    // a local for this.
    out.append({&route, parent});
    flatten(route.children, route.name, out);
  }
}

// Gives the tests a plain bool from a push or a start. The task is moved because a QCoro task
// cannot be copied. An exception from the task has to come through this call as well, since the
// EXPECT_THROW checks below depend on it.
bool runRouteTask(QCoro::Task<bool> task) { return quorvel::testing::resultOf(std::move(task)); }

}  // namespace

TEST(AppRouteTable, HoldsEveryRouteWithItsPageParentPathArgumentsAndKind) {
  const core::RouteCollection routes(appRouteTable());
  QList<std::pair<const core::RouteDefinition*, QString>> all;
  flatten(routes.routes(), QString(), all);
  // Must be an ASSERT: the loop uses the same index for both lists, and a longer route table would
  // read past the end of kRows. The expected size is 103, made up of 69 top-level rows and 34
  // nested ones.
  ASSERT_EQ(all.size(), std::size(kRows));
  for (qsizetype i = 0; i < all.size(); ++i) {
    const Row& row = kRows[i];
    const core::RouteDefinition& route = *all.at(i).first;
    // Adds the row number to any failure in this pass of the loop, as the single comparisons do
    // not say which route they belong to.
    SCOPED_TRACE(row.number);
    EXPECT_EQ(route.name, row.name);
    EXPECT_EQ(route.page, row.page);
    EXPECT_EQ(all.at(i).second, row.parent);
    EXPECT_EQ(route.path, row.path);
    EXPECT_EQ(route.argsTypeName, row.args);
    EXPECT_EQ(route.argsNeed, row.need);
    EXPECT_EQ(route.kind, row.kind);
    EXPECT_TRUE(route.name.endsWith("Route"));
    // The right side is true for LandingRoute alone, so this also proves that none of the other
    // 102 definitions is marked as the initial one.
    EXPECT_EQ(route.initial, route.name == "LandingRoute");
  }
}

TEST(AppRouteTable, Has69TopLevelRoutesAnd102NamesUniqueAmongSiblings) {
  const core::RouteCollection routes(appRouteTable());
  EXPECT_EQ(routes.routes().size(), 69);
  QSet<QString> names;
  // The list from all() has to include nested definitions, as the top level alone could give no
  // more than 69 names. The set merges the two ReelsRoute entries, which turns 103 definitions
  // into 102 names.
  for (const auto* route : routes.all()) names.insert(route->name);
  EXPECT_EQ(names.size(), 102);
  // Held in a std::function because the lambda calls itself: it needs a variable of known type
  // that it can capture by reference.
  std::function<void(const QList<core::RouteDefinition>&)> checkSiblings = [&](const auto& siblings) {
    // A new set for each list of siblings. The ReelsRoute tab and the top-level ReelsRoute are on
    // different levels and so do not clash, while two equal names under one parent would.
    QSet<QString> seen;
    for (const auto& route : siblings) {
      EXPECT_FALSE(seen.contains(route.name)) << route.name.toStdString();
      seen.insert(route.name);
      checkSiblings(route.children);
    }
  };
  checkSiblings(routes.routes());
  // ReelsRoute stands as a dashboard tab and at the top level; pushing it by name reaches the top level.
  EXPECT_EQ(routes.chainTo("ReelsRoute").size(), 1);
}

TEST(AppRouteTable, FixedPageValues) {
  const core::RouteCollection routes(appRouteTable());
  // ChannelsRoute exists only below DashboardRoute, so find has to search nested definitions too.
  // Values like this one belong to the table itself and do not come from the arguments of a push.
  EXPECT_EQ(routes.find("ChannelsRoute")->pageProperties.value("pageSize"), 15);
  EXPECT_EQ(routes.find("ModerationReportsRoute")->pageProperties.value("pageSize"), 15);
  // Both routes must carry the same limit, 52428800, which is 50 times 1024 times 1024. Reading it
  // as a 64-bit integer keeps the comparison independent of the integer type it was stored with.
  EXPECT_EQ(routes.find("PostCreateStep2Route")->pageProperties.value("maxFileSize").toLongLong(), 52428800);
  EXPECT_EQ(routes.find("PostStoryEditRoute")->pageProperties.value("maxFileSize").toLongLong(), 52428800);
}

TEST(AppRouteTable, NestedChildrenShowInsideTheirParents) {
  core::StackRouter router(appRouteTable());
  ASSERT_TRUE(runRouteTask(router.start()));
  EXPECT_EQ(router.describe(), QStringList{"LandingRoute"});

  // The push names just the inner route. The router looks up its parent in the table and puts
  // RegisterRoute around it, so callers do not need to know the nesting.
  ASSERT_TRUE(runRouteTask(router.push(Register1ChannelCodeRoute())));
  EXPECT_EQ(router.currentRouteNames(), (QStringList{"RegisterRoute", "Register1ChannelCodeRoute"}));
  EXPECT_EQ(router.top()->page().isEmpty(), true);  // no page resolver in this router

  ASSERT_TRUE(runRouteTask(router.push(PostCreateStep1Route())));
  // The names describe the top entry alone, from the outermost route to the innermost. The
  // registration pushed before is therefore not among them.
  EXPECT_EQ(router.currentRouteNames(), (QStringList{"PostCreateRoute", "PostCreateStep1Route"}));

  // Two levels of parents are added this time, both of kind tabs.
  ASSERT_TRUE(runRouteTask(router.push(AllRoute())));
  EXPECT_EQ(router.currentRouteNames(), (QStringList{"DashboardRoute", "HomeRoute", "AllRoute"}));
  // The path joins the parts of the chain with slashes: "/dashboard-route" from the top level,
  // then the relative "home-route" and "all-route".
  EXPECT_EQ(router.currentPath(), "/dashboard-route/home-route/all-route");
  // The dashboard's tabs in order; the reels tab is built with its defaults.
  const core::RouteNode* dashboard = router.top();
  // Pushing AllRoute also creates the tabs next to its parents. They must follow the order of the
  // table, because code such as the next check reaches them by index.
  QStringList tabs;
  for (const auto* tab : dashboard->children()) tabs << tab->name();
  EXPECT_EQ(tabs, (QStringList{"HomeRoute", "ChannelsRoute", "ReelsRoute", "GlobalRoute"}));
  // Index 2 is the reels tab. It was not pushed and nobody gave it arguments, so the values shown
  // are the defaults of its optional arguments.
  EXPECT_EQ(dashboard->children().at(2)->argsText(), "ReelsRouteArgs{key: null, initialIndex: 0, heroTag: null}");
  // Index 0 is HomeRoute, itself a tabs route, so its feeds are all present although only AllRoute
  // was asked for.
  QStringList feeds;
  for (const auto* tab : dashboard->children().at(0)->children()) feeds << tab->name();
  EXPECT_EQ(feeds, (QStringList{"AllRoute", "PrayerRoute", "PraiseRoute", "BaptismRoute", "SalvationRoute",
                                "ObedienceRoute", "OtherRoute"}));
}

TEST(AppRouteTable, OptionalArgumentsDefaultAndRequiredOnesAreChecked) {
  core::StackRouter router(appRouteTable());
  runRouteTask(router.start());
  // The route is made without arguments, yet the text below shows a full InboxRouteArgs: the
  // defaults are filled in and the arguments are not left empty.
  ASSERT_TRUE(runRouteTask(router.push(InboxRoute())));
  EXPECT_EQ(router.top()->argsText(), "InboxRouteArgs{key: null, isFromNotification: false}");
  // Naming two fields leaves `key` at its default, which is printed as null. This shows that given
  // values and defaults can be mixed in one set of arguments.
  ASSERT_TRUE(runRouteTask(router.push(ReelsRoute(ReelsRouteArgs{.initialIndex = 3, .heroTag = "h"}))));
  EXPECT_EQ(router.top()->argsText(), "ReelsRouteArgs{key: null, initialIndex: 3, heroTag: h}");
  ASSERT_TRUE(runRouteTask(router.push(MessagingNewConversationRoute())));
  EXPECT_EQ(router.top()->argsText(), "MessagingNewConversationRouteArgs{key: null, addToThreadId: null}");

  // A route with required arguments reached without them (by name, or as
  // the ancestor of a tab) fails and shows nothing.
  const QStringList before = router.describe();
  // Uses a bare name in place of the typed route, as this is the way to reach a route with
  // required arguments and bring none.
  EXPECT_THROW(runRouteTask(router.push({.name = "ProfileViewRoute"})), core::MissingRouteArgsError);
  // ProfileEditInfoRoute and its parent ProfileEditRoute both require arguments, so the push has
  // nothing to build either of them from.
  EXPECT_THROW(runRouteTask(router.push({.name = "ProfileEditInfoRoute"})), core::MissingRouteArgsError);
  // Arguments are present but belong to another route. This is a different error type from missing
  // ones, so a caller can tell the two mistakes apart.
  EXPECT_THROW(runRouteTask(router.push({.name = "ProfileViewRoute", .args = InboxRouteArgs{}})), core::RouteArgsTypeError);
  // Compares the whole stack with its state before the three failed pushes. The check of the
  // arguments must come before the router changes anything, parents included; otherwise a
  // half-built entry would be left on top.
  EXPECT_EQ(router.describe(), before);

  // With its arguments given, the route refused above is accepted, which also shows that the
  // failures left the router in working order.
  ASSERT_TRUE(runRouteTask(router.push(ProfileViewRoute({.userId = "u1"}))));
  EXPECT_EQ(router.currentPath(), "/profile-view-route");
}
