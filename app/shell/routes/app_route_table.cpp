/*
 * Builds the list of route definitions the application's router is constructed from, pairing each
 * route name with a page name. Most entries come straight from a builder in `core`; `with` then
 * adjusts those that need nesting, page properties or the initial flag. Three tabbed routes also
 * carry callbacks that turn the parent's arguments into concrete tab routes and a starting index.
 * The auth guard matches route names as text, so a name changed here must be changed in its lists
 * as well.
 */
#include "shell/routes/app_route_table.h"

#include "core/router/route_errors.h"
#include "data/models/channel_model.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

using namespace Qt::StringLiterals;

namespace {

// Given as `pageSize` to both ChannelsPage and ModerationReportsPage, so a change here reaches
// both.
constexpr int kPageSize = 15;
// Equals 50 * 1024 * 1024. PostStoryEditPage and PostCreateStep2Page both receive it as
// `maxFileSize`, which keeps the two on one value.
constexpr qint64 kMaxFileSize = 52'428'800;

// Takes the definition by value, lets the callback alter that copy and returns it, so a builder's
// result can be customised inside the braced list without a named variable. Calls can nest:
// HomeRoute is made by a `with` inside the callback of DashboardRoute's `with`. The callback runs
// at once and must not be empty, since calling an empty std::function throws.
core::RouteDefinition with(core::RouteDefinition definition,
                           const std::function<void(core::RouteDefinition&)>& change) {
  change(definition);
  return definition;
}

// Info, photos and location all get the profile the editor was opened with; the delete tab takes
// no arguments. The order is the same as that of the children in the table, and counted from 0 it
// puts location at 2. The arguments are used without a type check, so this belongs only on
// ProfileEditRoute.
QList<core::RouteValue> profileEditTabs(const core::RouteValue& parent) {
  const auto& profile = parent.args.as<ProfileEditRouteArgs>()->profile();
  return {ProfileEditInfoRoute({.profile = profile}), ProfileEditPhotosRoute({.profile = profile}),
          ProfileEditLocationRoute({.profile = profile}), ProfileEditDeleteRoute()};
}

// An editor opened without a tab index starts at 0, the info tab. A given index is returned as it
// is, so the caller has to keep it within 0 to 3.
int profileEditInitialTab(const core::RouteValue& parent) {
  return parent.args.as<ProfileEditRouteArgs>()->tabIndex().value_or(0);
}

// The tabs need the channel in two forms: info and settings get only its id, while photos and
// location get the whole channel value as the parent carried it. Keep the order in step with the
// children of ChannelEditRoute in the table.
QList<core::RouteValue> channelEditTabs(const core::RouteValue& parent) {
  const auto& channel = parent.args.as<ChannelEditRouteArgs>()->channel();
  // Reading the id needs a channel that is present, and two of the tabs are built from that id. A
  // route opened without one stops here with a RouteError, before a tab is created.
  if (!channel.hasValue()) throw core::RouteError(u"ChannelEditRoute: no channel"_s);
  const QString channelId = channel.get().id();
  return {ChannelEditInfoRoute({.channelId = channelId}), ChannelEditPhotosRoute({.channel = channel}),
          ChannelEditLocationRoute({.channel = channel}), ChannelSettingsRoute({.channelId = channelId})};
}

// Follows the profile editor's rule: no index gives 0, the info tab, and 3 stands for settings.
int channelEditInitialTab(const core::RouteValue& parent) {
  return parent.args.as<ChannelEditRouteArgs>()->tabIndex().value_or(0);
}

// The four tabs all work on the single post carried by the parent route. Counted from 0 the order
// is like, prayer, praise, view, the same as the children in the table.
QList<core::RouteValue> postReactionTabs(const core::RouteValue& parent) {
  const auto& post = parent.args.as<PostReactionRouteArgs>()->post();
  return {PostReactionLikeRoute({.post = post}), PostReactionPrayerRoute({.post = post}),
          PostReactionPraiseRoute({.post = post}), PostReactionViewRoute({.post = post})};
}

// Unlike the two editors there is no fallback here: the index comes straight from the arguments,
// so whoever opens the route chooses the first tab.
int postReactionInitialTab(const core::RouteValue& parent) {
  return parent.args.as<PostReactionRouteArgs>()->initialTab();
}

}  // namespace

// Makes a fresh list on each call; AppRouter passes one to its base class when it is constructed.
// Page names are plain text that AppRouter later resolves to QML files, so a misspelled one still
// compiles and shows the placeholder page. ReelsRoute is listed twice, as a dashboard tab and as a
// top-level route, with the same page and argument type, so a change to one entry usually belongs
// in the other too.
QList<core::RouteDefinition> appRouteTable() {
  return {
      with(core::pageRoute(u"LandingRoute"_s, u"LandingPage"_s), [](core::RouteDefinition& d) { d.initial = true; }),
      core::pageRoute(u"ScanQRRoute"_s, u"ScanQRPage"_s),
      core::pageRoute(u"SignIn1PhoneRoute"_s, u"SignIn1PhonePage"_s),
      core::argsRoute<SignIn2CodeRouteArgs>(u"SignIn2CodeRoute"_s, u"SignIn2CodePage"_s),
      with(core::pageRoute(u"RegisterRoute"_s, u"RegisterPage"_s),
           [](core::RouteDefinition& d) {
             // The registration steps form a stack of their own under RegisterRoute. Their names
             // are repeated in the guard's list of registration routes, which lets a signed-in
             // user without a first name move through them. A step added only here would send that
             // user back to Register4WelcomeRoute.
             d.kind = core::RouteKind::stack;
             d.children = {
                 core::pageRoute(u"Register1ChannelCodeRoute"_s, u"Register1ChannelCodePage"_s),
                 core::optionalArgsRoute<Register2PhoneRouteArgs>(u"Register2PhoneRoute"_s, u"Register2PhonePage"_s),
                 core::argsRoute<Register3CodeRouteArgs>(u"Register3CodeRoute"_s, u"Register3CodePage"_s),
                 core::pageRoute(u"Register4WelcomeRoute"_s, u"Register4WelcomePage"_s),
                 core::pageRoute(u"RegisterStep1Route"_s, u"RegisterStep1Page"_s),
                 core::pageRoute(u"RegisterStep2Route"_s, u"RegisterStep2Page"_s),
                 core::argsRoute<RegisterStep3RouteArgs>(u"RegisterStep3Route"_s, u"RegisterStep3Page"_s),
                 core::argsRoute<RegisterStep4RouteArgs>(u"RegisterStep4Route"_s, u"RegisterStep4Page"_s),
             };
           }),
      with(core::pageRoute(u"DashboardRoute"_s, u"DashboardPage"_s),
           [](core::RouteDefinition& d) {
             // These tabs are fixed, so the children are enough and no `tabs` or `initialTab`
             // callback is set. HomeRoute is a tab router itself, which puts the post feeds two
             // levels down: DashboardRoute, then HomeRoute, then AllRoute.
             d.kind = core::RouteKind::tabs;
             d.children = {
                 with(core::pageRoute(u"HomeRoute"_s, u"HomePage"_s),
                      [](core::RouteDefinition& d) {
                        // Six of the seven feeds share PostTypeFeedPage, and the table passes it
                        // nothing to tell them apart: only the route name differs. AllRoute is
                        // also where the guard sends signed-in users who open a sign-in page.
                        d.kind = core::RouteKind::tabs;
                        d.children = {
                            core::pageRoute(u"AllRoute"_s, u"AllPostsPage"_s),
                            core::pageRoute(u"PrayerRoute"_s, u"PostTypeFeedPage"_s),
                            core::pageRoute(u"PraiseRoute"_s, u"PostTypeFeedPage"_s),
                            core::pageRoute(u"BaptismRoute"_s, u"PostTypeFeedPage"_s),
                            core::pageRoute(u"SalvationRoute"_s, u"PostTypeFeedPage"_s),
                            core::pageRoute(u"ObedienceRoute"_s, u"PostTypeFeedPage"_s),
                            core::pageRoute(u"OtherRoute"_s, u"PostTypeFeedPage"_s),
                        };
                      }),
                 with(core::pageRoute(u"ChannelsRoute"_s, u"ChannelsPage"_s),
                      [](core::RouteDefinition& d) {
                        // Property names are plain strings, so the compiler does not notice when a
                        // key and the page disagree.
                        d.pageProperties = {{u"pageSize"_s, kPageSize}};
                      }),
                 core::optionalArgsRoute<ReelsRouteArgs>(u"ReelsRoute"_s, u"ReelsPage"_s),
                 core::pageRoute(u"GlobalRoute"_s, u"GlobalPage"_s),
             };
           }),
      core::optionalArgsRoute<InboxRouteArgs>(u"InboxRoute"_s, u"InboxPage"_s),
      core::argsRoute<StoryDetailRouteArgs>(u"StoryDetailRoute"_s, u"StoryDetailPage"_s),
      core::pageRoute(u"PrayersRoute"_s, u"PrayersPage"_s),
      core::argsRoute<VideoPostRouteArgs>(u"VideoPostRoute"_s, u"VideoPostsPage"_s),
      core::pageRoute(u"ProfileRoute"_s, u"ProfilePage"_s),
      core::pageRoute(u"NewMessageRoute"_s, u"NewMessagePage"_s),
      core::optionalArgsRoute<ReelsRouteArgs>(u"ReelsRoute"_s, u"ReelsPage"_s),
      core::argsRoute<PostDetailRouteArgs>(u"PostDetailRoute"_s, u"PostDetailPage"_s),
      core::argsRoute<PostDetailPlainRouteArgs>(u"PostDetailPlainRoute"_s, u"PostDetailPlainPage"_s),
      core::argsRoute<PostShareChannelRouteArgs>(u"PostShareChannelRoute"_s, u"PostShareChannelPage"_s),
      with(core::argsRoute<PostStoryEditRouteArgs>(u"PostStoryEditRoute"_s, u"PostStoryEditPage"_s),
           [](core::RouteDefinition& d) {
             // Set on the route and not in its arguments, so code that opens PostStoryEditRoute
             // does not have to supply the value.
             d.pageProperties = {{u"maxFileSize"_s, kMaxFileSize}};
           }),
      core::pageRoute(u"NoChannelRoute"_s, u"NoChannelPage"_s),
      with(core::pageRoute(u"PostCreateRoute"_s, u"PostCreatePage"_s),
           [](core::RouteDefinition& d) {
             // The three creation steps share this stack. PostCreateSuccessRoute is a separate
             // top-level entry and so lies outside it.
             d.kind = core::RouteKind::stack;
             d.children = {
                 core::pageRoute(u"PostCreateStep1Route"_s, u"PostCreateStep1Page"_s),
                 with(core::pageRoute(u"PostCreateStep2Route"_s, u"PostCreateStep2Page"_s),
                      [](core::RouteDefinition& d) {
                        // The second step alone gets this property; the first and third have no
                        // page properties.
                        d.pageProperties = {{u"maxFileSize"_s, kMaxFileSize}};
                      }),
                 core::pageRoute(u"PostCreateStep3Route"_s, u"PostCreateStep3Page"_s),
             };
           }),
      core::argsRoute<PostCreateSuccessRouteArgs>(u"PostCreateSuccessRoute"_s, u"PostCreateSuccessPage"_s),
      core::pageRoute(u"PostShareReviewRoute"_s, u"PostShareReviewPage"_s),
      with(core::argsRoute<ProfileEditRouteArgs>(u"ProfileEditRoute"_s, u"ProfileEditPage"_s),
           [](core::RouteDefinition& d) {
             // The children give names, pages and argument types, but three of the four need a
             // profile that is known only once the editor is opened. The two callbacks below fill
             // that gap from the parent's arguments, so a tab added or moved here needs the same
             // change in profileEditTabs.
             d.kind = core::RouteKind::tabs;
             d.children = {
                 core::argsRoute<ProfileEditInfoRouteArgs>(u"ProfileEditInfoRoute"_s, u"ProfileEditInfoPage"_s),
                 core::argsRoute<ProfileEditPhotosRouteArgs>(u"ProfileEditPhotosRoute"_s, u"ProfileEditPhotosPage"_s),
                 core::argsRoute<ProfileEditLocationRouteArgs>(u"ProfileEditLocationRoute"_s,
                                                               u"ProfileEditLocationPage"_s),
                 core::pageRoute(u"ProfileEditDeleteRoute"_s, u"ProfileEditDeletePage"_s),
             };
             d.tabs = profileEditTabs;
             d.initialTab = profileEditInitialTab;
           }),
      core::argsRoute<ProfileEditInfoDisplayNameRouteArgs>(u"ProfileEditInfoDisplayNameRoute"_s,
                                                           u"ProfileEditInfoDisplayNamePage"_s),
      core::argsRoute<ProfileEditInfoBioRouteArgs>(u"ProfileEditInfoBioRoute"_s, u"ProfileEditInfoBioPage"_s),
      core::argsRoute<ProfileEditLocationSelectRouteArgs>(u"ProfileEditLocationSelectRoute"_s,
                                                          u"ProfileEditLocationSelectPage"_s),
      core::argsRoute<ChannelEditLocationSelectRouteArgs>(u"ChannelEditLocationSelectRoute"_s,
                                                          u"ChannelEditLocationSelectPage"_s),
      core::pageRoute(u"ProfileEditDeleteInformRoute"_s, u"ProfileEditDeleteInformPage"_s),
      core::argsRoute<ProfileViewRouteArgs>(u"ProfileViewRoute"_s, u"ProfileViewPage"_s),
      core::pageRoute(u"ChannelCreateRoute"_s, u"ChannelCreatePage"_s),
      core::pageRoute(u"ChannelCodeJoinRoute"_s, u"ChannelCodeJoinPage"_s),
      core::argsRoute<ChannelDetailRouteArgs>(u"ChannelDetailRoute"_s, u"ChannelDetailPage"_s),
      with(core::argsRoute<ChannelEditRouteArgs>(u"ChannelEditRoute"_s, u"ChannelEditPage"_s),
           [](core::RouteDefinition& d) {
             // All four children take arguments here, each derived from the one channel in the
             // parent's arguments. A tab added to this list also needs an entry at the same
             // position in channelEditTabs.
             d.kind = core::RouteKind::tabs;
             d.children = {
                 core::argsRoute<ChannelEditInfoRouteArgs>(u"ChannelEditInfoRoute"_s, u"ChannelEditInfoPage"_s),
                 core::argsRoute<ChannelEditPhotosRouteArgs>(u"ChannelEditPhotosRoute"_s, u"ChannelEditPhotosPage"_s),
                 core::argsRoute<ChannelEditLocationRouteArgs>(u"ChannelEditLocationRoute"_s,
                                                               u"ChannelEditLocationPage"_s),
                 core::argsRoute<ChannelSettingsRouteArgs>(u"ChannelSettingsRoute"_s, u"ChannelSettingsPage"_s),
             };
             // Throws a RouteError when ChannelEditRoute carries no channel, so code that opens
             // the route must set one even though the argument type allows it to be absent.
             d.tabs = channelEditTabs;
             d.initialTab = channelEditInitialTab;
           }),
      core::argsRoute<ChannelEditInfoAboutRouteArgs>(u"ChannelEditInfoAboutRoute"_s, u"ChannelEditInfoAboutPage"_s),
      core::argsRoute<ChannelEditInfoNameRouteArgs>(u"ChannelEditInfoNameRoute"_s, u"ChannelEditInfoNamePage"_s),
      core::argsRoute<ChannelInviteRouteArgs>(u"ChannelInviteRoute"_s, u"ChannelInvitePage"_s),
      core::argsRoute<ChannelInviteCodeRouteArgs>(u"ChannelInviteCodeRoute"_s, u"ChannelInviteCodePage"_s),
      core::argsRoute<ChannelMembersRouteArgs>(u"ChannelMembersRoute"_s, u"ChannelMembersPage"_s),
      core::pageRoute(u"ChannelJoinRequestRoute"_s, u"ChannelJoinRequestPage"_s),
      core::pageRoute(u"ContactSupportRoute"_s, u"ContactSupportPage"_s),
      core::argsRoute<MessageSettingsRouteArgs>(u"MessageSettingsRoute"_s, u"MessageSettingsPage"_s),
      core::pageRoute(u"MaintenanceRoute"_s, u"MaintenancePage"_s),
      with(
          core::argsRoute<PostReactionRouteArgs>(u"PostReactionRoute"_s, u"PostReactionPage"_s),
          [](core::RouteDefinition& d) {
            // Same scheme as the two editors: the static children describe the tabs, and the
            // callbacks supply the post and the starting index when the route is opened.
            d.kind = core::RouteKind::tabs;
            d.children = {
                core::argsRoute<PostReactionLikeRouteArgs>(u"PostReactionLikeRoute"_s, u"PostReactionLikePage"_s),
                core::argsRoute<PostReactionPrayerRouteArgs>(u"PostReactionPrayerRoute"_s, u"PostReactionPrayerPage"_s),
                core::argsRoute<PostReactionPraiseRouteArgs>(u"PostReactionPraiseRoute"_s, u"PostReactionPraisePage"_s),
                core::argsRoute<PostReactionViewRouteArgs>(u"PostReactionViewRoute"_s, u"PostReactionViewPage"_s),
            };
            d.tabs = postReactionTabs;
            d.initialTab = postReactionInitialTab;
          }),
      core::pageRoute(u"UpdateRoute"_s, u"UpdatePage"_s),
      core::pageRoute(u"NotFoundRoute"_s, u"NotFoundPage"_s),
      core::pageRoute(u"AccountUnavailableRoute"_s, u"AccountUnavailablePage"_s),
      core::pageRoute(u"NotificationsRoute"_s, u"NotificationsPage"_s),
      core::argsRoute<CommentEditRouteArgs>(u"CommentEditRoute"_s, u"CommentEditPage"_s),
      core::argsRoute<ThreadRouteArgs>(u"ThreadRoute"_s, u"ThreadPage"_s),
      core::argsRoute<MessageInfoRouteArgs>(u"MessageInfoRoute"_s, u"MessageInfoPage"_s),
      core::argsRoute<MessageGalleryRouteArgs>(u"MessageGalleryRoute"_s, u"MessageGalleryPage"_s),
      core::pageRoute(u"MessagingInboxRoute"_s, u"MessagingInboxPage"_s),
      core::argsRoute<MessagingThreadRouteArgs>(u"MessagingThreadRoute"_s, u"MessagingThreadPage"_s),
      core::optionalArgsRoute<MessagingNewConversationRouteArgs>(u"MessagingNewConversationRoute"_s,
                                                                 u"MessagingNewConversationPage"_s),
      core::argsRoute<MessagingThreadSettingsRouteArgs>(u"MessagingThreadSettingsRoute"_s,
                                                        u"MessagingThreadSettingsPage"_s),
      core::argsRoute<MessagingGalleryRouteArgs>(u"MessagingGalleryRoute"_s, u"MessagingGalleryPage"_s),
      with(core::pageRoute(u"ModerationReportsRoute"_s, u"ModerationReportsPage"_s),
           [](core::RouteDefinition& d) {
             // The same page size as ChannelsRoute. This route also requires the
             // view_moderation_reports permission, which is not recorded in this table but looked
             // up by route name in the guard.
             d.pageProperties = {{u"pageSize"_s, kPageSize}};
           }),
      core::argsRoute<ModerationReportDetailRouteArgs>(u"ModerationReportDetailRoute"_s,
                                                       u"ModerationReportDetailPage"_s),
      core::pageRoute(u"InviteOthersRoute"_s, u"InviteOthersPage"_s),
      core::pageRoute(u"InvitesListingRoute"_s, u"InvitesListingPage"_s),
      core::argsRoute<InviteDiscipleMakerRouteArgs>(u"InviteDiscipleMakerRoute"_s, u"InviteDiscipleMakerPage"_s),
      core::pageRoute(u"InviteWhichChannelsRoute"_s, u"InviteWhichChannelsPage"_s),
      core::argsRoute<UserInfoRouteArgs>(u"UserInfoRoute"_s, u"UserInfoPage"_s),
      core::argsRoute<UserInfoRecoveryCodeRouteArgs>(u"UserInfoRecoveryCodeRoute"_s, u"UserInfoRecoveryCodePage"_s),
      core::argsRoute<UserInfoInvitesRouteArgs>(u"UserInfoInvitesRoute"_s, u"UserInfoInvitesPage"_s),
      core::argsRoute<UserInfoActivityHistoryRouteArgs>(u"UserInfoActivityHistoryRoute"_s,
                                                        u"UserInfoActivityHistoryPage"_s),
      core::argsRoute<SeeInvitesRouteArgs>(u"SeeInvitesRoute"_s, u"SeeInvitesPage"_s),
      core::argsRoute<ReportRouteArgs>(u"ReportRoute"_s, u"ReportPage"_s),
      core::argsRoute<ReportStep2RouteArgs>(u"ReportStep2Route"_s, u"ReportStep2Page"_s),
      core::pageRoute(u"ReportStep3Route"_s, u"ReportStep3Page"_s),
  };
}

}  // namespace quorvel
