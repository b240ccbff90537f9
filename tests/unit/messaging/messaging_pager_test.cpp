// The cursor pager of the conversation lists over a page function whose
// answers the test releases one by one.

#include "core/async/fire_and_forget.h"
#include "core/async/latch.h"
#include "features/conversations/messaging_pager.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>

namespace quorvel {
namespace {

// A server of pages: every request waits until the test answers it with a
// next cursor or a failure.
class PageServer {
 public:
  struct Request {
    std::optional<QString> cursor;
    std::shared_ptr<core::Latch> gate = std::make_shared<core::Latch>();
    std::optional<QString> next;
    bool fail = false;
  };

  MessagingPageFunction function() {
    return [this](std::optional<QString> cursor) -> QCoro::Task<std::optional<QString>> {
      auto request = std::make_shared<Request>();
      request->cursor = cursor;
      requests.push_back(request);
      auto waiting = request->gate->wait();
      co_await std::move(waiting);
      if (request->fail) throw std::runtime_error("page failed");
      co_return request->next;
    };
  }

  // Answers the oldest open request and lets the pager take the answer.
  void answer(std::optional<QString> next) { finish(false, std::move(next)); }
  void failNext() { finish(true, std::nullopt); }
  // Answers what is still open, so that no page is left waiting at the end.
  void answerTheRest() {
    for (const auto& r : requests) {
      if (!r->gate->isOpen()) r->gate->open();
    }
    QCoreApplication::processEvents();
  }

  QStringList asked() const {
    QStringList cursors;
    for (const auto& r : requests) cursors.append(r->cursor.value_or(QStringLiteral("<first>")));
    return cursors;
  }

  std::deque<std::shared_ptr<Request>> requests;

 private:
  void finish(bool fail, std::optional<QString> next) {
    for (const auto& r : requests) {
      if (r->gate->isOpen()) continue;
      r->fail = fail;
      r->next = std::move(next);
      r->gate->open();
      QCoreApplication::processEvents();
      return;
    }
    ADD_FAILURE() << "no open request";
  }
};

// Starts a refresh and marks when it has returned.
core::detail::FireAndForget markWhenDone(QCoro::Task<void> task, bool* done) {
  co_await std::move(task);
  *done = true;
}

class MessagingPagerTest : public ::testing::Test {
 protected:
  MessagingPagerState use(const QVariantList& keys = {}) { return pager.use(server.function(), keys); }
  void TearDown() override { server.answerTheRest(); }

  int changes = 0;
  PageServer server;
  MessagingPager pager{[this] { ++changes; }};
};

TEST_F(MessagingPagerTest, WithoutAPageFunctionNothingLoads) {
  auto state = pager.use({});
  state.loadMore();
  bool done = false;
  markWhenDone(state.refresh(), &done);
  EXPECT_TRUE(done);
  EXPECT_FALSE(pager.state().isLoadingMore);
  EXPECT_TRUE(pager.state().hasMore);
  EXPECT_EQ(changes, 0);
}

TEST_F(MessagingPagerTest, LoadMoreTwiceQuicklyAsksOnceAndTheLastPageEndsThePaging) {
  use().loadMore();
  pager.state().loadMore();
  EXPECT_EQ(server.asked(), QStringList{"<first>"});
  EXPECT_TRUE(pager.state().isLoadingMore);

  server.answer(QStringLiteral("c2"));
  EXPECT_FALSE(pager.state().isLoadingMore);
  EXPECT_TRUE(pager.state().hasMore);

  pager.state().loadMore();
  server.answer(std::nullopt);
  EXPECT_FALSE(pager.state().hasMore);
  pager.state().loadMore();
  EXPECT_EQ(server.asked(), (QStringList{"<first>", "c2"}));
}

TEST_F(MessagingPagerTest, AFailedFirstPageRaisesTheFlagUntilARefreshSucceedsAndRefreshShowsNoLoadingRow) {
  use().loadMore();
  server.failNext();
  EXPECT_TRUE(pager.state().firstPageFailed);
  EXPECT_TRUE(pager.state().hasMore);

  bool refreshed = false;
  markWhenDone(pager.state().refresh(), &refreshed);
  EXPECT_FALSE(pager.state().isLoadingMore);
  // A refresh while it runs does nothing more.
  pager.state().loadMore();
  EXPECT_EQ(server.requests.size(), 2u);
  EXPECT_FALSE(refreshed);

  server.answer(QStringLiteral("c2"));
  EXPECT_TRUE(refreshed);
  EXPECT_FALSE(pager.state().firstPageFailed);
  EXPECT_EQ(server.asked(), (QStringList{"<first>", "<first>"}));
}

TEST_F(MessagingPagerTest, AFailingOlderPageKeepsItsCursorAndTheFlagDownAndIsAskedForAgain) {
  use().loadMore();
  server.answer(QStringLiteral("c2"));
  pager.state().loadMore();
  server.failNext();
  EXPECT_TRUE(pager.state().hasMore);
  EXPECT_FALSE(pager.state().firstPageFailed);
  EXPECT_FALSE(pager.state().isLoadingMore);

  pager.state().loadMore();
  EXPECT_EQ(server.asked(), (QStringList{"<first>", "c2", "c2"}));
}

TEST_F(MessagingPagerTest, OtherKeysStartAgainFromTheFirstPageAndAPageOfTheOldKeysChangesNothing) {
  use({QStringLiteral("thread-a")}).loadMore();
  server.failNext();
  ASSERT_TRUE(pager.state().firstPageFailed);
  pager.state().loadMore();  // thread A's first page again, still under way
  ASSERT_EQ(server.requests.size(), 2u);

  // The same keys again change nothing.
  use({QStringLiteral("thread-a")});
  EXPECT_TRUE(pager.state().firstPageFailed);

  auto state = use({QStringLiteral("thread-b")});
  EXPECT_FALSE(state.firstPageFailed);
  EXPECT_FALSE(state.isLoadingMore);
  EXPECT_TRUE(state.hasMore);
  // Thread B may load at once, although A's page has not arrived.
  state.loadMore();
  ASSERT_EQ(server.requests.size(), 3u);

  server.answer(QStringLiteral("a-older"));  // A's late page
  EXPECT_TRUE(pager.state().isLoadingMore);
  server.answer(QStringLiteral("b-older"));
  pager.state().loadMore();
  EXPECT_EQ(server.asked(), (QStringList{"<first>", "<first>", "<first>", "b-older"}));
}

TEST(MessagingPagerLifetime, APageArrivingAfterTheOwnerWentTouchesNothing) {
  PageServer server;
  int changes = 0;
  {
    MessagingPager pager([&] { ++changes; });
    pager.use(server.function()).loadMore();
    ASSERT_EQ(changes, 1);
  }
  server.answer(QStringLiteral("c2"));
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace quorvel
