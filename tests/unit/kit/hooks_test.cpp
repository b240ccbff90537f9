#include "core/async/fake_clock.h"
#include "core/providers/providers.h"
#include "kit/connectivity_restored.h"
#include "kit/list_effect.h"
#include "kit/paging_controller.h"
#include "kit/provider_data_listener.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPromise>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quorvel::ConnectivityRestored;
using quorvel::ListEffect;
using R = quorvel::core::ConnectivityResult;

namespace {

class ListEffectTest : public ::testing::Test {
 protected:
  quorvel::core::FakeClock clock;
  quorvel::core::ScopedClockOverride override{clock};
  int runs = 0;
};

TEST_F(ListEffectTest, RunsOnce500msAfterTheLastOfQuickChanges) {
  ListEffect effect([this] { ++runs; });
  effect.setKeys({""});
  clock.advance(500ms);
  EXPECT_EQ(runs, 1);
  for (const char* text : {"g", "gr", "gra", "grac", "grace"}) {
    effect.setKeys({QString(text)});
    clock.advance(100ms);
  }
  EXPECT_EQ(runs, 1);
  clock.advance(399ms);
  EXPECT_EQ(runs, 1);
  clock.advance(1ms);
  EXPECT_EQ(runs, 2);
  // Equal keys are no change.
  effect.setKeys({QString("grace")});
  clock.advance(1s);
  EXPECT_EQ(runs, 2);
}

TEST_F(ListEffectTest, LeavingWithin500msRunsNothing) {
  {
    ListEffect effect([this] { ++runs; });
    effect.setKeys({"a"});
    clock.advance(499ms);
  }
  clock.advance(1s);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(clock.pendingTimers(), 0);
}


struct ConnectivityFixture {
  quorvel::core::StreamController<ConnectivityRestored::Result> changes;
  // The one-time check answers when the test finishes this promise.
  QPromise<void> answer;
  ConnectivityRestored::Result checked;
  int guards = 0;
  bool allow = true;
  int restored = 0;

  std::unique_ptr<ConnectivityRestored> start(bool checkAnswersAtOnce) {
    ConnectivityRestored::Facility facility{
        .check = [this, checkAnswersAtOnce]() -> QCoro::Task<ConnectivityRestored::Result> {
          if (!checkAnswersAtOnce) co_await answer.future();
          co_return checked;
        },
        .changes = changes.stream(),
    };
    return std::make_unique<ConnectivityRestored>(
        facility,
        [this] {
          ++guards;
          return allow;
        },
        [this] { ++restored; });
  }
};

TEST(ConnectivityRestored, OfflineThenOnlineRestoresOnceAndEqualResultsCountOnce) {
  ConnectivityFixture f;
  f.checked = {R::none};
  auto hook = f.start(true);
  f.changes.add({R::wifi});
  f.changes.add({R::wifi});
  EXPECT_EQ(f.restored, 1);
  f.changes.add({R::none});
  f.changes.add({R::none, R::ethernet});  // none beside another type is online
  EXPECT_EQ(f.restored, 2);
  f.allow = false;
  f.changes.add({});
  f.changes.add({R::mobile});
  EXPECT_EQ(f.guards, 3);
  EXPECT_EQ(f.restored, 2);
}

TEST(ConnectivityRestored, StartingOnlineAndLosingTheNetworkCallsNothing) {
  ConnectivityFixture f;
  f.checked = {R::wifi};
  auto hook = f.start(true);
  f.changes.add({R::none});
  EXPECT_EQ(f.guards, 0);
}

TEST(ConnectivityRestored, AChangeBeforeTheCheckAnswersDecidesTheFirstState) {
  ConnectivityFixture f;
  f.checked = {R::none};  // the late answer says offline, and is ignored
  f.answer.start();
  auto hook = f.start(false);
  f.changes.add({R::wifi});
  f.answer.finish();
  QCoreApplication::processEvents();
  f.changes.add({R::ethernet});
  EXPECT_EQ(f.restored, 0);
}

TEST(ConnectivityRestored, ResultsAreOfflineWhenEmptyOrAllNone) {
  EXPECT_TRUE(ConnectivityRestored::isOffline({}));
  EXPECT_TRUE(ConnectivityRestored::isOffline({R::none, R::none}));
  EXPECT_FALSE(ConnectivityRestored::isOffline({R::none, R::wifi}));
}

using Numbers = quorvel::core::StateProvider<int>;

TEST(ProviderDataListener, DataHeldAtStartArrivesOnceFromTheEventLoop) {
  quorvel::core::ProviderContainer container;
  quorvel::core::FutureProvider<int> provider("numberProvider",
                                              [](quorvel::core::Ref) -> QCoro::Task<int> { co_return 7; });
  (void)container.read(provider);
  QCoreApplication::processEvents();
  ASSERT_EQ(container.read(provider).kind(), quorvel::core::AsyncValue<int>::Kind::data);

  QList<int> seen;
  {
    quorvel::ProviderDataListener listener(container, provider, [&](const int& n) { seen << n; });
    EXPECT_TRUE(seen.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, QList<int>{7});
  }
  QList<int> late;
  {
    quorvel::ProviderDataListener listener(container, provider, [&](const int& n) { late << n; });
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(late.isEmpty());
}

using Paging = quorvel::PagingController<int, QString>;

// A page's listener belongs to the page: once the page (and its controller)
// is gone, a fetch that ends later must not call it.
TEST(PagingController, AFetchEndingAfterItsPageWasDeletedCallsNoOne) {
  QPromise<void> lateAnswer;
  QPromise<void> survivorAnswer;
  lateAnswer.start();
  survivorAnswer.start();
  const auto pages = [](QPromise<void>& answer) {
    return [&answer](const int& key) -> QCoro::Task<QList<QString>> {
      co_await answer.future();
      co_return QList<QString>{QStringLiteral("item %1").arg(key)};
    };
  };
  const auto firstPage = [](const Paging::State& state) -> std::optional<int> {
    return state.pages.isEmpty() ? std::optional<int>(1) : std::nullopt;
  };

  struct Page {
    int notices = 0;
  };
  auto deletedPage = std::make_unique<Page>();
  auto deleted = std::make_unique<Paging>(firstPage, pages(lateAnswer));
  int callsAfterDeletion = 0;
  bool deletedGone = false;
  deleted->setListener([page = deletedPage.get(), &callsAfterDeletion, &deletedGone] {
    if (deletedGone) {
      ++callsAfterDeletion;
      return;
    }
    ++page->notices;
  });
  deleted->fetchNextPage();
  EXPECT_EQ(deletedPage->notices, 1) << "loading";

  Paging survivor(firstPage, pages(survivorAnswer));
  QStringList shown;
  survivor.setListener([&] { shown = survivor.state().items(); });
  survivor.fetchNextPage();

  deleted.reset();
  deletedPage.reset();
  deletedGone = true;
  lateAnswer.finish();
  survivorAnswer.finish();
  // The survivor's page ends after the deleted one's.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
  EXPECT_EQ(shown, QStringList{"item 1"});
  EXPECT_EQ(callsAfterDeletion, 0);
}

}  // namespace

