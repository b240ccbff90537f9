#pragma once

#include "../feed/feed_fixture.h"

#include "data/api/user_notifier.h"
#include "data/database/messenger_dao.h"
#include "data/services/messenger_hub.h"
#include "data/services/messenger_providers.h"
#include "devserver/messenger_hub.h"
#include "devserver/messenger_routes.h"

#include <QTest>

namespace quorvel::testing {

// Signed in against the local backend with its messenger (threads, hub at
// /hub), the main database on disk.
class MessengerFixture : public FeedFixture {
 protected:
  void SetUp() override {
    FeedFixture::SetUp();
    messenger = std::make_shared<devserver::MessengerStore>(*store, QDateTime::currentDateTimeUtc());
    // The fixture's sign-in token stands for one member.
    const QString token = currentToken(container->read(tokenProvider)).value_or(QString());
    ASSERT_FALSE(token.isEmpty());
    memberId = QStringLiteral("member-1");
    hub = devserver::installMessengerRoutes(server, messenger, QStringLiteral("/hub"),
                                            [token](const devserver::HttpRequest& request) {
                                              return request.header("Authorization") == "Bearer " + token.toUtf8()
                                                         ? QStringLiteral("member-1")
                                                         : QString();
                                            });
    // Seeded before the first request, as tests look at the member's threads
    // on the server before the client asks for them.
    messenger->ensureMember(memberId, {});
    // The signed-in user, kept as the dashboard keeps it while shown.
    keep(userProvider);
    container->notifier(userProvider).setUser(UserModel{.id = memberId});
  }

  std::shared_ptr<MessengerService> service() { return keep(messengerServiceProvider); }
  std::shared_ptr<MessengerDao> dao() { return container->read(messengerDaoProvider); }

  // Runs the thread download and waits for it.
  void sync() { wait(service()->syncMessengerThreads(memberId)); }

  // Connects the hub (kept for the test) and waits until it has started.
  std::shared_ptr<core::SignalRHubConnection> connectHub() {
    kept.push_back(container->listen(hubConnectionProvider, [](auto, auto&) {}, false));
    return wait(container->future(hubConnectionProvider));
  }

  int requests(const QString& method, const QString& pathStart) const {
    int count = 0;
    for (const auto& request : server.requestLog().all()) {
      count += request.method == method.toLatin1() && request.path.startsWith(pathStart) ? 1 : 0;
    }
    return count;
  }

  // A thread of the member with someone else, as the server has it.
  devserver::MessengerStore::Thread* otherThread() {
    for (devserver::MessengerStore::Thread* thread : messenger->threadsOf(memberId)) {
      if (!thread->members.contains(messenger->supportUserId())) return thread;
    }
    return nullptr;
  }
  static QString otherMemberOf(const devserver::MessengerStore::Thread& thread, const QString& member) {
    for (const QString& id : thread.members) {
      if (id != member) return id;
    }
    return QString();
  }

  // Another member writes into the thread; the hub tells the member.
  QJsonObject deliverFromOther(devserver::MessengerStore::Thread& thread, const QString& text) {
    const QJsonObject message = messenger->addMessage(thread, otherMemberOf(thread, memberId), text, {},
                                                      QDateTime::currentMSecsSinceEpoch());
    hub->send(memberId, QStringLiteral("NewMessage"), QJsonArray{QJsonObject{{QStringLiteral("message"), message}}});
    return message;
  }

  std::optional<MessageModel> stored(qint64 id) { return wait(dao()->findMessengerMessage(id)); }
  bool waitStored(qint64 id) {
    return QTest::qWaitFor([&] { return stored(id).has_value(); }, 5000);
  }

  std::shared_ptr<devserver::MessengerStore> messenger;
  devserver::MessengerHub* hub = nullptr;
  QString memberId;
};

}  // namespace quorvel::testing
