// The messages icon of the home app bar: the number of unread threads of the
// older messenger counted in the main database, its badge, and its press.

#include "ui/dashboard/shell_fixture.h"

#include "data/database/drift_database_provider.h"
#include "data/database/messenger_dao.h"
#include "features/conversations/messaging_icon_count.h"
#include "shell/dashboard/dashboard_state.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

class MessagesIconUiTest : public ShellFixture {
 protected:
  void openDashboard() {
    showRouter(QSize(500, 800));
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("DashboardRoute"));
  }
  QString badge() {
    auto* b = find(QStringLiteral("messagesIconButton"));
    auto* number = b->findChild<QQuickItem*>(QStringLiteral("badge"));
    return number->isVisible() ? number->findChild<QQuickItem*>(QStringLiteral("badgeText"))->property("text").toString()
                               : QString();
  }
  // A stored thread whose latest message (when given) was sent by `sender`,
  // with "read" and "received" statuses of these users.
  void storeThread(const QString& id, std::optional<qint64> latest, const QString& sender = QStringLiteral("other"),
                   QStringList readBy = {}, QStringList receivedBy = {}) {
    ThreadModel thread{.id = id, .memberIds = {QStringLiteral("u1"), QStringLiteral("other")}};
    if (latest) {
      MessageModel message{.id = *latest, .date = QDateTime::currentDateTimeUtc(), .senderId = sender,
                           .textContent = QStringLiteral("hello"), .messageThreadId = id};
      QList<MessageStatusModel> read, received;
      for (const QString& user : readBy) {
        read.append(MessageStatusModel{.messageId = *latest, .userId = user, .statusType = QStringLiteral("read"),
                                       .date = QDateTime::currentDateTime()});
      }
      for (const QString& user : receivedBy) {
        received.append(MessageStatusModel{.messageId = *latest, .userId = user,
                                           .statusType = QStringLiteral("received"),
                                           .date = QDateTime::currentDateTime()});
      }
      message = message.with(&MessageModel::read, read).with(&MessageModel::received, received);
      // The store points the thread at its latest message once that is stored.
      thread = thread.with(&ThreadModel::latestMessage, std::optional<MessageModel>(message));
    }
    wait(container->read(messengerDaoProvider)->saveMessengerThread(thread, {}));
  }
};

TEST_F(MessagesIconUiTest, TheBadgeCountsThreadsWhoseLatestMessageTheMemberHasNotRead) {
  signIn();
  openDashboard();
  EXPECT_EQ(badge(), QString()) << "no threads, no badge";
  storeThread(QStringLiteral("read"), 1, QStringLiteral("other"), {QStringLiteral("u1")});
  storeThread(QStringLiteral("unread"), 2);
  storeThread(QStringLiteral("own"), 3, QStringLiteral("u1"));
  storeThread(QStringLiteral("empty"), std::nullopt);
  storeThread(QStringLiteral("received"), 4, QStringLiteral("other"), {}, {QStringLiteral("u1")});
  ASSERT_TRUE(waitUntil([&] { return badge() == QStringLiteral("3"); })) << badge().toStdString();

  wait(container->read(messengerDaoProvider)->markMessengerMessageRead(2, QStringLiteral("u1"),
                                                                       QDateTime::currentDateTime()));
  ASSERT_TRUE(waitUntil([&] { return badge() == QStringLiteral("2"); }));

  click(find(QStringLiteral("messagesIconButton")));
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("InboxRoute"); }));
  ASSERT_TRUE(waitForEvent(QStringLiteral("MESSAGES_ICON")));
  const QJsonObject event = analyticsEvent(QStringLiteral("MESSAGES_ICON"));
  EXPECT_EQ(event.value("meta").toObject().value("count").toString(), QStringLiteral("2"));
  EXPECT_EQ(event.value("description").toString(), QStringLiteral("pressed the \"messages\" icon"));
}

TEST_F(MessagesIconUiTest, WithoutASignedInMemberTheCountIsZero) {
  openDashboard();
  storeThread(QStringLiteral("unread"), 2);
  settle();
  EXPECT_EQ(container->read(messengerUnreadTotalProvider).valueOrNull().value_or(-1), 0);
  EXPECT_EQ(badge(), QString());
}

class ManyUnreadUiTest : public MessagesIconUiTest {
 protected:
  std::vector<core::Override> extraOverrides() override {
    return {messengerUnreadTotalProvider.overrideWith([](const core::Ref&) {
      return core::Stream<int>::fromSource([](core::Sink<int> sink) {
        sink.add(1000);
        return core::Subscription();
      });
    })};
  }
};

TEST_F(ManyUnreadUiTest, AboveNineHundredNinetyNineTheBadgeReads999Plus) {
  signIn();
  openDashboard();
  ASSERT_TRUE(waitUntil([&] { return badge() == QStringLiteral("999+"); }));
  click(find(QStringLiteral("messagesIconButton")));
  ASSERT_TRUE(waitForEvent(QStringLiteral("MESSAGES_ICON")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("MESSAGES_ICON")).value("meta").toObject().value("count").toString(),
            QStringLiteral("1000")) << "the event carries the count itself";
}

}  // namespace
