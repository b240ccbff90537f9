// Page work started without waiting: failures reach the error guard, work
// cancelled at shut-down (its client closed under it) does not.

#include "core/async/cancelled.h"
#include "core/http/request_error.h"
#include "core/log/log.h"
#include "env/error_guard.h"
#include "features/account/page_work.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// The co_return makes this a coroutine, so the rethrown error is kept in the task instead of
// leaving the call itself.
QCoro::Task<void> failing(std::exception_ptr error) {
  if (error) std::rethrow_exception(error);
  co_return;
}

TEST(PageWork, FailuresReachTheGuardButCancelledWorkDoesNot) {
  QStringList guarded;
  // errorRouting() returns shared state by reference, so a copy is kept. It is put back before the
  // first assertion, which may return early and would leave a fallback pointing at the dead local
  // list.
  const ErrorRouting saved = errorRouting();
  errorRouting().report = nullptr;
  errorRouting().fallback = [&](std::exception_ptr e, const core::StackTrace&) { guarded << core::errorText(e); };
  const auto request = [](core::RequestError::Kind kind, const char* text) {
    return std::make_exception_ptr(core::RequestError(kind, core::HttpRequestOptions{}, QString::fromLatin1(text)));
  };
  // Cancellation comes in two forms, a request error of kind cancelled and a Cancelled exception;
  // neither may reach the list.
  runGuarded(failing(request(core::RequestError::Kind::cancelled, "the client was destroyed")));
  runGuarded(failing(std::make_exception_ptr(core::Cancelled("the page went away"))));
  runGuarded(failing(request(core::RequestError::Kind::connection, "refused")));
  runGuarded(failing(std::make_exception_ptr(std::runtime_error("broken"))));
  errorRouting() = saved;
  ASSERT_EQ(guarded.size(), 2) << guarded.join('\n').toStdString();
  EXPECT_TRUE(guarded.at(0).contains(QLatin1String("refused")));
  EXPECT_TRUE(guarded.at(1).contains(QLatin1String("broken")));
}

}  // namespace
