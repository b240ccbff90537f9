// Writing to another member from their profile: the first time a new direct
// conversation, after that the same one.

#include "ui/conversations/conversations_fixture.h"

#include "devserver/feed_routes.h"
#include "devserver/profile_routes.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/messaging_thread_route_args.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// The feed and profile stores built here are also given to the dev server's routes, so a test
// takes its member ids from the same data the server answers with.
class ProfileMessageUiTest : public ConversationsFixture {
 protected:
  void SetUp() override {
    ConversationsFixture::SetUp();
    feed = std::make_shared<devserver::FeedStore>(8);
    // Built on the feed store, so feed has to exist first.
    profiles = std::make_shared<devserver::ProfileStore>(*feed);
    auto signedIn = [this](const devserver::HttpRequest& request) { return server.isSignedIn(request); };
    devserver::installFeedRoutes(server, feed, signedIn);
    devserver::installProfileRoutes(server, feed, profiles, signedIn);
    store->addPeople(profiles->profiles());
    store->addPeople(feed->members());
  }
  int directThreadsWith(const QString& id) const {
    int n = 0;
    for (const auto& t : store->threads) {
      // A match adds 1. The thread has to be direct and hold both the given member and the store's
      // own, so a group with both of them in it adds 0.
      n += t.type == QLatin1String("direct") && t.members.contains(id) && t.members.contains(store->member);
    }
    return n;
  }
  // Opens the member's profile, presses its Message button and answers the
  // conversation that opened.
  QString messageFromProfile(const QString& id, bool menu) {
    wait(router->push(ProfileViewRoute({.userId = id})));
    settle();
    EXPECT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("profileMessageButton"))); }));
    if (menu) {
      click(find(QStringLiteral("moreButton")));
      // The menu entry is found only after the menu has opened, so it is waited for before the
      // click.
      EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("profileMenu:message")) != nullptr; }));
      click(find(QStringLiteral("profileMenu:message")));
    } else {
      click(find(QStringLiteral("profileMessageButton")));
    }
    EXPECT_TRUE(waitUntil([&] { return topName() == QStringLiteral("MessagingThreadRoute"); }));
    // Read after the wait, when the thread route is on top. Arguments of another type give an
    // empty id, which the test does not accept as a conversation.
    const auto* args = router->top()->value().args.as<MessagingThreadRouteArgs>();
    return args ? args->threadId() : QString();
  }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::ProfileStore> profiles;
};

TEST_F(ProfileMessageUiTest, MessageOpensANewDirectConversationFirstAndTheSameOneAfter) {
  showRouter(QSize(700, 800), true);
  wait(router->push(MessagingInboxRoute()));
  const QString member = feed->members().at(4).value(QStringLiteral("id")).toString();
  // Starting from 0 makes the later count of 1 proof that the first message created the
  // conversation.
  ASSERT_EQ(directThreadsWith(member), 0);

  const QString first = messageFromProfile(member, false);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(directThreadsWith(member), 1);
  const QJsonObject body = server.requestLog().matching("POST", QStringLiteral("/api/v1/threads")).last().jsonObject();
  EXPECT_EQ(body.value("type").toString(), QStringLiteral("direct"));
  EXPECT_EQ(body.value("member_id").toString(), member);

  // Back on the profile, and from its menu: the same conversation.
  router->pop();
  // The second pop is needed because messageFromProfile pushes the profile route again itself.
  router->pop();
  settle();
  const QString second = messageFromProfile(member, true);
  EXPECT_EQ(second, first);
  // Still 1, so the way through the menu found the existing thread instead of adding one.
  EXPECT_EQ(directThreadsWith(member), 1);
}

}  // namespace
