// The exceptions of the token interceptor and of the gates: requests without
// a token, retries that meet other statuses, refresh answers without a token,
// both clients sharing one refresh, and requests that outlive their client.

#include "api_fixture.h"

#include "data/api/api_client.h"
#include "data/api/messaging_client.h"
#include "data/api/messenger_client.h"
#include "data/api/supporter_api_client.h"
#include "data/api/version_interceptor.h"
#include "env/app_state_providers.h"

#include <QJsonArray>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;

using TokenRefresh = ApiFixture;

// Scripts refusals and error answers for the HTTP clients and checks what the caller gets, which
// requests the server logged and whether a page was opened. As the scripts show, a refused request
// is retried first, and a refresh is asked for when the retry is refused as well. Scripted answers
// are used up in order, so their number decides which request meets which answer. Each test
// listens to the client providers it uses, so that the clients stay alive between calls.
TEST_F(TokenRefresh, A401WithoutAnyTokenIsRejectedUnchanged) {
  auto& c = make();
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  wait(c.future(tokenProvider));
  const core::RequestError error = failure(c.read(apiClientProvider)->get(QStringLiteral("/api/ping")));
  EXPECT_EQ(error.status(), 401);
  EXPECT_EQ(error.kind(), core::RequestError::Kind::badResponse);
  EXPECT_EQ(server.requestLog().size(), 1) << "no retry, no refresh";
}

TEST_F(TokenRefresh, RetriesRunWithoutTheGatesAndEndWithTheirOwnError) {
  auto& c = make();
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  signIn(c);
  // The request is refused, its retry meets maintenance: no maintenance page,
  // the caller sees the retry's answer.
  server.script("GET", QStringLiteral("/api/ping"), ScriptedAnswer::json(401, QJsonObject{}));
  // Follows the 401 in the queue for the same path: the request itself takes the first answer and
  // its retry takes this one.
  server.script("GET", QStringLiteral("/api/ping"), ScriptedAnswer::status(503));
  EXPECT_EQ(failure(c.read(apiClientProvider)->get(QStringLiteral("/api/ping"))).status(), 503);
  EXPECT_FALSE(c.read(maintenanceProvider));
  EXPECT_TRUE(navigator->history().isEmpty());

  // A too-new API on the retry is not checked either.
  server.script("GET", QStringLiteral("/api/ping"), ScriptedAnswer::json(401, QJsonObject{}));
  server.script("GET", QStringLiteral("/api/ping"), ScriptedAnswer::passThrough().withHeader("x-api-version", "9999"));
  // The retry is answered normally apart from the header, so the caller gets a success and no sign
  // of the first refusal.
  EXPECT_EQ(wait(c.read(apiClientProvider)->get(QStringLiteral("/api/ping"))).status, 200);
  EXPECT_TRUE(navigator->history().isEmpty());
  // Counted over both halves of the test. Neither retry was refused with a 401, so there was no
  // reason to refresh.
  EXPECT_EQ(server.requestLog().count("POST", QStringLiteral("/api/auth/refresh")), 0);
}

TEST_F(TokenRefresh, ARefreshWithoutATokenFailsTheRequestAndTheQueueGoesOn) {
  auto& c = make();
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  const QString token = signIn(c);
  // Both requests and the first one's retry are refused.
  server.script("GET", QStringLiteral("/api/ping"), ScriptedAnswer::json(401, QJsonObject{}), 3);
  server.script("POST", QStringLiteral("/api/auth/refresh"),
                ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("data"), QJsonObject{}}}));
  // Both requests are sent before either is awaited and use up two of the three refusals. The
  // first one's retry takes the third, and the refresh that follows returns no token. The second
  // one's retry finds the script used up and succeeds.
  auto first = c.read(apiClientProvider)->get(QStringLiteral("/api/ping"));
  auto second = c.read(apiClientProvider)->get(QStringLiteral("/api/ping"));
  const core::RequestError error = failure(std::move(first));
  // The caller gets an error with a text, although the refresh itself was answered with status
  // 200.
  EXPECT_FALSE(error.message().isEmpty());
  EXPECT_EQ(wait(std::move(second)).status, 200) << "the next error in the queue is still handled";
  EXPECT_EQ(currentToken(c.read(tokenProvider)), token) << "the sign-in is left as it was";
  // The second request got through on its retry, so it did not ask for a refresh of its own.
  EXPECT_EQ(server.requestLog().count("POST", QStringLiteral("/api/auth/refresh")), 1);
}

TEST_F(TokenRefresh, CoreAndMessagingShareOneRefresh) {
  auto& c = make();
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  auto keep2 = c.listen(messagingClientProvider, [](auto, auto&) {});
  const QString first = signIn(c);
  // Three refusals: one for each client's request and one for the first retry, which brings about
  // the refresh.
  server.script("GET", QStringLiteral("/api/ping"), ScriptedAnswer::json(401, QJsonObject{}), 3);
  auto core = c.read(apiClientProvider)->get(QStringLiteral("/api/ping"));
  auto messaging = c.read(messagingClientProvider)->get(QStringLiteral("/api/ping"));
  EXPECT_EQ(wait(std::move(core)).status, 200);
  EXPECT_EQ(wait(std::move(messaging)).status, 200);
  // With a refresh per client there would be two here, the second one replacing a token that had
  // just been issued.
  EXPECT_EQ(server.requestLog().count("POST", QStringLiteral("/api/auth/refresh")), 1);
  const QString refreshed = currentToken(c.read(tokenProvider)).value_or(QString());
  EXPECT_NE(refreshed, first);
  // The last request logged so far is a retry, and it has to use the new token and not the one it
  // was first sent with.
  EXPECT_EQ(server.requestLog().last().header("Authorization"), "Bearer " + refreshed.toUtf8());

  // The rebuilt messaging client carries the new token too.
  c.flush();
  wait(c.read(messagingClientProvider)->get(QStringLiteral("/api/ping")));
  EXPECT_EQ(server.requestLog().last().header("Authorization"), "Bearer " + refreshed.toUtf8());
}

TEST_F(TokenRefresh, ARequestUnderWayFinishesOnTheClientItStartedOn) {
  auto& c = make();
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  signIn(c);
  // Holding the client keeps the object alive after its provider has let go of it, so it can still
  // be examined and called below.
  const auto old = c.read(apiClientProvider);
  // The delay keeps the request open while the token is changed and removed underneath it.
  server.script("GET", QStringLiteral("/api/ping"), ScriptedAnswer::passThrough().after(std::chrono::milliseconds(150)));
  auto pending = old->get(QStringLiteral("/api/ping"));
  storeToken(c, QStringLiteral("token-1"));  // the same text again: no change
  // An equal token must not rebuild the client, or every repeated store would close a client in
  // use.
  EXPECT_EQ(c.read(apiClientProvider), old);
  wait(c.notifier(tokenProvider).removeToken());
  // Rebuilds what depends on the token now, so that the old client is closed by the next line and
  // not at some later time.
  c.flush();
  EXPECT_TRUE(old->isClosed());
  EXPECT_EQ(wait(std::move(pending)).status, 200) << "started before the change, it completes";
  EXPECT_THROW(wait(old->get(QStringLiteral("/api/version"))), core::RequestError) << "a closed client takes no request";
}

TEST_F(TokenRefresh, VersionHeadersThatAreNotNumbers) {
  auto& c = make();
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  server.script("GET", QStringLiteral("/api/version"),
                ScriptedAnswer::passThrough().withHeader("x-api-version", "soon").withHeader("x-latest-version", "1200"));
  EXPECT_EQ(wait(c.read(apiClientProvider)->get(QStringLiteral("/api/version"))).status, 200);
  // Each header is read on its own: "soon" gives no version, and the valid 1200 beside it is still
  // taken.
  EXPECT_EQ(c.read(versionInfoProvider).apiVersion(), std::nullopt);
  EXPECT_EQ(c.read(versionInfoProvider).latestVersion(), std::optional<int>(1200));
  EXPECT_TRUE(navigator->history().isEmpty());

  // An error answer is not a version answer: the gate looks at successes only.
  server.script("GET", QStringLiteral("/api/version"), ScriptedAnswer::status(404).withHeader("x-api-version", "9999"));
  // The caller gets the plain 404, although the same answer carries a version header of 9999.
  EXPECT_EQ(failure(c.read(apiClientProvider)->get(QStringLiteral("/api/version"))).status(), 404);
  EXPECT_TRUE(navigator->history().isEmpty());
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

TEST_F(TokenRefresh, MaintenanceIsOpenedByTheGatedClientsOnly) {
  struct Case {
    const char* name;
    // Takes the container as an argument because each round makes its own; a client fetched
    // beforehand would belong to another one.
    std::function<std::shared_ptr<core::HttpClient>(core::ProviderContainer&)> client;
    bool opens;
  };
  const Case cases[] = {
      {"core", [](core::ProviderContainer& c) { return c.read(apiClientProvider); }, true},
      {"messaging", [](core::ProviderContainer& c) { return c.read(messagingClientProvider); }, true},
      {"messenger", [](core::ProviderContainer& c) { return c.read(messengerClientProvider); }, true},
      {"supporter: no maintenance gate", [](core::ProviderContainer& c) { return c.read(supporterApiClientProvider); }, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Has to be replaced before make is called, so that the new container is built with the empty
    // stack.
    navigator = std::make_shared<RouteStackNavigator>();  // a fresh stack per client
    auto& c = make();
    // All four clients are kept alive in each round, although the round sends its requests through
    // just one of them.
    auto keep1 = c.listen(apiClientProvider, [](auto, auto&) {});
    auto keep2 = c.listen(messagingClientProvider, [](auto, auto&) {});
    auto keep3 = c.listen(messengerClientProvider, [](auto, auto&) {});
    auto keep4 = c.listen(supporterApiClientProvider, [](auto, auto&) {});
    server.script("GET", QStringLiteral("/api/version"), ScriptedAnswer::status(503), 2);
    EXPECT_EQ(failure(test.client(c)->get(QStringLiteral("/api/version"))).status(), 503);
    // The second 503 is what checks for repetition: the history below has to hold one push, not
    // two.
    EXPECT_EQ(failure(test.client(c)->get(QStringLiteral("/api/version"))).status(), 503);
    EXPECT_EQ(navigator->history(),
              test.opens ? QStringList{QStringLiteral("push:MaintenanceRoute")} : QStringList{});
    // The maintenance flag goes with the page: it is set by the clients that open it and left
    // alone by the supporter client.
    EXPECT_EQ(c.read(maintenanceProvider), test.opens);
    // A leftover 503 would otherwise be met by the next client in the list.
    server.clearScripts();
  }
}

}  // namespace
}  // namespace quorvel::testing
