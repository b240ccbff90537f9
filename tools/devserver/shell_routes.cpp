/*
 * Wires the backend together by creating the stores and handing them to the route installers.
 * installRunRoutes() starts with the feed store, and many later stores are built from it or from
 * stores made above them, so the order of the blocks matters. Stores that several installers share
 * are passed as the same shared pointer. The request callbacks hold the server by reference, so it
 * must outlive them.
 */
#include "devserver/shell_routes.h"

#include "devserver/auth_routes.h"
#include "devserver/compose_routes.h"
#include "devserver/channel_admin_routes.h"
#include "devserver/channel_routes.h"
#include "devserver/comments_routes.h"
#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"
#include "devserver/invite_routes.h"
#include "devserver/messaging_routes.h"
#include "devserver/messenger_routes.h"
#include "devserver/news_routes.h"
#include "devserver/notification_routes.h"
#include "devserver/post_routes.h"
#include "devserver/moderation_routes.h"
#include "devserver/profile_routes.h"
#include "devserver/pusher_server.h"
#include "devserver/video_routes.h"

#include <QJsonObject>

namespace quorvel::devserver {

void installShellRoutes(DevServer& server) {
  server.route("POST", QStringLiteral("/api/analytics"), [](const HttpRequest& request) {
    const QJsonObject body = request.jsonObject();
    // A missing event, an empty one or one that is not a string, such as 5, reads as an empty
    // string and answers 422.
    if (body.value(QStringLiteral("event")).toString().isEmpty()) {
      return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("The event field is required.")}},
                                422);
    }
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"), QJsonObject{}}});
  });
}

void installRunRoutes(DevServer& server) {
  installMemberRoutes(server, [&server](const HttpRequest& request) { return server.isSignedIn(request); });
  installShellRoutes(server);
  // The feed, post, compose, channel admin, comment, video, profile and moderation code below all
  // get this one store by shared pointer, so they work on the same object.
  auto feed = std::make_shared<FeedStore>();
  installFeedRoutes(server, feed, [&server](const HttpRequest& request) { return server.isSignedIn(request); });
  installPostRoutes(server, feed, [&server](const HttpRequest& request) { return server.isSignedIn(request); });
  // Unlike its neighbours, this store gets a fresh FeedStore instead of the shared feed, along
  // with the current time in UTC.
  auto notifications = std::make_shared<NotificationStore>(FeedStore(), QDateTime::currentDateTimeUtc());
  notifications->arrivalAfterSecs = 120;
  installNotificationRoutes(server, notifications,
                            [&server](const HttpRequest& request) { return server.isSignedIn(request); });
  installComposeRoutes(server, feed, std::make_shared<ComposeStore>(),
                       [&server](const HttpRequest& request) { return server.isSignedIn(request); });
  auto channelAdmin = std::make_shared<ChannelAdminStore>(feed);
  installChannelAdminRoutes(server, channelAdmin,
                            [&server](const HttpRequest& request) { return server.isSignedIn(request); });
  // The channel store is built on the same admin store that the channel admin routes were given,
  // not on a second one.
  installChannelRoutes(server, std::make_shared<ChannelStore>(channelAdmin),
                       [&server](const HttpRequest& request) { return server.isSignedIn(request); });
  // The second reel was deleted after the lists were built: its own page
  // answers 404 and the client drops it.
  auto videos = std::make_shared<VideoStore>(*feed);
  // Index 1 is the second post, so the list must hold at least two.
  videos->listedAfterDeletion.insert(videos->posts.at(1).value(QStringLiteral("id")).toString());
  auto comments = std::make_shared<CommentStore>(*feed, QJsonObject());
  // The video store's posts are the input here, so that store has to be built first.
  comments->seedComments(videos->posts);
  installCommentRoutes(server, feed, comments,
                       [&server](const HttpRequest& request) { return server.memberOf(request); });
  installVideoRoutes(server, videos, [&server](const HttpRequest& request) { return server.isSignedIn(request); },
                     feed);
  // Runs before ProfileStore is built, so that the store starts from the feed as this call leaves
  // it.
  ProfileStore::seedOwnPosts(*feed, QStringLiteral("0190a0b0-0000-7000-8000-000000000001"), QStringLiteral("Grace Hopper"), 8);
  auto profiles = std::make_shared<ProfileStore>(*feed);
  // The people of the channels' member, admin, request and invitation lists
  // have profiles to open.
  profiles->addPeople(channelAdmin->people());
  installProfileRoutes(server, feed, profiles,
                       [&server](const HttpRequest& request) { return server.isSignedIn(request); });
  auto conversations = std::make_shared<MessagingStore>();
  // Everyone with a profile can be written to from it.
  conversations->addPeople(profiles->profiles());
  // The routes and the realtime server must take the same store, since the server publishes that
  // store's activity. They also share the accountId() lookup, as members join a user channel named
  // by their id.
  installMessagingRoutes(server, conversations,
                         [&server](const HttpRequest& request) { return server.accountId(request); });
  installMessagingRealtime(server, conversations,
                           [&server](const HttpRequest& request) { return server.accountId(request); });
  installInviteRoutes(server, std::make_shared<InviteStore>(*feed));
  // The other member of a conversation reads and answers a message after a
  // moment, so that a newcomer sees live messages arrive.
  auto messenger = std::make_shared<MessengerStore>(*feed, QDateTime::currentDateTimeUtc());
  messenger->replyAfterMs = 2500;
  installMessengerRoutes(server, messenger);
  installPeopleSearchRoute(server, conversations, messenger);
  // Gets the same comment and profile stores that their own routes use, so it has to come after
  // both are made.
  installModerationRoutes(server, std::make_shared<ModerationStore>(feed, comments, profiles),
                          [&server](const HttpRequest& request) { return server.memberOf(request); });
  installNewsRoutes(server, std::make_shared<NewsStore>(*feed));
}

}  // namespace quorvel::devserver
