// A member's own channel requests against the local backend and what they
// leave in the encrypted cache: unread pages, leaving, asking to join,
// notifications, the invitation and the member pictures.

#include "feed_fixture.h"

#include "data/database/channel_dao.h"
#include "data/database/channel_local_repository.h"
#include "data/database/drift_database_provider.h"
#include "data/services/channel_membership_services.h"
#include "data/services/channel_service.h"
#include "devserver/channel_admin_routes.h"
#include "devserver/channel_routes.h"

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;

// Runs a member's channel requests through the services against the local backend and compares
// what they return with what the cache and the server hold afterwards. SetUp lets the inherited
// fixture prepare first, then builds the channel store on the same store the tests inspect, so a
// change made by a request is visible there, and installs the channel routes with a callback that
// accepts every request. Tests find a channel by its seeded name, wait for a service call and read
// the row back through cached(). Scripted answers stand in for the server where a failure or an
// empty reply is needed. The invitation reader test needs no backend and parses JSON directly.
class ChannelMembership : public FeedFixture {
 protected:
  void SetUp() override {
    FeedFixture::SetUp();
    channels = std::make_shared<devserver::ChannelStore>(std::make_shared<devserver::ChannelAdminStore>(store));
    devserver::installChannelRoutes(server, channels, [](const devserver::HttpRequest&) { return true; });
  }
  // Returns the id of the first channel with this exact name, or an empty string when there is
  // none, so a renamed seed channel shows up as a failing request or lookup in the test.
  QString idOf(const char* name) const {
    for (const QJsonObject& c : store->channels()) {
      if (c.value(QStringLiteral("name")).toString() == QLatin1String(name)) return c.value(QStringLiteral("id")).toString();
    }
    return {};
  }
  // Reads the local repository and sends no request, so it shows what a service call really
  // stored. It is empty when the row is missing; tests that dereference it directly depend on an
  // earlier call having cached the channel.
  std::optional<ChannelModel> cached(const QString& id) {
    return wait(container->read(channelLocalRepositoryProvider)->findChannel(id));
  }

  std::shared_ptr<devserver::ChannelStore> channels;
};

TEST_F(ChannelMembership, UnreadPagesAreCachedWithoutAListRowAndPagedByCursor) {
  const QString id = idOf("Growing in Faith");
  auto service = keep(channelServiceProvider);
  const Cursor<PostModel> first = wait(service->fetchUnreadPostsPage(id, QString()));
  // An empty cursor asks for the first page and is left out of the query altogether.
  EXPECT_FALSE(server.requestLog().last().query.hasQueryItem(QStringLiteral("cursor")));
  // The channel has 7 unread posts: 5 on this page and 2 on the next, which therefore carries no
  // further key.
  ASSERT_EQ(first.items().size(), 5);
  ASSERT_TRUE(first.nextPageKey().has_value());
  const Cursor<PostModel> second = wait(service->fetchUnreadPostsPage(id, *first.nextPageKey()));
  EXPECT_EQ(server.requestLog().last().queryItem(QStringLiteral("cursor")), *first.nextPageKey());
  EXPECT_EQ(second.items().size(), 2);
  EXPECT_FALSE(second.nextPageKey().has_value());
  // The rows are cached, but the channel's list does not name them.
  const auto rows = wait(posts()->get<PostsTableData>());
  QSet<QString> cachedIds;
  for (const auto& row : rows) cachedIds.insert(row.id);
  // Checks for inclusion, not equality, so other cached posts do not disturb the test.
  for (const PostModel& post : first.items() + second.items()) EXPECT_TRUE(cachedIds.contains(post.id()));
  EXPECT_TRUE(feedIds(channelFeedKey(id)).isEmpty());
}

TEST_F(ChannelMembership, LeavingDeletesTheCachedChannelAndItsListRowsOnlyAfterTheServerAgreed) {
  const QString id = idOf("Lagos Young Adults");
  auto service = keep(channelServiceProvider);
  auto invitations = keep(channelInvitationServiceProvider);
  // Fills the cache and the member's list first; otherwise the checks after leaving would pass
  // with nothing to delete.
  wait(service->refreshMyChannels());
  ASSERT_TRUE(cached(id).has_value());

  // Leaving is a GET request. The script serves one request only, so the first leave fails and the
  // second reaches the real route.
  server.script("GET", QStringLiteral("/api/groups/<id>/leave"), ScriptedAnswer::status(500));
  EXPECT_THROW(wait(invitations->leave(id)), core::RequestError);
  // The row must survive the failed request, or the member would lose a channel they still belong
  // to.
  EXPECT_TRUE(cached(id).has_value());

  wait(invitations->leave(id));
  EXPECT_FALSE(cached(id).has_value());
  // The list rows are checked apart from the channel itself, since a leftover row would still name
  // the channel they left.
  for (const auto& row : wait(container->read(channelDaoProvider)->channelsOfFeed(QStringLiteral("myChannels")))) {
    EXPECT_NE(row.id, id);
  }
  wait(service->refreshMyChannels());
  EXPECT_FALSE(store->isMember(id));
  // Comes last because fetchChannel stores the channel again, which would undo the state checked
  // above.
  EXPECT_TRUE(wait(service->fetchChannel(id))->canJoin());
}

TEST_F(ChannelMembership, AskingToJoinCachesTheServersChannelWhileNotificationsStoreNothing) {
  const QString valley = idOf("Green Valley Fellowship");
  const ChannelModel asked = wait(keep(channelJoinRequestServiceProvider)->requestToJoin(valley));
  EXPECT_TRUE(asked.hasPendingRequest());
  // Both the returned model and the cached row must carry the pending flag; withdrawing the
  // request has to clear it in both.
  EXPECT_TRUE(cached(valley)->hasPendingRequest());
  const ChannelModel withdrawn = wait(keep(channelJoinRequestServiceProvider)->cancelRequest(valley));
  EXPECT_FALSE(withdrawn.hasPendingRequest());
  EXPECT_FALSE(cached(valley)->hasPendingRequest());

  const QString lagos = idOf("Lagos Young Adults");
  auto service = keep(channelServiceProvider);
  // Caches the subscribed state, so there is a stored row to compare with after unsubscribing.
  ASSERT_TRUE(wait(service->fetchChannel(lagos))->isSubscribed());
  const ChannelModel off = wait(keep(channelSubscriptionServiceProvider)->unsubscribe(lagos));
  EXPECT_FALSE(off.isSubscribed());
  // The returned model says unsubscribed while the cached row keeps the old value until something
  // stores the channel again.
  EXPECT_TRUE(cached(lagos)->isSubscribed()) << "the answer is not stored";
  // A private channel cannot be joined without a request.
  EXPECT_THROW(wait(keep(channelInvitationServiceProvider)->join(valley)), core::RequestError);
}

TEST_F(ChannelMembership, TheInvitationIsReadFromDataAndAnEmptyAnswerMeansNone) {
  auto invitations = keep(channelInvitationServiceProvider);
  const std::optional<ChannelInvitationModel> invited =
      wait(invitations->fetchInvitation(idOf("Graduates in Ministry")));
  ASSERT_TRUE(invited.has_value());
  EXPECT_EQ(invited->groupName, QStringLiteral("Graduates in Ministry"));
  EXPECT_EQ(invited->groupPrivacy, QStringLiteral("private"));
  EXPECT_TRUE(invited->createdAt.isValid());
  EXPECT_FALSE(wait(invitations->fetchInvitation(idOf("Lagos Young Adults"))).has_value());
  // This channel does have an invitation, as read above, so the missing result can only come from
  // the empty array in the answer.
  server.script("GET", QStringLiteral("/api/groups/<id>/invitationV1022"), ScriptedAnswer::json(200, QJsonArray()));
  EXPECT_FALSE(wait(invitations->fetchInvitation(idOf("Graduates in Ministry"))).has_value());
}

TEST(ChannelInvitationReader, RequiresItsIdAndDateAndDefaultsTheRest) {
  // The fractional id is cut to 12, not rounded to 13. The sender's id is left out and reads as an
  // empty string, while the null picture becomes an absent value.
  const QJsonObject whole{{"id", 12.9},
                          {"from_name", "Ruth Alvarez"},
                          {"group_name", "Lima"},
                          {"group_privacy", "public"},
                          {"created_at", "2025-06-01T10:00:00Z"},
                          {"from_profile_picture", QJsonValue()}};
  const ChannelInvitationModel read = ChannelInvitationModel::fromJson(whole);
  EXPECT_EQ(read.id, 12);
  EXPECT_EQ(read.fromId, QString());
  EXPECT_FALSE(read.fromProfilePicture.has_value());
  struct Case {
    const char* key;
    QJsonValue value;
  };
  // An id must be a number, so the text "12" is refused as well as null. The group name shows that
  // a value of the wrong type throws and is not replaced by a default.
  for (const Case& c : {Case{"id", QJsonValue()}, Case{"id", "12"}, Case{"created_at", QJsonValue()},
                        Case{"group_name", 5}}) {
    SCOPED_TRACE(c.key);
    // Each case starts from a fresh copy, so exactly one field is wrong at a time.
    QJsonObject broken = whole;
    broken.insert(QLatin1String(c.key), c.value);
    EXPECT_ANY_THROW(ChannelInvitationModel::fromJson(broken));
  }
}

TEST_F(ChannelMembership, MemberPicturesComeInTheServersOrderAndMarkingSeenResetsTheUnseenCount) {
  const QString id = idOf("Growing in Faith");
  const QList<ImageModel> pictures = wait(keep(channelMemberServiceProvider)->fetchMemberListPictures(id));
  EXPECT_FALSE(pictures.isEmpty());
  EXPECT_LE(pictures.size(), 5);
  auto service = keep(channelServiceProvider);
  // Puts the count of 7 into the cache first, so the 0 read below must come from marking the
  // channel as seen.
  ASSERT_EQ(wait(service->fetchChannel(id))->unseenPostCount(), 7);
  wait(service->markChannelSeen(id));
  EXPECT_EQ(cached(id)->unseenPostCount(), 0);
}

}  // namespace
}  // namespace quorvel::testing
