/*
 * Drives a DevServer over loopback HTTP and checks what a client sees of its routes, scripted
 * answers, delays, drops, request log and envelope intake. Each test gets its own started server
 * and a probe aimed at its base URL. The probe blocks in a nested event loop until its reply
 * finishes, which lets signals and timers on the server object run while the test waits. Scripts,
 * logged requests and stored envelopes live in that one server, so nothing queued in one test
 * reaches the next.
 */
#include "devserver/dev_server.h"
#include "integration/devserver/http_probe.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quorvel::devserver::DevServer;
using quorvel::devserver::HttpRequest;
using quorvel::devserver::HttpResponse;
using quorvel::devserver::ScriptedAnswer;
using quorvel::devserver::test::HttpProbe;

namespace {

class DevServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The base URL carries the port chosen at start, so the probe can be built only afterwards. A
    // fatal failure here makes GoogleTest skip the test body, so no test runs with a null probe.
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    probe = std::make_unique<HttpProbe>(server.baseUrl());
  }

  // Declared before the probe and therefore destroyed after it: the client side is gone before the
  // server goes.
  DevServer server;
  std::unique_ptr<HttpProbe> probe;
};

TEST_F(DevServerTest, ListensOnLoopbackWithAnEphemeralPort) {
  // Zero is what a socket is given to mean "any free port", so a non-zero value shows that the
  // bound port is reported.
  EXPECT_NE(server.port(), 0);
  EXPECT_EQ(server.baseUrl().host(), "127.0.0.1");
  EXPECT_EQ(server.baseUrl().port(), server.port());
}

TEST_F(DevServerTest, VersionRouteReportsTheConfiguredBuildNumber) {
  auto first = probe->get("/api/version");
  ASSERT_TRUE(first.finished);
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.json().value("version").toInt(), QUORVEL_BUILD_NUMBER);

  // Changed on the running server: the very next answer has to carry 1200, with no restart
  // between.
  server.setBuildNumber(1200);
  EXPECT_EQ(probe->get("/api/version").json().value("version").toInt(), 1200);
}

TEST_F(DevServerTest, UnknownPathsAnswer404AndWrongMethods405) {
  // The second path does exist for GET, so a DELETE there is told that the method is wrong, not
  // that the path is unknown.
  EXPECT_EQ(probe->get("/api/nothing-here").status, 404);
  EXPECT_EQ(probe->send("DELETE", "/api/version", {}).status, 405);
}

// One row of the table below: the answer to queue and what the client must then see. An empty body
// stands for a reply that holds no JSON object, and an empty header skips the header check.
struct ScriptCase {
  const char* name;
  ScriptedAnswer answer;
  int status;
  QJsonObject body;
  QByteArray header;
  QByteArray headerValue;
};

TEST_F(DevServerTest, ScriptedAnswersWinOnceThenTheRouteAnswersAgain) {
  const QJsonObject errors{{"phone", QJsonArray{"The phone is invalid."}}};
  const ScriptCase cases[] = {
      {"401", ScriptedAnswer::errorCode(401, "token_expired"), 401,
       QJsonObject{{"error_code", "token_expired"}}, {}, {}},
      {"403", ScriptedAnswer::errorCode(403, "user_blocked"), 403,
       QJsonObject{{"error_code", "user_blocked"}}, {}, {}},
      {"422", ScriptedAnswer::validationErrors(errors), 422, QJsonObject{{"errors", errors}}, {}, {}},
      {"500", ScriptedAnswer::status(500), 500, {}, {}, {}},
      {"503 with version headers",
       ScriptedAnswer::status(503).withHeader("x-api-version", "1100").withHeader(
           "x-latest-version", "1150"),
       503, {}, "x-latest-version", "1150"},
      {"custom body",
       ScriptedAnswer::status(200).withBody("plain words", "text/plain"), 200, {}, "content-type",
       "text/plain"},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a count the script covers one request, so the second get of this round falls through
    // to the route.
    server.script("GET", "/api/version", c.answer);
    auto scripted = probe->get("/api/version");
    ASSERT_TRUE(scripted.finished);
    EXPECT_EQ(scripted.status, c.status);
    // Text that is not JSON, such as "plain words", parses to an empty object, which equals the
    // default body of that row.
    EXPECT_EQ(scripted.json(), c.body);
    if (!c.header.isEmpty()) {
      EXPECT_EQ(scripted.header(c.header), c.headerValue);
    }
    // Checked before the normal request: a script still queued here would answer that one and blur
    // the result.
    EXPECT_EQ(server.pendingScripts(), 0);

    auto normal = probe->get("/api/version");
    EXPECT_EQ(normal.status, 200);
    EXPECT_EQ(normal.json().value("version").toInt(), QUORVEL_BUILD_NUMBER);
  }
  EXPECT_EQ(probe->get("/api/version").status, 200);
}

TEST_F(DevServerTest, ScriptsCoverTheNextNRequestsInQueueOrder) {
  // The scripts are used up in the order they were queued: 503 twice for the count of 2, then 401
  // once, and the fourth request gets the route's own 200.
  server.script("GET", "/api/version", ScriptedAnswer::status(503), 2);
  server.script("GET", "/api/version", ScriptedAnswer::errorCode(401, "unauthenticated"));
  server.script("POST", "/api/version", ScriptedAnswer::status(500));  // other method: untouched

  EXPECT_EQ(probe->get("/api/version").status, 503);
  EXPECT_EQ(probe->get("/api/version").status, 503);
  EXPECT_EQ(probe->get("/api/version").status, 401);
  EXPECT_EQ(probe->get("/api/version").status, 200);
  // What is left is the POST script, which the four GETs passed by.
  EXPECT_EQ(server.pendingScripts(), 1);
}

TEST_F(DevServerTest, PassThroughScriptAddsHeadersToEveryNormalAnswerUntilCleared) {
  // The pass-through script leaves status and body to the route and only adds its header. With
  // kAlways it is not used up, which is why three rounds are tried and why only clearScripts()
  // ends it.
  server.script("*", "/api/version",
                ScriptedAnswer::passThrough().withHeader("x-api-version", "1100"),
                DevServer::kAlways);
  for (int i = 0; i < 3; ++i) {
    auto result = probe->get("/api/version");
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.json().value("version").toInt(), QUORVEL_BUILD_NUMBER);
    EXPECT_EQ(result.header("x-api-version"), "1100");
  }
  server.clearScripts();
  EXPECT_TRUE(probe->get("/api/version").header("x-api-version").isEmpty());
}

TEST_F(DevServerTest, RoutesBindPlaceholdersAndTheLastRegisteredWins) {
  server.route("POST", "/api/posts/<id>/likes", [](const HttpRequest& r) {
    return HttpResponse::json(QJsonObject{{"post", r.param("id")}, {"by", r.queryItem("user")}},
                              201);
  });
  // The placeholder value arrives percent-decoded, so "a%20b" is bound as "a b"; the query is kept
  // apart from the path and does not disturb the match.
  auto liked = probe->send("POST", "/api/posts/a%20b/likes?user=7", "{}");
  EXPECT_EQ(liked.status, 201);
  EXPECT_EQ(liked.json(), (QJsonObject{{"post", "a b"}, {"by", "7"}}));

  // A placeholder needs a non-empty segment, and a trailing slash makes another path, so neither
  // of these matches the pattern.
  EXPECT_EQ(probe->send("POST", "/api/posts//likes", "{}").status, 404);
  EXPECT_EQ(probe->send("POST", "/api/posts/1/likes/", "{}").status, 404);

  // The same method and pattern again: the newer handler answers, 204 in place of 201.
  server.route("POST", "/api/posts/<id>/likes",
               [](const HttpRequest&) { return HttpResponse::empty(204); });
  EXPECT_EQ(probe->send("POST", "/api/posts/1/likes", "{}").status, 204);

  // A script path may hold a placeholder as well, so this one catches the request for post 2 and
  // wins over both handlers.
  server.script("POST", "/api/posts/<id>/likes", ScriptedAnswer::status(409));
  EXPECT_EQ(probe->send("POST", "/api/posts/2/likes", "{}").status, 409);
}

TEST_F(DevServerTest, HeadFallsBackToTheGetRouteWithoutABody) {
  auto head = probe->send("HEAD", "/api/version", {});
  ASSERT_TRUE(head.finished);
  EXPECT_EQ(head.status, 200);
  EXPECT_TRUE(head.body.isEmpty());
  // Eleven characters up to the colon, four digits and the closing brace make 16. A build number
  // with another count of digits changes this value.
  EXPECT_EQ(head.header("Content-Length"), "16");  // {"version":1109}
  // The connection is still in step: the next answer is read correctly.
  EXPECT_EQ(probe->get("/api/version").json().value("version").toInt(), QUORVEL_BUILD_NUMBER);
}

TEST_F(DevServerTest, DeferredRoutesAnswerLaterAndKeepScriptedHeaders) {
  // The handler writes to this local by reference while the server outlives the test body, so no
  // request for /api/poll may come after the test returns.
  DevServer::Responder parked;
  server.routeDeferred("GET", "/api/poll", [&parked](const HttpRequest&, DevServer::Responder r) {
    parked = std::move(r);
  });
  server.script("GET", "/api/poll", ScriptedAnswer::passThrough().withHeader("x-api-version", "1"));
  // Answer from the event loop once the request has been parked.
  QObject::connect(&server, &DevServer::requestReceived, &server, [&] {
    // The zero timer puts the answer off until control is back in the event loop, so it does not
    // matter whether the signal comes before or after the handler has stored its responder.
    QTimer::singleShot(0, &server, [&] {
      // A fatal assertion inside a lambda leaves only the lambda; the probe would then run into
      // its own timeout and the checks below would fail too.
      ASSERT_TRUE(parked);
      parked(HttpResponse::json(QJsonObject{{"event", "ready"}}));
    });
  });
  auto result = probe->get("/api/poll");
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.json().value("event").toString(), "ready");
  EXPECT_EQ(result.header("x-api-version"), "1");
}

TEST_F(DevServerTest, AHandlerThatThrowsAnswers500) {
  // The return type is spelled out because a body that only throws would be deduced as void.
  server.route("GET", "/api/broken",
               [](const HttpRequest&) -> HttpResponse { throw std::runtime_error("boom"); });
  auto result = probe->get("/api/broken");
  EXPECT_EQ(result.status, 500);
  EXPECT_EQ(result.json().value("message").toString(), "boom");
}

TEST_F(DevServerTest, DelayedAnswerArrivesLateEnoughToTripAClientTimeout) {
  // The client gives up after 50 ms, well before the 400 ms delay ends, so it has an error and no
  // status. The aborted request has still used up the script, or the next get would see 503.
  server.script("GET", "/api/version", ScriptedAnswer::status(503).after(400ms));
  auto timedOut = probe->get("/api/version", 50);
  ASSERT_TRUE(timedOut.finished);
  EXPECT_NE(timedOut.error, QNetworkReply::NoError);
  EXPECT_FALSE(timedOut.status.has_value());

  server.script("GET", "/api/version",
                ScriptedAnswer::passThrough().withHeader("x-late", "yes").after(100ms));
  auto late = probe->get("/api/version");
  EXPECT_EQ(late.status, 200);
  EXPECT_EQ(late.header("x-late"), "yes");
  EXPECT_EQ(late.json().value("version").toInt(), QUORVEL_BUILD_NUMBER);
}

TEST_F(DevServerTest, DroppedConnectionGivesTheClientNoAnswer) {
  // QNetworkAccessManager re-sends an idempotent request once when the
  // connection closes before any answer, so a drop that the client is meant to
  // see has to cover that second attempt too.
  server.script("GET", "/api/version", ScriptedAnswer::drop(), 2);
  auto dropped = probe->get("/api/version");
  ASSERT_TRUE(dropped.finished);
  EXPECT_EQ(dropped.error, QNetworkReply::RemoteHostClosedError);
  EXPECT_FALSE(dropped.status.has_value());
  // Dropped requests are logged too: one entry for the first attempt and one for the repeat.
  EXPECT_EQ(server.requestLog().count("GET", "/api/version"), 2);

  server.clearScripts();
  EXPECT_EQ(probe->get("/api/version").status, 200);
}

TEST_F(DevServerTest, RequestLogRecordsEveryRequestAndCanBeCleared) {
  QSignalSpy received(&server, &DevServer::requestReceived);
  // A scripted answer does not keep the request out of the log or stop the signal, hence two
  // entries and two signals below.
  server.script("POST", "/api/items", ScriptedAnswer::status(422));
  probe->send("POST", "/api/items?page=2&q=a%20b", R"({"name":"x"})",
              {{"Authorization", "Bearer abc"}, {"Content-Type", "application/json"}});
  probe->get("/api/version");

  ASSERT_EQ(server.requestLog().size(), 2);
  // Only a reference, so everything read through it comes before the log is cleared.
  const HttpRequest& posted = server.requestLog().all().first();
  EXPECT_EQ(posted.method, "POST");
  EXPECT_EQ(posted.path, "/api/items");
  EXPECT_EQ(posted.queryItem("page"), "2");
  EXPECT_EQ(posted.queryItem("q"), "a b");
  // Sent as "Authorization" and looked up in lower case: header names are matched without regard
  // to case.
  EXPECT_EQ(posted.header("authorization"), "Bearer abc");
  EXPECT_EQ(posted.jsonObject(), (QJsonObject{{"name", "x"}}));
  EXPECT_EQ(server.requestLog().last().path, "/api/version");
  EXPECT_EQ(received.count(), 2);

  server.requestLog().clear();
  EXPECT_TRUE(server.requestLog().isEmpty());
}

TEST_F(DevServerTest, EnvelopeIntakeStoresWhatItCanParseFromAKeyHolder) {
  QSignalSpy stored(&server, &DevServer::envelopeReceived);
  const QByteArray auth = "Sentry sentry_version=7, sentry_key=k1";
  // Item lengths count bytes, so a payload may hold newlines; an item without
  // a length runs to the end of its line.
  const QByteArray envelope =
      "{\"event_id\":\"e1\"}\n"
      "{\"type\":\"attachment\",\"length\":7}\nab\ncd\xC3\xA9\n"
      "{\"type\":\"event\"}\n{\"level\":\"error\"}\n";
  // The key may come in the header or, as in the next request, in the query. That second envelope
  // has a header line and no items, and is stored all the same.
  EXPECT_EQ(probe->send("POST", "/api/7/envelope/", envelope, {{"X-Sentry-Auth", auth}}).status, 200);
  EXPECT_EQ(probe->send("POST", "/api/7/envelope/?sentry_key=k2", "{}\n").status, 200);

  const QByteArray malformed[] = {
      "not json\n",
      "{}\n{\"length\":2}\nab\n",                  // item without a type
      "{}\n{\"type\":\"event\",\"length\":50}\nab\n",  // shorter than its length
      "{}\n{\"type\":\"event\",\"length\":1}\nab\n",   // longer than its length
  };
  for (const QByteArray& body : malformed) {
    // The key is valid here, so the 400 can only come from the body.
    EXPECT_EQ(probe->send("POST", "/api/7/envelope/", body, {{"X-Sentry-Auth", auth}}).status, 400)
        << body.toStdString();
  }
  EXPECT_EQ(probe->send("POST", "/api/7/envelope/", envelope).status, 401);

  // Of the seven posts two were accepted; the four malformed ones and the one without a key left
  // nothing behind.
  ASSERT_EQ(server.envelopes().size(), 2);
  EXPECT_EQ(stored.count(), 2);
  const auto& first = server.envelopes().first();
  EXPECT_EQ(first.projectId, "7");
  EXPECT_EQ(first.authHeader, auth);
  EXPECT_EQ(first.eventId(), "e1");
  ASSERT_EQ(first.items.size(), 2);
  EXPECT_EQ(first.items[0].type(), "attachment");
  // Seven bytes: a, b, newline, c, d and the two bytes of one accented letter. Counting characters
  // would give six and cut the payload short.
  EXPECT_EQ(first.items[0].payload, "ab\ncd\xC3\xA9");
  EXPECT_EQ(first.event(), (QJsonObject{{"level", "error"}}));
  EXPECT_TRUE(server.envelopes().last().items.isEmpty());

  server.clearEnvelopes();
  EXPECT_TRUE(server.envelopes().isEmpty());
}

TEST_F(DevServerTest, StopClosesTheListenerAndOpenConnections) {
  server.script("GET", "/api/version", ScriptedAnswer::status(200).after(5s));
  // A manager of its own, because the probe would block until the answer came and stop() has to be
  // called before that.
  QNetworkAccessManager network;
  QNetworkReply* pending = network.get(QNetworkRequest(server.baseUrl().resolved(QUrl("/api/version"))));
  // get() only starts the request; it is wait() that runs the event loop, so a spy made after
  // get() is still in time.
  QSignalSpy received(&server, &DevServer::requestReceived);
  ASSERT_TRUE(received.wait(5000));
  QSignalSpy finished(pending, &QNetworkReply::finished);
  server.stop();
  ASSERT_TRUE(finished.wait(5000));
  EXPECT_NE(pending->error(), QNetworkReply::NoError);
  EXPECT_FALSE(server.isListening());
  // The reply is a child of the manager, so an early return above leaves it to the manager;
  // deleting it here detaches it first.
  delete pending;
}

}  // namespace
