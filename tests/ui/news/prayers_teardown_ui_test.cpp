// The prayer queue closed while a page of it is still loading: the load
// ends on what it holds, and nothing of the closed page is touched.

#include "ui/dashboard/shell_fixture.h"

#include "features/news/prayers_page_state.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTimer>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// Pops the prayers page while its fetch is suspended, then lets the fetch finish and checks what
// it still holds. The test installs its own page fetch, a coroutine that waits on a timer the test
// starts, and watches the shared FetchHolding only through a weak pointer. The steps must keep
// their order: the fetch running, the page state destroyed, then the timer started.
struct FetchHolding {
  QString key;
  bool answered = false;
};

class PrayersTeardownUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    signIn();
  }
  void TearDown() override {
    // The installed fetch refers to locals of the test body, so the static default is cleared
    // before the base fixture tears down.
    PrayersPageState::setDefaultPageFetch(nullptr);
    ShellFixture::TearDown();
  }
};

TEST_F(PrayersTeardownUiTest, APageClosedWhileItLoadsLeavesTheLoadWhatItHolds) {
  QTimer answer;
  answer.setSingleShot(true);
  std::weak_ptr<FetchHolding> watched;
  int asked = 0;
  PrayersPageState::setDefaultPageFetch([&](core::ProviderContainer&) -> PrayersPageState::PageFetch {
    auto holding = std::make_shared<FetchHolding>();
    watched = holding;
    QTimer* gate = &answer;
    int* count = &asked;
    // A coroutine lambda keeps its captures in the closure, not in the coroutine frame, so holding
    // is there after the wait only if the load keeps the closure.
    return [holding, gate, count](QString key, bool) -> QCoro::Task<Cursor<NewsStoryModel>> {
      ++*count;
      holding->key = key;
      co_await qCoro(gate, &QTimer::timeout);
      holding->answered = true;  // read after the wait, as a real fetch reads its client
      co_return Cursor<NewsStoryModel>{};
    };
  });
  showRouter(QSize(600, 800));
  push(QStringLiteral("LandingRoute"));
  push(QStringLiteral("DashboardRoute"));
  push(QStringLiteral("PrayersRoute"));
  ASSERT_TRUE(waitUntil([&] { return asked == 1; }));
  QQuickItem* page = find(QStringLiteral("page:PrayersRoute"));
  ASSERT_NE(page, nullptr);
  QPointer<PrayersPageState> state = page->findChild<PrayersPageState*>();
  ASSERT_FALSE(state.isNull());

  router->pop();
  ASSERT_TRUE(waitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return state.isNull();
  })) << "the page is gone";
  // Locked before the timer starts, so a non-null pointer shows that the suspended load still owns
  // it.
  std::shared_ptr<FetchHolding> holding = watched.lock();
  ASSERT_NE(holding, nullptr) << "the running fetch still has what it holds";
  answer.start(0);
  ASSERT_TRUE(waitUntil([&] { return holding->answered; }));
  EXPECT_EQ(holding->key, QStringLiteral("1"));
  holding.reset();
  EXPECT_TRUE(waitUntil([&] { return watched.expired(); })) << "and lets go of it once it ended";
}

}  // namespace
