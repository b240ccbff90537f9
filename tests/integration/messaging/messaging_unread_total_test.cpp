// The unread total of the conversations over the application's own encrypted
// messaging database: visible threads' unread counts plus the server's
// remainder, hidden threads left out, one value per 50 ms of quiet.

#include "messaging_service_fixture.h"

#include "data/services/messaging_live.h"

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

class MessagingUnreadTotalTest : public MessagingServiceFixture {
 protected:
  static MessagingThreadModel unreadThread(const QString& id, qint64 unread) {
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
    return MessagingThreadModel{.id = id,
                                .typeString = QStringLiteral("direct"),
                                .unreadCount = unread,
                                .createdAt = when,
                                .updatedAt = when,
                                .lastActivityAt = when};
  }
  // Lets the database's deliveries run, then steps the clock.
  void step(std::chrono::milliseconds by) {
    wait(dao().readUnreadRemainder());
    QCoreApplication::processEvents();
    clock.advance(by);
  }

  core::FakeClock clock;
  std::optional<core::ScopedClockOverride> use;
  QList<qint64> totals;
  core::ProviderSubscription watching;
};

TEST_F(MessagingUnreadTotalTest, SumsVisibleThreadsAndTheRemainderAfterFiftyMillisecondsOfQuiet) {
  use.emplace(clock);
  watching = container->listen(messagingUnreadCountProvider, [this](const auto*, const auto& total) {
    if (total.hasValue() && !total.hasError()) totals.append(*total.valueOrNull());
  });
  step(49ms);
  EXPECT_TRUE(totals.isEmpty());
  step(1ms);
  EXPECT_EQ(totals, QList<qint64>{0}) << "no threads and no remainder";

  // A page of threads and the remainder written in a burst: one value.
  wait(dao().upsertThreads({unreadThread("hidden", 5), unreadThread("visible", 2)}, store->member,
                           QDateTime::currentDateTimeUtc()));
  wait(dao().hideThreadLocally(QStringLiteral("hidden"), QDateTime::currentDateTimeUtc()));
  wait(dao().writeConfigValue(QStringLiteral("unreadRemainder"), QStringLiteral("3")));
  step(49ms);
  EXPECT_EQ(totals, QList<qint64>{0});
  step(1ms);
  EXPECT_EQ(totals, (QList<qint64>{0, 5})) << "the hidden thread's 5 stay out";

  wait(dao().unhideThreadLocally(QStringLiteral("hidden")));
  step(50ms);
  EXPECT_EQ(totals.last(), 10);

  wait(dao().writeConfigValue(QStringLiteral("unreadRemainder"), QStringLiteral("many")));
  step(50ms);
  EXPECT_EQ(totals.last(), 7) << "a remainder that is not a number counts as 0";
  step(500ms);
  EXPECT_EQ(totals.size(), 4);
}

}  // namespace
}  // namespace quorvel::testing
