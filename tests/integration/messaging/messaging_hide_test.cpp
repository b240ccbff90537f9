// A hide against the server's answers that cross it: an inbox page or a
// conversation's envelope asked for before the hide was answered still shows
// the conversation as not hidden, and storing it must not bring the
// conversation back; an answer asked for after the hide has the last word.

#include "messaging_service_fixture.h"

#include "support/pending_task.h"

namespace quorvel::testing {
namespace {

using devserver::DevServer;
using devserver::HttpRequest;
using devserver::HttpResponse;

enum class Answer { envelope, inboxPage };
// When the answer is asked for: before the hide starts (it comes after the
// hide's own answer), while the hide waits for the server, or after it.
enum class Asked { beforeTheHide, whileTheHideRuns, afterTheHide };

struct HideCase {
  const char* name;
  Answer answer;
  Asked asked;
};
void PrintTo(const HideCase& c, std::ostream* out) { *out << c.name; }

// A task left running, for a test that answers its request later.
PendingTask<bool> started(QCoro::Task<void> task) {
  return PendingTask<bool>([](QCoro::Task<void> t) -> QCoro::Task<bool> {
    co_await std::move(t);
    co_return true;
  }(std::move(task)));
}

class MessagingHideTest : public MessagingServiceFixture, public ::testing::WithParamInterface<HideCase> {
 protected:
  static constexpr int kThread = 2;

  QString id() const { return store->threads.at(kThread).id; }
  QCoro::Task<void> ask() {
    auto svc = service();
    if (GetParam().answer == Answer::envelope) {
      co_await svc->refreshThreadEnvelope(id(), store->member);
    } else {
      co_await svc->fetchInboxPage(store->member);
    }
  }
  // Hidden in the mirror: the inbox does not list it.
  bool hiddenLocally() { return wait(dao().findThreadRow(id()))->hiddenAt.has_value(); }
};

TEST_P(MessagingHideTest, AnswersThatCrossAHideLeaveItAndALaterAnswerHasTheLastWord) {
  for (int i = 0; i < 3; ++i) loadThread(i);
  auto svc = service();
  ASSERT_FALSE(hiddenLocally());
  DevServer::Responder held;
  const auto hold = [&held](const HttpRequest&, DevServer::Responder r) { held = std::move(r); };

  switch (GetParam().asked) {
    case Asked::beforeTheHide: {
      // The server's answer as it stands now, held back until the hide is done.
      const QJsonObject before = GetParam().answer == Answer::envelope ? wait(svc->remote().getThread(id()))
                                                                       : wait(svc->remote().getThreads(std::nullopt));
      server.routeDeferred("GET", GetParam().answer == Answer::envelope ? QStringLiteral("/api/v1/threads/") + id()
                                                                        : QStringLiteral("/api/v1/threads"),
                           hold);
      auto answer = started(ask());
      ASSERT_TRUE(QTest::qWaitFor([&] { return bool(held); }, 10000));
      wait(svc->hideMessagingThread(id()));
      ASSERT_TRUE(store->threads.at(kThread).hiddenFor.contains(store->member));
      held(HttpResponse::json(before));
      ASSERT_TRUE(QTest::qWaitFor([&] { return answer.done(); }, 10000));
      answer.rethrow();
      EXPECT_TRUE(hiddenLocally());
      break;
    }
    case Asked::whileTheHideRuns: {
      // The hide's request is held: the mirror has the hide, the server not yet.
      server.routeDeferred("POST", QStringLiteral("/api/v1/threads/") + id() + QStringLiteral("/hide"), hold);
      auto hide = started(svc->hideMessagingThread(id()));
      ASSERT_TRUE(QTest::qWaitFor([&] { return bool(held); }, 10000));
      ASSERT_TRUE(hiddenLocally());
      wait(ask());
      EXPECT_TRUE(hiddenLocally()) << "stored while the hide waits";
      store->threads[kThread].hiddenFor.insert(store->member);
      held(HttpResponse::empty(204));
      ASSERT_TRUE(QTest::qWaitFor([&] { return hide.done(); }, 10000));
      hide.rethrow();
      EXPECT_TRUE(hiddenLocally());
      break;
    }
    case Asked::afterTheHide: {
      // Hidden, then shown again on the server (from another device): the
      // answer asked for now tells the truth and the conversation comes back.
      wait(svc->hideMessagingThread(id()));
      ASSERT_TRUE(hiddenLocally());
      store->threads[kThread].hiddenFor.remove(store->member);
      wait(ask());
      EXPECT_FALSE(hiddenLocally());
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MessagingHideTest,
    ::testing::Values(HideCase{"EnvelopeAskedBeforeTheHide", Answer::envelope, Asked::beforeTheHide},
                      HideCase{"InboxPageAskedBeforeTheHide", Answer::inboxPage, Asked::beforeTheHide},
                      HideCase{"EnvelopeAskedWhileTheHideRuns", Answer::envelope, Asked::whileTheHideRuns},
                      HideCase{"InboxPageAskedWhileTheHideRuns", Answer::inboxPage, Asked::whileTheHideRuns},
                      HideCase{"EnvelopeAskedAfterTheHide", Answer::envelope, Asked::afterTheHide},
                      HideCase{"InboxPageAskedAfterTheHide", Answer::inboxPage, Asked::afterTheHide}),
    [](const ::testing::TestParamInfo<HideCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::testing
