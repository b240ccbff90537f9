/*
 * Builds the RouteValue objects that are handed to the router, so a destination is chosen by
 * calling a function instead of spelling out its name. Each function writes its own name, as a
 * string, into `name`; those that receive an argument struct also move it into `args`. The
 * functions keep no state and do not navigate: nothing happens until the caller gives the value to
 * a router. Function name and string belong together, so a rename has to change both.
 */
#pragma once

#include <optional>

#include "core/router/route_value.h"
#include "env/navigation/route_args.h"

// The route values of the application's route table, one per route name.
// Routes without arguments take none; routes whose argument fields are all
// optional may be built without an argument object and then use the defaults.
//
//   router.push(ProfileViewRoute({.userId = id}));
//   router.replaceAll({LandingRoute()});
namespace quorvel {

// `args` is left out of the initialiser and keeps the default that RouteValue gives it, so whoever
// handles such a route must not expect an argument object.
inline core::RouteValue LandingRoute() { return {.name = QStringLiteral("LandingRoute")}; }
inline core::RouteValue ScanQRRoute() { return {.name = QStringLiteral("ScanQRRoute")}; }
inline core::RouteValue SignIn1PhoneRoute() { return {.name = QStringLiteral("SignIn1PhoneRoute")}; }
// The struct is a required parameter, so the route cannot be built without it. It is taken by
// value and then moved: a temporary is passed along without a copy, and a named struct given by
// the caller stays usable.
inline core::RouteValue SignIn2CodeRoute(SignIn2CodeRouteArgs args) {
  return {.name = QStringLiteral("SignIn2CodeRoute"), .args = std::move(args)};
}
inline core::RouteValue RegisterRoute() { return {.name = QStringLiteral("RegisterRoute")}; }
// Takes nothing itself; a channel code can first be attached to a route value in
// Register2PhoneRoute, through its optional channelCode.
inline core::RouteValue Register1ChannelCodeRoute() { return {.name = QStringLiteral("Register1ChannelCodeRoute")}; }
// A bare designated list does not convert to std::optional, so the type has to be named:
// Register2PhoneRoute(Register2PhoneRouteArgs{.inviteCode = code}).
inline core::RouteValue Register2PhoneRoute(std::optional<Register2PhoneRouteArgs> args = std::nullopt) {
  core::RouteValue value{.name = QStringLiteral("Register2PhoneRoute")};
  // Dereferencing an empty optional is undefined, hence the test. Without arguments, value.args
  // stays as RouteValue initialised it.
  if (args) value.args = std::move(*args);
  return value;
}
// Adds phoneNumber and countryCode to what Register2PhoneRoute accepts. The inviteCode and
// channelCode fields have the same types in both structs, so a caller can hand them on unchanged.
inline core::RouteValue Register3CodeRoute(Register3CodeRouteArgs args) {
  return {.name = QStringLiteral("Register3CodeRoute"), .args = std::move(args)};
}
inline core::RouteValue Register4WelcomeRoute() { return {.name = QStringLiteral("Register4WelcomeRoute")}; }
// Starts a second numbered series beside Register1 to Register4. Register3CodeRoute and
// RegisterStep3Route, for example, are different routes with different argument structs.
inline core::RouteValue RegisterStep1Route() { return {.name = QStringLiteral("RegisterStep1Route")}; }
inline core::RouteValue RegisterStep2Route() { return {.name = QStringLiteral("RegisterStep2Route")}; }
inline core::RouteValue RegisterStep3Route(RegisterStep3RouteArgs args) {
  return {.name = QStringLiteral("RegisterStep3Route"), .args = std::move(args)};
}
// firstName and secondName travel inside the route value, so the caller must already have both
// when it builds this step.
inline core::RouteValue RegisterStep4Route(RegisterStep4RouteArgs args) {
  return {.name = QStringLiteral("RegisterStep4Route"), .args = std::move(args)};
}
inline core::RouteValue DashboardRoute() { return {.name = QStringLiteral("DashboardRoute")}; }
inline core::RouteValue HomeRoute() { return {.name = QStringLiteral("HomeRoute")}; }
inline core::RouteValue AllRoute() { return {.name = QStringLiteral("AllRoute")}; }
// Differs by one letter from PrayersRoute further down. Neither takes arguments, so swapping them
// still compiles and simply leads to the other name.
inline core::RouteValue PrayerRoute() { return {.name = QStringLiteral("PrayerRoute")}; }
inline core::RouteValue PraiseRoute() { return {.name = QStringLiteral("PraiseRoute")}; }
inline core::RouteValue BaptismRoute() { return {.name = QStringLiteral("BaptismRoute")}; }
inline core::RouteValue SalvationRoute() { return {.name = QStringLiteral("SalvationRoute")}; }
inline core::RouteValue ObedienceRoute() { return {.name = QStringLiteral("ObedienceRoute")}; }
inline core::RouteValue OtherRoute() { return {.name = QStringLiteral("OtherRoute")}; }
inline core::RouteValue ChannelsRoute() { return {.name = QStringLiteral("ChannelsRoute")}; }
// ReelsRoute() sends no argument object, while ReelsRoute(ReelsRouteArgs{.initialIndex = 3}) sends
// one with index 3 and the other fields at their defaults.
inline core::RouteValue ReelsRoute(std::optional<ReelsRouteArgs> args = std::nullopt) {
  core::RouteValue value{.name = QStringLiteral("ReelsRoute")};
  if (args) value.args = std::move(*args);
  return value;
}
inline core::RouteValue GlobalRoute() { return {.name = QStringLiteral("GlobalRoute")}; }
// InboxRoute({}) also means no arguments, because empty braces make an empty optional.
// InboxRoute(InboxRouteArgs{}) does send a struct, with isFromNotification false.
inline core::RouteValue InboxRoute(std::optional<InboxRouteArgs> args = std::nullopt) {
  core::RouteValue value{.name = QStringLiteral("InboxRoute")};
  if (args) value.args = std::move(*args);
  return value;
}
inline core::RouteValue StoryDetailRoute(StoryDetailRouteArgs args) {
  return {.name = QStringLiteral("StoryDetailRoute"), .args = std::move(args)};
}
inline core::RouteValue PrayersRoute() { return {.name = QStringLiteral("PrayersRoute")}; }
inline core::RouteValue VideoPostRoute(VideoPostRouteArgs args) {
  return {.name = QStringLiteral("VideoPostRoute"), .args = std::move(args)};
}
inline core::RouteValue ProfileRoute() { return {.name = QStringLiteral("ProfileRoute")}; }
inline core::RouteValue NewMessageRoute() { return {.name = QStringLiteral("NewMessageRoute")}; }
inline core::RouteValue PostDetailRoute(PostDetailRouteArgs args) {
  return {.name = QStringLiteral("PostDetailRoute"), .args = std::move(args)};
}
// Expects the post itself in a box, not an id, together with a sourceType. sourceId and
// commentIdToScroll may be left out.
inline core::RouteValue PostDetailPlainRoute(PostDetailPlainRouteArgs args) {
  return {.name = QStringLiteral("PostDetailPlainRoute"), .args = std::move(args)};
}
// The struct holds the onChannelSelected callback, so whatever that callback captures by reference
// or pointer has to outlive every use of the route value.
inline core::RouteValue PostShareChannelRoute(PostShareChannelRouteArgs args) {
  return {.name = QStringLiteral("PostShareChannelRoute"), .args = std::move(args)};
}
inline core::RouteValue PostStoryEditRoute(PostStoryEditRouteArgs args) {
  return {.name = QStringLiteral("PostStoryEditRoute"), .args = std::move(args)};
}
inline core::RouteValue NoChannelRoute() { return {.name = QStringLiteral("NoChannelRoute")}; }
// Neither this route nor its three steps take arguments; only PostCreateSuccessRoute does. Input
// from one step therefore cannot reach the next through the route value.
inline core::RouteValue PostCreateRoute() { return {.name = QStringLiteral("PostCreateRoute")}; }
inline core::RouteValue PostCreateStep1Route() { return {.name = QStringLiteral("PostCreateStep1Route")}; }
inline core::RouteValue PostCreateStep2Route() { return {.name = QStringLiteral("PostCreateStep2Route")}; }
inline core::RouteValue PostCreateStep3Route() { return {.name = QStringLiteral("PostCreateStep3Route")}; }
inline core::RouteValue PostCreateSuccessRoute(PostCreateSuccessRouteArgs args) {
  return {.name = QStringLiteral("PostCreateSuccessRoute"), .args = std::move(args)};
}
inline core::RouteValue PostShareReviewRoute() { return {.name = QStringLiteral("PostShareReviewRoute")}; }
// Each ProfileEdit route that needs arguments names its own struct, so a caller moving from one to
// another builds the struct of the target instead of passing on the one it has.
inline core::RouteValue ProfileEditRoute(ProfileEditRouteArgs args) {
  return {.name = QStringLiteral("ProfileEditRoute"), .args = std::move(args)};
}
inline core::RouteValue ProfileEditInfoRoute(ProfileEditInfoRouteArgs args) {
  return {.name = QStringLiteral("ProfileEditInfoRoute"), .args = std::move(args)};
}
inline core::RouteValue ProfileEditPhotosRoute(ProfileEditPhotosRouteArgs args) {
  return {.name = QStringLiteral("ProfileEditPhotosRoute"), .args = std::move(args)};
}
inline core::RouteValue ProfileEditLocationRoute(ProfileEditLocationRouteArgs args) {
  return {.name = QStringLiteral("ProfileEditLocationRoute"), .args = std::move(args)};
}
// This and ProfileEditDeleteInformRoute are the two ProfileEdit routes built without arguments.
inline core::RouteValue ProfileEditDeleteRoute() { return {.name = QStringLiteral("ProfileEditDeleteRoute")}; }
inline core::RouteValue ProfileEditInfoDisplayNameRoute(ProfileEditInfoDisplayNameRouteArgs args) {
  return {.name = QStringLiteral("ProfileEditInfoDisplayNameRoute"), .args = std::move(args)};
}
inline core::RouteValue ProfileEditInfoBioRoute(ProfileEditInfoBioRouteArgs args) {
  return {.name = QStringLiteral("ProfileEditInfoBioRoute"), .args = std::move(args)};
}
inline core::RouteValue ProfileEditLocationSelectRoute(ProfileEditLocationSelectRouteArgs args) {
  return {.name = QStringLiteral("ProfileEditLocationSelectRoute"), .args = std::move(args)};
}
// Channel counterpart of ProfileEditLocationSelectRoute. Name and struct both differ, so the
// caller decides by what is being edited.
inline core::RouteValue ChannelEditLocationSelectRoute(ChannelEditLocationSelectRouteArgs args) {
  return {.name = QStringLiteral("ChannelEditLocationSelectRoute"), .args = std::move(args)};
}
inline core::RouteValue ProfileEditDeleteInformRoute() {
  return {.name = QStringLiteral("ProfileEditDeleteInformRoute")};
}
// The profile is identified by userId. ProfileRoute() takes nothing and so cannot say whose
// profile is meant.
inline core::RouteValue ProfileViewRoute(ProfileViewRouteArgs args) {
  return {.name = QStringLiteral("ProfileViewRoute"), .args = std::move(args)};
}
inline core::RouteValue ChannelCreateRoute() { return {.name = QStringLiteral("ChannelCreateRoute")}; }
inline core::RouteValue ChannelCodeJoinRoute() { return {.name = QStringLiteral("ChannelCodeJoinRoute")}; }
// Takes a channelId string, where ChannelEditRoute and ChannelInviteRoute take a boxed
// ChannelModel. A caller that knows only the id can build this route, but needs the model for the
// other two.
inline core::RouteValue ChannelDetailRoute(ChannelDetailRouteArgs args) {
  return {.name = QStringLiteral("ChannelDetailRoute"), .args = std::move(args)};
}
// Designators follow the declaration order of the struct, so channel comes before tabIndex:
// ChannelEditRoute({.channel = boxed, .tabIndex = 1}).
inline core::RouteValue ChannelEditRoute(ChannelEditRouteArgs args) {
  return {.name = QStringLiteral("ChannelEditRoute"), .args = std::move(args)};
}
inline core::RouteValue ChannelEditInfoRoute(ChannelEditInfoRouteArgs args) {
  return {.name = QStringLiteral("ChannelEditInfoRoute"), .args = std::move(args)};
}
inline core::RouteValue ChannelEditPhotosRoute(ChannelEditPhotosRouteArgs args) {
  return {.name = QStringLiteral("ChannelEditPhotosRoute"), .args = std::move(args)};
}
inline core::RouteValue ChannelEditLocationRoute(ChannelEditLocationRouteArgs args) {
  return {.name = QStringLiteral("ChannelEditLocationRoute"), .args = std::move(args)};
}
inline core::RouteValue ChannelSettingsRoute(ChannelSettingsRouteArgs args) {
  return {.name = QStringLiteral("ChannelSettingsRoute"), .args = std::move(args)};
}
inline core::RouteValue ChannelEditInfoAboutRoute(ChannelEditInfoAboutRouteArgs args) {
  return {.name = QStringLiteral("ChannelEditInfoAboutRoute"), .args = std::move(args)};
}
inline core::RouteValue ChannelEditInfoNameRoute(ChannelEditInfoNameRouteArgs args) {
  return {.name = QStringLiteral("ChannelEditInfoNameRoute"), .args = std::move(args)};
}
inline core::RouteValue ChannelInviteRoute(ChannelInviteRouteArgs args) {
  return {.name = QStringLiteral("ChannelInviteRoute"), .args = std::move(args)};
}
inline core::RouteValue ChannelInviteCodeRoute(ChannelInviteCodeRouteArgs args) {
  return {.name = QStringLiteral("ChannelInviteCodeRoute"), .args = std::move(args)};
}
inline core::RouteValue ChannelMembersRoute(ChannelMembersRouteArgs args) {
  return {.name = QStringLiteral("ChannelMembersRoute"), .args = std::move(args)};
}
// No channel can be passed, so the value does not tell which channel is concerned.
inline core::RouteValue ChannelJoinRequestRoute() { return {.name = QStringLiteral("ChannelJoinRequestRoute")}; }
inline core::RouteValue ContactSupportRoute() { return {.name = QStringLiteral("ContactSupportRoute")}; }
inline core::RouteValue MessageSettingsRoute(MessageSettingsRouteArgs args) {
  return {.name = QStringLiteral("MessageSettingsRoute"), .args = std::move(args)};
}
inline core::RouteValue MaintenanceRoute() { return {.name = QStringLiteral("MaintenanceRoute")}; }
// With only the post given, initialTab is 0. The like, prayer, praise and view variants below are
// routes with their own names, not values of initialTab.
inline core::RouteValue PostReactionRoute(PostReactionRouteArgs args) {
  return {.name = QStringLiteral("PostReactionRoute"), .args = std::move(args)};
}
inline core::RouteValue PostReactionLikeRoute(PostReactionLikeRouteArgs args) {
  return {.name = QStringLiteral("PostReactionLikeRoute"), .args = std::move(args)};
}
inline core::RouteValue PostReactionPrayerRoute(PostReactionPrayerRouteArgs args) {
  return {.name = QStringLiteral("PostReactionPrayerRoute"), .args = std::move(args)};
}
inline core::RouteValue PostReactionPraiseRoute(PostReactionPraiseRouteArgs args) {
  return {.name = QStringLiteral("PostReactionPraiseRoute"), .args = std::move(args)};
}
inline core::RouteValue PostReactionViewRoute(PostReactionViewRouteArgs args) {
  return {.name = QStringLiteral("PostReactionViewRoute"), .args = std::move(args)};
}
inline core::RouteValue UpdateRoute() { return {.name = QStringLiteral("UpdateRoute")}; }
inline core::RouteValue NotFoundRoute() { return {.name = QStringLiteral("NotFoundRoute")}; }
// Like UpdateRoute and NotFoundRoute above, it takes no arguments, so a cause cannot be sent along
// in the value.
inline core::RouteValue AccountUnavailableRoute() { return {.name = QStringLiteral("AccountUnavailableRoute")}; }
inline core::RouteValue NotificationsRoute() { return {.name = QStringLiteral("NotificationsRoute")}; }
inline core::RouteValue CommentEditRoute(CommentEditRouteArgs args) {
  return {.name = QStringLiteral("CommentEditRoute"), .args = std::move(args)};
}
// ThreadRoute({.threadId = id}) leaves isBackButton and isChatWithSupport false; a caller that
// wants either has to set it.
inline core::RouteValue ThreadRoute(ThreadRouteArgs args) {
  return {.name = QStringLiteral("ThreadRoute"), .args = std::move(args)};
}
// Needs the complete MessageModel in a box; a message id alone is not enough.
inline core::RouteValue MessageInfoRoute(MessageInfoRouteArgs args) {
  return {.name = QStringLiteral("MessageInfoRoute"), .args = std::move(args)};
}
// The struct may carry an onPageChanged callback, and objects it refers to must live as long as it
// can be called.
inline core::RouteValue MessageGalleryRoute(MessageGalleryRouteArgs args) {
  return {.name = QStringLiteral("MessageGalleryRoute"), .args = std::move(args)};
}
// The Messaging names form a set apart from InboxRoute, ThreadRoute and MessageGalleryRoute. The
// argument types differ as well: InboxRoute accepts an optional struct, this one nothing.
inline core::RouteValue MessagingInboxRoute() { return {.name = QStringLiteral("MessagingInboxRoute")}; }
// Its struct has no isBackButton or isChatWithSupport, so a ThreadRoute call that sets them cannot
// be turned into this one by changing the name alone.
inline core::RouteValue MessagingThreadRoute(MessagingThreadRouteArgs args) {
  return {.name = QStringLiteral("MessagingThreadRoute"), .args = std::move(args)};
}
// Follows the optional pattern of Register2PhoneRoute: the name is the same with or without
// arguments, and only `args` differs.
inline core::RouteValue MessagingNewConversationRoute(
    std::optional<MessagingNewConversationRouteArgs> args = std::nullopt) {
  core::RouteValue value{.name = QStringLiteral("MessagingNewConversationRoute")};
  if (args) value.args = std::move(*args);
  return value;
}
inline core::RouteValue MessagingThreadSettingsRoute(MessagingThreadSettingsRouteArgs args) {
  return {.name = QStringLiteral("MessagingThreadSettingsRoute"), .args = std::move(args)};
}
// Takes MessagingAttachmentModel items, not the MessageAttachmentModel items of
// MessageGalleryRoute, and has no page callback.
inline core::RouteValue MessagingGalleryRoute(MessagingGalleryRouteArgs args) {
  return {.name = QStringLiteral("MessagingGalleryRoute"), .args = std::move(args)};
}
inline core::RouteValue ModerationReportsRoute() { return {.name = QStringLiteral("ModerationReportsRoute")}; }
inline core::RouteValue ModerationReportDetailRoute(ModerationReportDetailRouteArgs args) {
  return {.name = QStringLiteral("ModerationReportDetailRoute"), .args = std::move(args)};
}
inline core::RouteValue InviteOthersRoute() { return {.name = QStringLiteral("InviteOthersRoute")}; }
inline core::RouteValue InvitesListingRoute() { return {.name = QStringLiteral("InvitesListingRoute")}; }
inline core::RouteValue InviteDiscipleMakerRoute(InviteDiscipleMakerRouteArgs args) {
  return {.name = QStringLiteral("InviteDiscipleMakerRoute"), .args = std::move(args)};
}
inline core::RouteValue InviteWhichChannelsRoute() { return {.name = QStringLiteral("InviteWhichChannelsRoute")}; }
inline core::RouteValue UserInfoRoute(UserInfoRouteArgs args) {
  return {.name = QStringLiteral("UserInfoRoute"), .args = std::move(args)};
}
inline core::RouteValue UserInfoRecoveryCodeRoute(UserInfoRecoveryCodeRouteArgs args) {
  return {.name = QStringLiteral("UserInfoRecoveryCodeRoute"), .args = std::move(args)};
}
inline core::RouteValue UserInfoInvitesRoute(UserInfoInvitesRouteArgs args) {
  return {.name = QStringLiteral("UserInfoInvitesRoute"), .args = std::move(args)};
}
inline core::RouteValue UserInfoActivityHistoryRoute(UserInfoActivityHistoryRouteArgs args) {
  return {.name = QStringLiteral("UserInfoActivityHistoryRoute"), .args = std::move(args)};
}
inline core::RouteValue SeeInvitesRoute(SeeInvitesRouteArgs args) {
  return {.name = QStringLiteral("SeeInvitesRoute"), .args = std::move(args)};
}
inline core::RouteValue ReportRoute(ReportRouteArgs args) {
  return {.name = QStringLiteral("ReportRoute"), .args = std::move(args)};
}
// id, reportableType and reportTypeEntry are expected together; key is the one optional field.
inline core::RouteValue ReportStep2Route(ReportStep2RouteArgs args) {
  return {.name = QStringLiteral("ReportStep2Route"), .args = std::move(args)};
}
// Takes no arguments, so the id and reason given to ReportStep2Route do not travel on in this
// value.
inline core::RouteValue ReportStep3Route() { return {.name = QStringLiteral("ReportStep3Route")}; }

}  // namespace quorvel
