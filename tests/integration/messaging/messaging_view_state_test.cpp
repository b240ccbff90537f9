// The conversation lists the screens watch, over the application's providers
// and the encrypted messaging database: no value before their first
// emission, then filled by the pagers from the local backend.

#include "../api/api_fixture.h"

#include "core/net/connectivity.h"
#include "data/database/messaging_database_provider.h"
#include "data/services/messaging_service.h"
#include "data/services/messaging_view_state.h"
#include "devserver/messaging_routes.h"
#include "features/conversations/messaging_pager.h"

#include <QTest>

namespace quorvel::testing {
namespace {

// Signs in against the local backend and holds the subscriptions made by watch until TearDown, so
// the lists stay watched while the pagers write to the database beneath them.
class MessagingViewStateTest : public ApiFixture {
 protected:
  void SetUp() override {
    ApiFixture::SetUp();
    store = std::make_shared<devserver::MessagingStore>();
    devserver::installMessagingRoutes(server, store, [s = store](const devserver::HttpRequest& request) {
      // Any bearer token stands for the store's member; a request without one gets an empty member
      // name.
      return request.header("Authorization").startsWith("Bearer ") ? s->member : QString();
    });
    // A fixed wifi state keeps the result independent of the network of the machine running the
    // test.
    auto connectivity = std::make_shared<core::ManualConnectivity>(core::ConnectivityResult::wifi);
    auto& c = make({connectivityProvider.overrideWithValue(std::static_pointer_cast<core::Connectivity>(connectivity))});
    signIn(c);
  }
  void TearDown() override {
    // Listeners go first, so no flag is written while the database closes. If the database never
    // opened, there is nothing to close.
    watching.clear();
    const auto value = container->read(messagingDriftDatabaseProvider);
    if (value.hasValue() && !value.hasError()) wait((*value.valueOrNull())->close());
    ApiFixture::TearDown();
  }

  template <class P>
  void watch(const P& provider, bool* hasValue) {
    // The flag follows the latest state: an error after a value sets it back to false.
    watching.push_back(container->listen(
        provider, [hasValue](const auto*, const auto& next) { *hasValue = next.hasValue() && !next.hasError(); }));
  }

  std::shared_ptr<devserver::MessagingStore> store;
  std::vector<core::ProviderSubscription> watching;
};

TEST_F(MessagingViewStateTest, TheListsHaveNoValueUntilTheirFirstEmissionAndThePagersFillThem) {
  const QString threadId = store->threads.at(0).id;
  bool threads = false, thread = false, messages = false, pending = false;
  watch(messagingThreadsProvider, &threads);
  watch(messagingThreadProvider(threadId), &thread);
  watch(messagingMessagesProvider(threadId), &messages);
  watch(messagingPendingThreadsProvider, &pending);
  // Nothing has waited since the watches began, so the four providers are still without a value
  // here.
  EXPECT_FALSE(container->read(messagingThreadsProvider).hasValue());
  EXPECT_FALSE(container->read(messagingThreadProvider(threadId)).hasValue());
  EXPECT_FALSE(container->read(messagingMessagesProvider(threadId)).hasValue());
  EXPECT_FALSE(container->read(messagingPendingThreadsProvider).hasValue());

  wait(container->future(messagingDriftDatabaseProvider));
  ASSERT_TRUE(QTest::qWaitFor([&] { return threads && thread && messages && pending; }, 5000));
  // A value that is an empty list differs from no value: the database has answered, but no page
  // has been fetched into it yet.
  EXPECT_TRUE(container->read(messagingThreadsProvider).valueOrNull()->isEmpty());

  // The first inbox page lands in the mirror and the watched list shows it.
  MessagingPager inbox;
  MessagingPager older;
  wait(inboxPager(inbox, *container).refresh());
  EXPECT_FALSE(inbox.state().firstPageFailed);
  // The refresh ending does not mean the watched list has emitted again, so that is waited for
  // separately.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !container->read(messagingThreadsProvider).valueOrNull()->isEmpty(); }, 5000));
  const QString listed = container->read(messagingThreadsProvider).valueOrNull()->first().id();
  bool listedThread = false;
  watch(messagingThreadProvider(listed), &listedThread);
  // The flag alone says only that something was emitted, which may be an empty optional; has_value
  // then checks that the thread was found. The flag comes first so that valueOrNull is
  // dereferenced only once there is a value.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return listedThread && container->read(messagingThreadProvider(listed)).valueOrNull()->has_value(); }, 5000));

  // A thread's first page of messages, asked for as the thread view does.
  bool listedMessages = false;
  watch(messagingMessagesProvider(listed), &listedMessages);
  threadMessagesPager(older, *container, listed).loadMore();
  // loadMore is not awaited, so the page's progress is read from isLoadingMore: true right after
  // the call, false when the load has ended.
  EXPECT_TRUE(older.state().isLoadingMore);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !older.state().isLoadingMore; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return listedMessages && !container->read(messagingMessagesProvider(listed)).valueOrNull()->isEmpty(); },
      5000));
}

}  // namespace
}  // namespace quorvel::testing
