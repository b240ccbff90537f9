#pragma once

// The conversation pages over the local backend's messaging API with its
// seeded direct and group conversations, signed in as its member, the
// encrypted messaging database on disk and the router's view in a window.

#include "../dashboard/shell_fixture.h"

#include "core/net/connectivity.h"
#include "data/api/user_notifier.h"
#include "data/database/messaging_database_provider.h"
#include "data/services/auth_service.h"
#include "data/services/messaging_service.h"
#include "data/services/messaging_view_state.h"
#include "devserver/messaging_routes.h"
#include "env/localization.h"

#include <QTemporaryDir>

namespace quorvel::testing {

class ConversationsFixture : public ShellFixture {
 protected:
  QString extraEnv() const override {
    return QStringLiteral("MESSAGING_BASE_URL=") + server.baseUrl().toString() + QLatin1Char('\n');
  }
  std::vector<core::Override> extraOverrides() override {
    auto manual = connectivity;
    return {connectivityProvider.overrideWith(
        [manual](const core::Ref&) -> std::shared_ptr<core::Connectivity> { return manual; })};
  }

  void SetUp() override {
    // The databases of this test's own, in a folder of its own.
    ASSERT_TRUE(dataHome.isValid());
    previousDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    store = std::make_shared<devserver::MessagingStore>();
    ShellFixture::SetUp();
    devserver::installMessagingRoutes(server, store,
                                      [this](const devserver::HttpRequest& r) { return server.accountId(r); });
    userAlive = container->listen(userProvider, [](const auto*, const auto&) {});
    wait(container->read(authServiceProvider)
             ->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QStringLiteral("123456")));
    container->notifier(userProvider)
        .setUser(UserModel{.id = store->member, .firstName = QStringLiteral("Grace"),
                           .lastName = QStringLiteral("Hopper"), .fullName = QStringLiteral("Grace Hopper")});
    messagingAlive = container->listen(messagingDriftDatabaseProvider, [](const auto*, const auto&) {});
    wait(container->future(messagingDriftDatabaseProvider));
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
  }
  void TearDown() override {
    if (container) {
      QTest::qWaitFor([&] { return !service() || !service()->isDraining(); }, 5000);
      const auto value = container->read(messagingDriftDatabaseProvider);
      messagingAlive.close();
      if (value.hasValue() && !value.hasError()) wait((*value.valueOrNull())->close());
    }
    ShellFixture::TearDown();
    qputenv("XDG_DATA_HOME", previousDataHome);
  }

  // The inbox in a window of this size, with its first refresh (the first
  // page, then a sync) done: no answer of it arrives after what a test does.
  void openInbox(QSize size = QSize(900, 800)) {
    showRouter(size, true);
    push(QStringLiteral("MessagingInboxRoute"));
    ASSERT_TRUE(waitForMirror([&] {
      return inbox() && inbox()->property("rows").toList().size() == 3 && !inbox()->property("refreshing").toBool();
    }));
  }
  // Waits (as waitUntil) for what the mirror's watched lists show: they
  // deliver 50 ms after the last write on the clock, so the clock is stepped
  // to each timer that falls due within that, and no further: the requests'
  // time-outs and the polls stay where they are.
  template <class F>
  bool waitForMirror(F&& condition) {
    using namespace std::chrono_literals;
    return waitUntil([&] {
      if (const auto due = clock.nextTimerDueIn(); due && *due <= 50ms) advance(*due);
      return condition();
    });
  }
  QObject* stateOf(const QString& route) {
    QQuickItem* page = find(QStringLiteral("page:") + route);
    return page ? page->property("pageState").value<QObject*>() : nullptr;
  }
  QObject* inbox() { return stateOf(QStringLiteral("MessagingInboxRoute")); }
  // The seeded conversation at this place of the store (0: Ada, direct;
  // 1: the group; 2: Alan, direct).
  QString threadId(int index) const { return store->threads.at(index).id; }
  QString topName() const { return router->top() ? router->top()->name() : QString(); }
  std::optional<MessagingThreadSelection> selection() { return container->read(messagingSelectedThreadProvider); }
  std::shared_ptr<MessagingService> service() { return container->read(messagingServiceProvider); }

  std::shared_ptr<core::ManualConnectivity> connectivity =
      std::make_shared<core::ManualConnectivity>(core::ConnectivityResult::wifi);
  std::shared_ptr<devserver::MessagingStore> store;
  core::ProviderSubscription messagingAlive;
  QTemporaryDir dataHome;
  QByteArray previousDataHome;
};

}  // namespace quorvel::testing
