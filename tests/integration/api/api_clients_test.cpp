// The four clients against the local backend over loopback: headers, gates,
// token refresh, errors without an answer and redirects.

#include "api_fixture.h"
#include "support/pending_task.h"

#include "../../unit/core/async/log_capture.h"
#include "core/async/unawaited.h"
#include "core/http/request_logger.h"
#include "data/api/api_client.h"
#include "data/api/messaging_client.h"
#include "data/api/messenger_client.h"
#include "data/api/supporter_api_client.h"
#include "data/services/auth_service.h"
#include "env/app_state_providers.h"

#include <QJsonArray>
#include <QCoroTimer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace quorvel::testing {
namespace {

using devserver::HttpResponse;
using devserver::ScriptedAnswer;

using ApiClients = ApiFixture;

TEST_F(ApiClients, EachClientSendsExactlyItsHeaders) {
  // The socket id is overridden with a fixed value so that the messaging client has one to send
  // without a live connection.
  auto& c = make({messagingSocketIdProvider.overrideWithValue(std::optional<QString>(QStringLiteral("123.456")))});
  storeToken(c, QStringLiteral("Bearer abc"));
  // Each client gets its own subscription, held to the end of the test, because the cases keep
  // using the clients after they are read.
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  auto keep2 = c.listen(messagingClientProvider, [](auto, auto&) {});
  auto keep3 = c.listen(messengerClientProvider, [](auto, auto&) {});
  auto keep4 = c.listen(supporterApiClientProvider, [](auto, auto&) {});

  struct Case {
    const char* name;
    std::shared_ptr<core::HttpClient> client;
    QList<std::pair<QByteArray, QByteArray>> expected;
  };
  const Case cases[] = {
      {"core: a token already carrying Bearer is not prefixed again", c.read(apiClientProvider),
       {{"X-Requested-With", "XMLHttpRequest"}, {"Accept", "application/json"}, {"Authorization", "Bearer abc"}}},
      {"messaging: also the socket id", c.read(messagingClientProvider),
       {{"X-Requested-With", "XMLHttpRequest"}, {"Accept", "application/json"}, {"Authorization", "Bearer abc"},
        {"X-Socket-ID", "123.456"}}},
      {"messenger", c.read(messengerClientProvider),
       {{"X-Requested-With", "XMLHttpRequest"}, {"Accept", "application/json"}, {"Authorization", "Bearer abc"}}},
      {"supporter: Accept only, never a token", c.read(supporterApiClientProvider), {{"Accept", "application/json"}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Emptying the log ties the request looked at below to this case.
    server.requestLog().clear();
    wait(test.client->get(QStringLiteral("/api/version")));
    const auto& request = server.requestLog().last();
    for (const auto& [name, value] : test.expected) EXPECT_EQ(request.header(name), value) << name.constData();
    // Any of these three headers that the case does not list must be missing. The core client is
    // checked for X-Socket-ID alone, the supporter client for all three.
    for (const char* absent : {"Authorization", "X-Requested-With", "X-Socket-ID"}) {
      const bool wanted = std::any_of(test.expected.begin(), test.expected.end(),
                                      [&](const auto& h) { return h.first == absent; });
      if (!wanted) EXPECT_FALSE(request.hasHeader(absent)) << absent;
    }
  }
}

TEST_F(ApiClients, WithoutTokenNoAuthorizationAndATokenChangeRebuildsAndClosesTheClient) {
  auto& c = make();
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  // Lets the storage read end with no token, so the client read next is the settled one and not
  // one about to be replaced.
  wait(c.future(tokenProvider));
  const auto first = c.read(apiClientProvider);
  wait(first->get(QStringLiteral("/api/version")));
  EXPECT_FALSE(server.requestLog().last().hasHeader("Authorization"));

  storeToken(c, QStringLiteral("t1"));
  // The new token only marks the client for a rebuild; the flush carries it out, and the next read
  // returns the new client.
  c.flush();
  const auto second = c.read(apiClientProvider);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->isClosed());
  EXPECT_FALSE(second->isClosed());
  wait(second->get(QStringLiteral("/api/version")));
  EXPECT_EQ(server.requestLog().last().header("Authorization"), "Bearer t1");
  // Storage holds the token as given, without the Bearer prefix that the header gets.
  EXPECT_EQ(storage->values().value(QStringLiteral("token")), QStringLiteral("t1"));
}

TEST_F(ApiClients, VersionGate) {
  auto& c = make();
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  auto client = c.read(apiClientProvider);
  // The two headers are read separately: 1109 is accepted and kept as a number, while "soon" is
  // not a number and leaves the latest version empty without failing the request.
  server.script("GET", QStringLiteral("/api/version"), ScriptedAnswer::passThrough().withHeader("x-api-version", "1109").withHeader("x-latest-version", "soon"));
  EXPECT_EQ(wait(client->get(QStringLiteral("/api/version"))).status, 200);
  EXPECT_EQ(c.read(versionInfoProvider).apiVersion(), std::optional<int>(1109));
  EXPECT_EQ(c.read(versionInfoProvider).latestVersion(), std::nullopt);
  EXPECT_TRUE(navigator->history().isEmpty());

  server.script("GET", QStringLiteral("/api/version"), ScriptedAnswer::passThrough().withHeader("x-api-version", "1200"));
  // The backend's own answer is passed through, so it is the header value 1200 that turns the
  // request into an error and opens the update page.
  const core::RequestError error = failure(client->get(QStringLiteral("/api/version")));
  EXPECT_EQ(error.message(), QStringLiteral("API version check failed"));
  EXPECT_EQ(navigator->stack(), QStringList{QStringLiteral("UpdateRoute")});

  // The scripted answers are used up, so this reply has no version headers. Both values are then
  // cleared instead of keeping those of an earlier reply.
  wait(client->get(QStringLiteral("/api/version")));
  EXPECT_EQ(c.read(versionInfoProvider).apiVersion(), std::nullopt);
  EXPECT_EQ(c.read(versionInfoProvider).latestVersion(), std::nullopt);
}

TEST_F(ApiClients, MaintenanceOpensOnceAndErrorsPassThroughUntouched) {
  auto& c = make();
  storeToken(c, QStringLiteral("t"));
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  auto client = c.read(apiClientProvider);
  server.script("GET", QStringLiteral("/api/version"), ScriptedAnswer::status(503), 2);
  EXPECT_EQ(failure(client->get(QStringLiteral("/api/version"))).status(), 503);
  EXPECT_EQ(failure(client->get(QStringLiteral("/api/version"))).status(), 503);
  // Two 503 answers push the page once, yet both callers still receive their error with the status
  // unchanged.
  EXPECT_EQ(navigator->history(), QStringList{QStringLiteral("push:MaintenanceRoute")});
  EXPECT_TRUE(c.read(maintenanceProvider));

  // Scripted for one request, so the second sign-in below is judged by the backend itself.
  server.script("POST", QStringLiteral("/api/auth/sms/sign-in"), ScriptedAnswer::errorCode(403, QStringLiteral("account_disabled")));
  const core::RequestError disabled = failure(
      c.read(authServiceProvider)->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QStringLiteral("123456")));
  EXPECT_EQ(disabled.kind(), core::RequestError::Kind::badResponse);
  EXPECT_TRUE(AuthService::isAccountDisabled(disabled.status(), disabled.data()));
  // The same body with status 422 does not count, so the status and the error code must both
  // match.
  EXPECT_FALSE(AuthService::isAccountDisabled(422, disabled.data()));

  // No answer is scripted any more: the backend refuses the code 000000 with 422, and its field
  // errors reach the caller in data().
  const core::RequestError invalid = failure(
      c.read(authServiceProvider)->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QStringLiteral("000000")));
  EXPECT_EQ(invalid.status(), 422);
  EXPECT_TRUE(invalid.data().toObject().value(QStringLiteral("errors")).toObject().contains(QStringLiteral("sign_in_code")));
  EXPECT_EQ(server.requestLog().count("POST", QStringLiteral("/api/auth/refresh")), 0);
}

TEST_F(ApiClients, ABurstOf401RefreshesOnceThenRetriesWithTheNewToken) {
  auto& c = make();
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  // The first token is kept to prove later that the refresh was sent with it and that a different
  // one replaced it.
  const QString first = signIn(c);
  c.flush();
  auto client = c.read(apiClientProvider);
  // Three requests and the first retry are refused.
  server.script("GET", QStringLiteral("/api/ping"), ScriptedAnswer::json(401, QJsonObject{}), 4);
  // The three requests are started before any is awaited, so their refusals overlap. A refused
  // request is first sent again; the fourth refusal hits such a retry, and that leads to the
  // refresh.
  auto a = client->get(QStringLiteral("/api/ping"));
  auto b = client->get(QStringLiteral("/api/ping"));
  auto d = client->get(QStringLiteral("/api/ping"));
  EXPECT_EQ(wait(std::move(a)).status, 200);
  EXPECT_EQ(wait(std::move(b)).status, 200);
  EXPECT_EQ(wait(std::move(d)).status, 200);
  // One refresh serves the three requests. It carries the old token, since the new one comes with
  // its answer.
  EXPECT_EQ(server.requestLog().count("POST", QStringLiteral("/api/auth/refresh")), 1);
  EXPECT_EQ(server.requestLog().matching("POST", QStringLiteral("/api/auth/refresh")).first().header("Authorization"),
            "Bearer " + first.toUtf8());
  const QString refreshed = *currentToken(c.read(tokenProvider));
  EXPECT_NE(refreshed, first);
  EXPECT_EQ(server.requestLog().last().header("Authorization"), "Bearer " + refreshed.toUtf8());
  // The refreshed token is also written to storage, so it would be the one read at the next start.
  EXPECT_EQ(storage->values().value(QStringLiteral("token")), refreshed);

  // Analytics is never retried.
  server.script("POST", QStringLiteral("/api/analytics"), ScriptedAnswer::json(401, QJsonObject{}));
  const qsizetype before = server.requestLog().size();
  // The client is read again because the refresh changed the token, and a token change replaces
  // the client and closes the earlier one.
  EXPECT_EQ(failure(c.read(apiClientProvider)->post(QStringLiteral("/api/analytics"), QJsonObject{})).status(), 401);
  // Growth by exactly one rules out both a retry and a refresh request for this 401.
  EXPECT_EQ(server.requestLog().size(), before + 1);
}

TEST_F(ApiClients, AHangingRetryAfter401HoldsUpNoOtherRequestsError) {
  auto& c = make();
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  signIn(c);
  c.flush();
  auto client = c.read(apiClientProvider);
  // Refused, then its retry is never answered.
  server.script("GET", QStringLiteral("/api/slow"), ScriptedAnswer::json(401, QJsonObject{}));
  // Scripted answers are used in the order they were added: the first request gets the 401, its
  // retry gets the hang.
  server.script("GET", QStringLiteral("/api/slow"), ScriptedAnswer::hang());
  // Starts the request without waiting for it, so the test can go on while it stays open and look
  // at its state later.
  PendingTask<core::HttpReply> slow(client->get(QStringLiteral("/api/slow")));
  // A count of 2 means that the retry has reached the server, so from here on the request is known
  // to be hanging. Without this wait the next request could finish before the situation under test
  // exists.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestLog().count("GET", QStringLiteral("/api/slow")) == 2; }, 10000));

  server.script("GET", QStringLiteral("/api/broken"), ScriptedAnswer::status(500));
  PendingTask<core::HttpReply> broken(client->get(QStringLiteral("/api/broken")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return broken.done(); }, 10000)) << "held up behind the hanging retry";
  try {
    // Raises the task's stored error; reaching the next line would mean that the 500 was
    // swallowed.
    broken.rethrow();
    ADD_FAILURE() << "the request did not fail";
  } catch (const core::RequestError& error) {
    EXPECT_EQ(error.status(), 500);
  }
  // Another refused request is retried meanwhile too.
  server.script("GET", QStringLiteral("/api/version"), ScriptedAnswer::json(401, QJsonObject{}));
  // Refused once, so the retry gets the backend's normal answer. It must not queue behind the
  // retry that hangs.
  PendingTask<core::HttpReply> other(client->get(QStringLiteral("/api/version")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.done(); }, 10000));
  other.rethrow();
  EXPECT_EQ(other.value()->status, 200);

  // Still open after the other two have finished, which shows that neither was waiting for it.
  EXPECT_FALSE(slow.done());
  // Stopping the server ends the connection left hanging, and with it the request. No further
  // request can be served after this.
  server.stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return slow.done(); }, 10000));
  // One refusal followed by a good retry, or by a retry without an answer, is not enough to ask
  // for a new token.
  EXPECT_EQ(server.requestLog().count("POST", QStringLiteral("/api/auth/refresh")), 0);
}

TEST_F(ApiClients, RefreshAnswered500SignsOutLocally_401LeavesTheSignIn) {
  auto& c = make();
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  signIn(c);
  c.flush();

  // Two refusals are needed to reach the refresh: the request itself and its first retry.
  server.script("GET", QStringLiteral("/api/ping"), ScriptedAnswer::json(401, QJsonObject{}), 2);
  server.script("POST", QStringLiteral("/api/auth/refresh"), ScriptedAnswer::json(401, QJsonObject{}));
  // When the refresh is refused as well, the caller gets the 401, the stored token stays and no
  // state is reset.
  EXPECT_EQ(failure(c.read(apiClientProvider)->get(QStringLiteral("/api/ping"))).status(), 401);
  EXPECT_TRUE(storage->values().contains(QStringLiteral("token")));
  EXPECT_TRUE(resets->calls.isEmpty());

  server.script("GET", QStringLiteral("/api/ping"), ScriptedAnswer::json(401, QJsonObject{}), 2);
  server.script("POST", QStringLiteral("/api/auth/refresh"), ScriptedAnswer::status(500));
  // Here the caller sees the status of the failed refresh, 500, and not the 401 that led to it.
  EXPECT_EQ(failure(c.read(apiClientProvider)->get(QStringLiteral("/api/ping"))).status(), 500);
  // The token is gone from storage and from the provider, the landing page is the one page on the
  // stack, and the resets ran for app first, then messaging.
  EXPECT_FALSE(storage->values().contains(QStringLiteral("token")));
  EXPECT_EQ(currentToken(c.read(tokenProvider)), std::nullopt);
  EXPECT_EQ(navigator->stack(), QStringList{QStringLiteral("LandingRoute")});
  EXPECT_EQ(resets->calls, (QStringList{QStringLiteral("app"), QStringLiteral("messaging")}));
}

TEST_F(ApiClients, NoAnswerErrorsAreToldApartFromServerAnswers) {
  auto& c = make();
  auto keep = c.listen(supporterApiClientProvider, [](auto, auto&) {});
  auto client = c.read(supporterApiClientProvider);
  // The network layer sends a request again once when the connection closes
  // before any answer byte, so the drop is scripted for both.
  server.script("GET", QStringLiteral("/api/version"), ScriptedAnswer::drop(), 2);
  const core::RequestError dropped = failure(client->get(QStringLiteral("/api/version")));
  EXPECT_TRUE(dropped.isNoAnswer());
  EXPECT_FALSE(dropped.hasResponse());
  EXPECT_EQ(dropped.kind(), core::RequestError::Kind::connection);

  // The 30 second delay keeps the answer away long enough for the cancellation to come first.
  server.script("GET", QStringLiteral("/api/version"), ScriptedAnswer::passThrough().after(std::chrono::seconds(30)));
  core::CancelToken cancel;
  // The request is prepared by hand because the cancel token has to be attached before it is sent.
  // The token is declared first, so it outlives the request that points to it.
  auto request = client->prepare("GET", QStringLiteral("/api/version"));
  request.cancelToken = &cancel;
  // Cancelling when the server reports the request makes sure it is really under way. With the
  // token as context object, the connection ends when the token is destroyed.
  QObject::connect(&server, &devserver::DevServer::requestReceived, &cancel, [&cancel] { cancel.cancel(); });
  const core::RequestError cancelled = failure(client->fetch(request));
  EXPECT_EQ(cancelled.kind(), core::RequestError::Kind::cancelled);
  // A cancelled request counts as having no answer, so code that tells it from a lost connection
  // must look at kind().
  EXPECT_TRUE(cancelled.isNoAnswer());
}

TEST_F(ApiClients, DestroyingAClientCancelsItsRequestsUnderWayButClosingDoesNot) {
  server.script("GET", QStringLiteral("/api/version"), ScriptedAnswer::passThrough().after(std::chrono::seconds(30)));
  // Made without a container, so this pointer is the test's one handle on the client and resetting
  // it can destroy the client.
  auto client = std::make_shared<core::HttpClient>(base);
  auto pending = client->get(QStringLiteral("/api/version"));
  // Closing comes before the reset on purpose: the request must survive this and still reach the
  // server, or the reset below would never run.
  client->close();
  // Nothing else holds the client once the request has reached the server.
  QObject::connect(&server, &devserver::DevServer::requestReceived, &server, [&client] { client.reset(); });
  const core::RequestError cancelled = failure(std::move(pending));
  // Shows that the handler ran, so the cancellation came from the reset and not from close().
  EXPECT_EQ(client, nullptr);
  EXPECT_EQ(cancelled.kind(), core::RequestError::Kind::cancelled);
  EXPECT_FALSE(cancelled.hasResponse());

  // A closed client that is still held finishes what it started.
  server.script("GET", QStringLiteral("/api/version"), ScriptedAnswer::passThrough());
  // The handler above is still connected, but it resets the already empty `client`; this one stays
  // held to the end.
  auto kept = std::make_shared<core::HttpClient>(base);
  auto request = kept->get(QStringLiteral("/api/version"));
  kept->close();
  EXPECT_TRUE(wait(std::move(request)).isSuccess());
}

// A request started without an awaiter holds its client through its own
// frame; only the end of the container can free them. A rebuild of the
// client (a new token) lets the request finish; the container's end aborts it.
TEST_F(ApiClients, TheContainersEndCancelsRequestsThatHoldTheirOwnClient) {
  // The count of 4 gives each of the four clients one delayed answer.
  server.script("GET", QStringLiteral("/api/version"), ScriptedAnswer::passThrough().after(std::chrono::seconds(30)), 4);
  struct Outcome {
    bool done = false;
    std::optional<core::RequestError::Kind> error;
  };
  // Both arguments are taken by value, so the coroutine frame owns a share of the client until the
  // request ends. The lambda captures nothing, which lets the coroutine run on independently of
  // the lambda object.
  auto send = [](std::shared_ptr<core::HttpClient> client, std::shared_ptr<Outcome> outcome) -> QCoro::Task<void> {
    try {
      co_await client->get(QStringLiteral("/api/version"));
    } catch (const core::RequestError& error) {
      outcome->error = error.kind();
    }
    // Reached after success and after a RequestError alike; `error` tells the two apart.
    outcome->done = true;
  };
  // Each client with a subscription that keeps it built.
  using Start = std::function<std::pair<core::ProviderSubscription, std::shared_ptr<core::HttpClient>>(
      core::ProviderContainer&)>;
  // Wraps a provider in a common function type, since the providers may differ in type. The
  // provider is captured by reference and has to outlive the returned function.
  auto started = [](const auto& provider) -> Start {
    return [&provider](core::ProviderContainer& c) {
      auto keep = c.listen(provider, [](auto, auto&) {});
      return std::make_pair(std::move(keep), std::shared_ptr<core::HttpClient>(c.read(provider)));
    };
  };
  const std::pair<const char*, Start> cases[] = {
      {"core", started(apiClientProvider)},
      {"messaging", started(messagingClientProvider)},
      {"messenger", started(messengerClientProvider)},
      {"supporter", started(supporterApiClientProvider)},
  };
  for (const auto& [name, start] : cases) {
    SCOPED_TRACE(name);
    // A new container for each case, because the case before it ended by destroying its own.
    auto& c = make();
    auto [keep, client] = start(c);
    auto outcome = std::make_shared<Outcome>();
    const qsizetype before = server.requestLog().size();
    // The client is moved in, so the test keeps no share of it and the coroutine holds its own.
    core::unawaited(send(std::move(client), outcome), QStringLiteral("test request"));
    // The container must not end before the request is on its way, or the case would not cover a
    // request in progress.
    QTRY_VERIFY_WITH_TIMEOUT(server.requestLog().size() > before, 10000);
    EXPECT_FALSE(outcome->done);
    // The subscription is closed first, so that what remains to end the request is the destruction
    // of the container.
    keep.close();
    container.reset();
    // Far below the 30 second delay of the answer, so finishing in time already points to a
    // cancellation; the error kind confirms it.
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
    EXPECT_EQ(outcome->error, core::RequestError::Kind::cancelled);
  }
}

TEST_F(ApiClients, ARedirectToAnotherHostDropsTheToken) {
  // A second server with its own base URL and its own request log stands for the foreign host.
  devserver::DevServer other;
  ASSERT_TRUE(other.start());
  other.route("GET", QStringLiteral("/elsewhere"), [](const devserver::HttpRequest&) {
    return HttpResponse::json(QJsonObject{{QStringLiteral("ok"), true}});
  });
  // The full address makes the redirect leave the first server, while the one for /api/here is a
  // bare path and stays on it.
  const QByteArray elsewhere = other.baseUrl().toString().toUtf8() + "/elsewhere";
  server.route("GET", QStringLiteral("/api/moved"), [elsewhere](const devserver::HttpRequest&) {
    return HttpResponse::empty(302).withHeader("Location", elsewhere);
  });
  server.route("GET", QStringLiteral("/api/here"), [](const devserver::HttpRequest&) {
    return HttpResponse::empty(302).withHeader("Location", "/api/version");
  });
  auto& c = make();
  storeToken(c, QStringLiteral("secret-token"));
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  auto client = c.read(apiClientProvider);

  EXPECT_EQ(wait(client->get(QStringLiteral("/api/moved"))).status, 200);
  ASSERT_EQ(other.requestLog().size(), 1);
  // Just the token is withheld from the other host: the Accept header still arrives there.
  EXPECT_FALSE(other.requestLog().last().hasHeader("Authorization"));
  EXPECT_EQ(other.requestLog().last().header("Accept"), "application/json");

  EXPECT_EQ(wait(client->get(QStringLiteral("/api/here"))).status, 200);
  EXPECT_EQ(server.requestLog().last().path, QStringLiteral("/api/version"));
  // A redirect within the same host keeps the token, so following it does not turn the request
  // into an anonymous one.
  EXPECT_EQ(server.requestLog().last().header("Authorization"), "Bearer secret-token");
}

TEST_F(ApiClients, IdsAreEncodedAsPathSegmentsAndQueryValuesAreEncoded) {
  auto& c = make();
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  signIn(c);
  c.flush();
  const RecoveryCodeModel code = wait(c.read(authServiceProvider)->getRecoveryCode(QStringLiteral("../x?y=1 #")));
  // The id contains a slash, a question mark, a space and a hash. Encoded, they stay inside one
  // path segment; a raw "../" would climb out of recovery-codes, and a raw "?" would start the
  // query.
  EXPECT_EQ(server.requestLog().last().path, QStringLiteral("/api/recovery-codes/..%2Fx%3Fy%3D1%20%23"));
  // The answer repeats the id in its plain form, so it was decoded exactly once on the way.
  EXPECT_EQ(code.code(), QStringLiteral("RC-../x?y=1 #"));

  wait(c.read(apiClientProvider)->get(QStringLiteral("/api/version"), {{QStringLiteral("q"), QStringLiteral("a&b=c d+")}}));
  EXPECT_EQ(server.requestLog().last().queryItem(QStringLiteral("q")), QStringLiteral("a&b=c d+"));
  // An unencoded "&" would have split the value into q=a and a second item named b.
  EXPECT_FALSE(server.requestLog().last().query.hasQueryItem(QStringLiteral("b")));
}

TEST_F(ApiClients, TheRequestLoggerMasksSecretsAndNeverFeedsTheLogSink) {
  QStringList printed;
  // The secret sits in a default header, so the logger has to mask headers as well as the bodies
  // sent and received.
  auto client = std::make_shared<core::HttpClient>(base, QList<core::HttpClient::Header>{{"Authorization", "Bearer sekret"}});
  client->addInterceptor(std::make_shared<core::RequestLogger>(
      core::RequestLogger::Switches{true, true, true, true, true}, [&](const QString& line) { printed.append(line); }));
  core::testing::LogCapture sink;
  wait(client->post(QStringLiteral("/api/auth/sms/sign-in"),
                    QJsonObject{{QStringLiteral("country_code"), QStringLiteral("+1")},
                                {QStringLiteral("phone"), QStringLiteral("5550100")},
                                {QStringLiteral("sign_in_code"), QStringLiteral("123456")}}));
  const QString all = printed.join(QLatin1Char('\n'));
  EXPECT_FALSE(all.contains(QStringLiteral("sekret")));
  EXPECT_FALSE(all.contains(QStringLiteral("123456")));
  EXPECT_FALSE(all.contains(QStringLiteral("token-1")));  // the access token of the answer
  // The country code and the masked header must be there, or the checks above would also pass with
  // nothing printed.
  EXPECT_TRUE(all.contains(QStringLiteral("+1")));
  EXPECT_TRUE(all.contains(QStringLiteral("Bearer ***")));
  for (const QString& line : printed) EXPECT_LE(line.size(), core::RequestLogger::kLineWidth);
  EXPECT_TRUE(sink.lines.isEmpty());

  // With the real printer too, nothing reaches the sink (no breadcrumbs).
  auto quiet = std::make_shared<core::HttpClient>(base);
  // No printer is passed, so the logger's default output is used.
  quiet->addInterceptor(std::make_shared<core::RequestLogger>(core::RequestLogger::Switches{true, true, true, true, true}));
  wait(quiet->get(QStringLiteral("/api/version")));
  EXPECT_TRUE(sink.lines.isEmpty());
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

// A keychain that answers a little later, as the platform's does.
class SlowStorage final : public core::SecureStorage {
 public:
  // Awaiting a 50 ms timer returns control to the event loop, so the token provider stays
  // unfinished while the test reads the client. A key that is not stored gives an empty optional.
  QCoro::Task<std::optional<QString>> read(QString key) override {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(50);
    co_await timer;
    co_return values.value(key);
  }
  QCoro::Task<void> write(QString key, QString value) override {
    values.insert(key, value);
    co_return;
  }
  QCoro::Task<void> remove(QString key) override {
    values.remove(key);
    co_return;
  }
  QHash<QString, std::optional<QString>> values;
};

TEST_F(ApiClients, AStoredTokenStillBeingReadGivesAClientWithoutItThenARebuiltOne) {
  auto slow = std::make_shared<SlowStorage>();
  slow->values.insert(QStringLiteral("token"), QStringLiteral("stored"));
  // A separate container whose storage is the slow one.
  core::ProviderContainer c({}, {secureStorageProvider.overrideWithValue(std::shared_ptr<core::SecureStorage>(slow))});
  auto keep = c.listen(apiClientProvider, [](auto, auto&) {});
  const auto early = c.read(apiClientProvider);
  EXPECT_FALSE(early->header("Authorization").has_value()) << "built while the token is still being read";
  // Once the 50 ms are over the token is known; the flush then replaces the early client and
  // closes it.
  wait(c.future(tokenProvider));
  c.flush();
  const auto later = c.read(apiClientProvider);
  EXPECT_NE(later, early);
  EXPECT_TRUE(early->isClosed());
  EXPECT_EQ(later->header("Authorization"), "Bearer stored");
}

TEST_F(ApiClients, TheLoggerMasksEverySecretOfTheAuthBodies) {
  struct Case {
    const char* name;
    QJsonObject body;
    // `secret` must not occur in the masked text and `kept` must. The second check guards against
    // passing by masking everything.
    const char* secret;
    const char* kept;
  };
  // Masking goes into nested objects. A "code" inside data is hidden, whereas "error_code" stays
  // readable; that last case has no secret, so its first check uses a text the body does not
  // contain.
  const Case cases[] = {
      {"sign-in code", QJsonObject{{QStringLiteral("country_code"), QStringLiteral("+44")}, {QStringLiteral("sign_in_code"), QStringLiteral("482913")}},
       "482913", "+44"},
      {"registration code and invitation", QJsonObject{{QStringLiteral("sms_code"), QStringLiteral("771204")},
                                                       {QStringLiteral("invite_code"), QStringLiteral("INV-SECRET")},
                                                       {QStringLiteral("phone"), QStringLiteral("5550100")}},
       "771204", "5550100"},
      {"token answer", QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("access_token"), QStringLiteral("tok-abc")}}}},
       "tok-abc", "data"},
      {"recovery code answer",
       QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("code"), QStringLiteral("RC-7731")},
                                                        {QStringLiteral("expires_at"), QStringLiteral("2030-01-01")}}}},
       "RC-7731", "2030-01-01"},
      {"error code stays readable", QJsonObject{{QStringLiteral("error_code"), QStringLiteral("account_disabled")}},
       "no secret here", "account_disabled"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const QString masked = core::RequestLogger::maskedBody(QJsonValue(test.body));
    EXPECT_FALSE(masked.contains(QString::fromLatin1(test.secret))) << masked.toStdString();
    EXPECT_TRUE(masked.contains(QString::fromLatin1(test.kept))) << masked.toStdString();
  }
  EXPECT_EQ(core::RequestLogger::maskedHeader("Authorization", "Bearer tok-abc"), QStringLiteral("Bearer ***"));
  // The part after the bar is masked too, not just the number before it.
  EXPECT_EQ(core::RequestLogger::maskedHeader("Authorization", "Bearer 12|half-two"), QStringLiteral("Bearer ***"));
  // Bodies that are not JSON, and addresses, go through the same masking.
  EXPECT_EQ(core::RequestLogger::maskedBody(QByteArray("phone=5550100&sign_in_code=482913")),
            QStringLiteral("phone=5550100&sign_in_code=***"));

  QStringList printed;
  core::HttpClient client(base);
  client.addInterceptor(std::make_shared<core::RequestLogger>(
      core::RequestLogger::Switches{true, true, true, true, true}, [&](const QString& line) { printed.append(line); }));
  // Here the secret travels in the query, so it would appear in the printed address if that were
  // not masked.
  wait(client.get(QStringLiteral("/api/version"), {{QStringLiteral("sign_in_code"), QStringLiteral("482913")}}));
  EXPECT_FALSE(printed.join(QLatin1Char('\n')).contains(QStringLiteral("482913")));
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

TEST_F(ApiClients, TheThreeTokenClientsAreRebuiltOnEveryTokenChange) {
  auto& c = make();
  auto keep1 = c.listen(apiClientProvider, [](auto, auto&) {});
  auto keep2 = c.listen(messagingClientProvider, [](auto, auto&) {});
  auto keep3 = c.listen(messengerClientProvider, [](auto, auto&) {});
  auto keep4 = c.listen(supporterApiClientProvider, [](auto, auto&) {});
  wait(c.future(tokenProvider));
  // Reads the providers at each call, so calling it before and after a change gives the clients of
  // both moments.
  auto clients = [&c] {
    return QList<std::shared_ptr<core::HttpClient>>{c.read(apiClientProvider), c.read(messagingClientProvider),
                                                     c.read(messengerClientProvider)};
  };
  const auto supporter = c.read(supporterApiClientProvider);
  // Covers a first token, its replacement by another and its removal, each step starting from the
  // state the one before left.
  for (const std::optional<QString>& token : {std::optional<QString>(QStringLiteral("t1")),
                                             std::optional<QString>(QStringLiteral("t2")),
                                             std::optional<QString>()}) {
    SCOPED_TRACE(token.value_or(QStringLiteral("(removed)")).toStdString());
    const auto before = clients();
    if (token) {
      storeToken(c, *token);
    } else {
      wait(c.notifier(tokenProvider).removeToken());
    }
    // Without the flush the reads below could still return the clients of the earlier token.
    c.flush();
    const auto after = clients();
    for (int i = 0; i < 3; ++i) {
      EXPECT_NE(after[i], before[i]) << i;
      EXPECT_TRUE(before[i]->isClosed()) << i;
      EXPECT_EQ(after[i]->header("Authorization"),
                token ? std::optional<QByteArray>("Bearer " + token->toUtf8()) : std::nullopt)
          << i;
    }
    // This client carries no token, so the same object must survive the three changes and still be
    // open at the end.
    EXPECT_EQ(c.read(supporterApiClientProvider), supporter) << "the supporter client never changes";
  }
  EXPECT_FALSE(supporter->isClosed());
}

}  // namespace
}  // namespace quorvel::testing
