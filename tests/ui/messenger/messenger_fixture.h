/*
 * Signs a test in against a local server, puts it on the messenger's inbox page and gives it
 * direct access to the stores behind that server. SetUp makes the feed store first, because the
 * messenger store is built on it, then installs the routes, signs in, and shows the router only
 * after the user, the member and the texts are in place. A test therefore starts with
 * MessagingInboxRoute on top and can compare what a page shows with what the messenger store
 * holds.
 */
#pragma once

// The older messenger's pages over the local backend, signed in as one of its
// member accounts, with the router's view in a window.

#include "../dashboard/shell_fixture.h"

#include "data/api/user_notifier.h"
#include "data/services/auth_service.h"
#include "devserver/feed_routes.h"
#include "devserver/messenger_hub.h"
#include "devserver/messenger_routes.h"
#include "env/localization.h"

namespace quorvel::testing {

inline const QString kMessengerMemberId = QStringLiteral("0190a0b0-0000-7000-8000-000000000001");

class MessengerFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    feed = std::make_shared<devserver::FeedStore>(8);
    messenger = std::make_shared<devserver::MessengerStore>(*feed, QDateTime::currentDateTimeUtc());
    hub = devserver::installMessengerRoutes(server, messenger, QStringLiteral("/hub"));
    // The callback does nothing; the subscription itself is wanted, so that userProvider has a
    // listener while the test runs.
    userAlive = container->listen(userProvider, [](const auto*, const auto&) {});
    wait(container->read(authServiceProvider)
             ->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QStringLiteral("123456")));
    container->notifier(userProvider)
        .setUser(UserModel{.id = kMessengerMemberId, .firstName = QStringLiteral("Grace"),
                           .lastName = QStringLiteral("Hopper"), .fullName = QStringLiteral("Grace Hopper")});
    // The app's user and the server's member are separate records, so the same id and names are
    // given to both.
    messenger->ensureMember(kMessengerMemberId,
                            QJsonObject{{QStringLiteral("first_name"), QStringLiteral("Grace")},
                                        {QStringLiteral("last_name"), QStringLiteral("Hopper")},
                                        {QStringLiteral("full_name"), QStringLiteral("Grace Hopper")},
                                        {QStringLiteral("country"), QStringLiteral("US")}});
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    showRouter(QSize(900, 800));
    wait(router->push(core::RouteValue{.name = QStringLiteral("MessagingInboxRoute")}));
    settle();
  }

  // The state object of the page shown for a route.
  QObject* stateOf(const QString& route) {
    QQuickItem* page = find(QStringLiteral("page:") + route);
    return page ? page->property("pageState").value<QObject*>() : nullptr;
  }
  // The first thread of the member with one other member; its other member.
  devserver::MessengerStore::Thread* firstThread(QString* other = nullptr) {
    for (auto* thread : messenger->threadsOf(kMessengerMemberId)) {
      // Groups and the support chat are passed over, so of the two members left, the other is
      // whichever end of the list isn't the signed-in one.
      if (thread->members.size() != 2 || thread->members.contains(messenger->supportUserId())) continue;
      if (other) *other = thread->members.first() == kMessengerMemberId ? thread->members.last() : thread->members.first();
      return thread;
    }
    return nullptr;
  }
  int serverMessageCount(const QString& threadId) { return int(messenger->thread(threadId)->messages.size()); }

  std::shared_ptr<devserver::FeedStore> feed;
  std::shared_ptr<devserver::MessengerStore> messenger;
  devserver::MessengerHub* hub = nullptr;
};

}  // namespace quorvel::testing
