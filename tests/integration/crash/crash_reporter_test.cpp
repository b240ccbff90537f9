#include "core/crash/crash_dsn.h"
#include "core/crash/crash_reporter.h"
#include "core/log/log.h"
#include "devserver/dev_server.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

using quorvel::core::CrashDsn;
using quorvel::core::CrashEvent;
using quorvel::core::CrashReporter;
using quorvel::core::CrashReporterOptions;
using quorvel::devserver::DevServer;
using quorvel::devserver::ReceivedEnvelope;
using quorvel::devserver::ScriptedAnswer;

namespace {

constexpr int kWaitMs = 5000;

class CrashReporterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start()); }

  QString dsn(const QString& key = "publickey", const QString& project = "42") const {
    return QStringLiteral("http://%1@127.0.0.1:%2/%3").arg(key).arg(server.port()).arg(project);
  }

  std::unique_ptr<CrashReporter> reporter(std::function<std::optional<CrashEvent>(CrashEvent)>
                                              beforeSend = {}) {
    CrashReporterOptions options;
    options.dsn = dsn();
    options.environment = "staging";
    options.beforeSend = std::move(beforeSend);
    return std::make_unique<CrashReporter>(std::move(options));
  }

  // Waits until every envelope the reporter handed to the network has been
  // answered.
  static bool settle(CrashReporter& r) {
    QSignalSpy finished(&r, &CrashReporter::sendFinished);
    while (r.pendingSends() > 0) {
      if (!finished.wait(kWaitMs)) return false;
    }
    return true;
  }

  DevServer server;
};

TEST_F(CrashReporterTest, AnExceptionEventReachesTheIntakeInEnvelopeForm) {
  auto r = reporter();
  r->setUser("17", "Ann");
  r->addBreadcrumb("opened the feed");
  const QString id = r->captureException(
      QString::fromUtf8("Bad state: ошибка ✓"), "StateError",
      "#0 PostService::load() at app/post_service.cpp:40\n#1 main (main.cpp:9:3)\n");
  ASSERT_EQ(id.size(), 32);
  ASSERT_TRUE(settle(*r));

  ASSERT_EQ(server.envelopes().size(), 1);
  const ReceivedEnvelope& envelope = server.envelopes().first();
  EXPECT_EQ(envelope.projectId, "42");
  EXPECT_EQ(envelope.authHeader,
            "Sentry sentry_version=7, sentry_key=publickey, sentry_client=quorvel/" QUORVEL_VERSION_NAME);
  EXPECT_EQ(server.requestLog().last().header("Content-Type"), "application/x-sentry-envelope");
  EXPECT_EQ(envelope.eventId(), id);
  EXPECT_EQ(envelope.header.value("dsn").toString(), dsn());
  EXPECT_TRUE(QDateTime::fromString(envelope.header.value("sent_at").toString(), Qt::ISODateWithMs)
                  .isValid());
  ASSERT_EQ(envelope.items.size(), 1);
  EXPECT_EQ(envelope.items.first().type(), "event");
  EXPECT_EQ(envelope.items.first().header.value("length").toInteger(),
            envelope.items.first().payload.size());

  const QJsonObject event = envelope.event();
  EXPECT_EQ(event.value("event_id").toString(), id);
  EXPECT_EQ(event.value("platform").toString(), "native");
  EXPECT_EQ(event.value("level").toString(), "error");
  EXPECT_EQ(event.value("environment").toString(), "staging");
  EXPECT_EQ(event.value("release").toString(),
            QStringLiteral("quorvel@" QUORVEL_VERSION_NAME "+%1").arg(QUORVEL_BUILD_NUMBER));
  EXPECT_TRUE(QDateTime::fromString(event.value("timestamp").toString(), Qt::ISODateWithMs).isValid());

  const QJsonObject exception = event["exception"]["values"][0].toObject();
  EXPECT_EQ(exception.value("type").toString(), "StateError");
  EXPECT_EQ(exception.value("value").toString(), QString::fromUtf8("Bad state: ошибка ✓"));
  const QJsonArray frames = exception["stacktrace"]["frames"].toArray();
  ASSERT_EQ(frames.size(), 2);
  EXPECT_EQ(frames[0].toObject(),
            (QJsonObject{{"function", "main"}, {"filename", "main.cpp"}, {"lineno", 9}}));
  EXPECT_EQ(frames[1].toObject(), (QJsonObject{{"function", "PostService::load()"},
                                               {"filename", "app/post_service.cpp"},
                                               {"lineno", 40}}));

  EXPECT_EQ(event.value("user").toObject(), (QJsonObject{{"id", "17"}, {"username", "Ann"}}));
  EXPECT_EQ(event["breadcrumbs"]["values"][0]["message"].toString(), "opened the feed");
}

TEST_F(CrashReporterTest, BeforeSendCanDropOrChangeEventsAndAFailingFilterDropsQuietly) {
  auto r = reporter([](CrashEvent event) -> std::optional<CrashEvent> {
    const QString value = event.exception ? event.exception->value : QString();
    if (value.contains("connection was closed")) return std::nullopt;
    if (value.contains("filter breaks")) throw std::runtime_error("filter failure");
    event.level = "fatal";
    return event;
  });
  EXPECT_TRUE(r->captureException("Bad state: connection was closed", "StateError", {}).isEmpty());
  EXPECT_TRUE(r->captureException("filter breaks", "Error", {}).isEmpty());
  const QString kept = r->captureException("Other failure", "Error", {});
  ASSERT_FALSE(kept.isEmpty());
  ASSERT_TRUE(settle(*r));

  ASSERT_EQ(server.envelopes().size(), 1);
  EXPECT_EQ(server.requestLog().size(), 1);
  EXPECT_EQ(server.envelopes().first().eventId(), kept);
  EXPECT_EQ(server.envelopes().first().event().value("level").toString(), "fatal");
}

TEST_F(CrashReporterTest, ClearUserRemovesTheUserFromLaterEvents) {
  auto r = reporter();
  r->setUser("17", "Ann");
  const QString first = r->captureException("one", "Error", {});
  r->clearUser();
  EXPECT_FALSE(r->user().has_value());
  const QString second = r->captureException("two", "Error", {});
  ASSERT_TRUE(settle(*r));

  ASSERT_EQ(server.envelopes().size(), 2);
  for (const ReceivedEnvelope& envelope : server.envelopes()) {
    if (envelope.eventId() == first) {
      EXPECT_EQ(envelope.event().value("user").toObject().value("id").toString(), "17");
    } else {
      EXPECT_EQ(envelope.eventId(), second);
      EXPECT_FALSE(envelope.event().contains("user"));
    }
  }
}

TEST_F(CrashReporterTest, NoSecretLeavesTheDeviceInBreadcrumbsOrEventTexts) {
  auto r = reporter([](CrashEvent event) -> std::optional<CrashEvent> {
    // A filter that adds text still cannot add a secret to what is sent.
    event.exception->value += " (signed in with eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln)";
    return event;
  });
  const auto previousSink = quorvel::core::setLogSink(r->logSink());
  quorvel::core::debugPrint(R"(POST /api/login {"phone":"+1","password":"hunter2"})");
  quorvel::core::setLogSink(previousSink);
  r->addBreadcrumb("Authorization: Bearer sekret-bearer-value");
  r->addBreadcrumb("Token(accessToken: acc-value, refreshToken: ref-value)");
  EXPECT_EQ(r->breadcrumbs().first().message, R"(POST /api/login {"phone":"+1","password":"***"})");

  r->captureException("sign-in failed for code=998877", "ApiError",
                      "#0 verify(sms_code=112233) at auth.cpp:5");
  ASSERT_TRUE(settle(*r));
  ASSERT_EQ(server.envelopes().size(), 1);
  const QByteArray raw = server.envelopes().first().raw;
  for (const char* secret : {"hunter2", "sekret-bearer-value", "acc-value", "ref-value", "998877",
                             "112233", "eyJzdWIiOiIxIn0"}) {
    EXPECT_FALSE(raw.contains(secret)) << secret;
  }
  EXPECT_EQ(server.envelopes().first().event().value("breadcrumbs").toObject().value("values").toArray().size(), 3);
}

TEST(CrashReporterScope, BreadcrumbsAreARingOfTheLatestHundred) {
  CrashReporter r(CrashReporterOptions{});
  for (int i = 0; i < 150; ++i) r.addBreadcrumb(QStringLiteral("line %1").arg(i));
  const QList<CrashEvent::Breadcrumb> crumbs = r.breadcrumbs();
  ASSERT_EQ(crumbs.size(), CrashReporter::kMaxBreadcrumbs);
  EXPECT_EQ(crumbs.first().message, "line 50");
  EXPECT_EQ(crumbs.last().message, "line 149");
}

TEST_F(CrashReporterTest, AnEmptyOrMalformedDsnDisablesReporting) {
  const QString port = QString::number(server.port());
  const QString dsns[] = {
      "",
      "   ",
      "not a url",
      "http://127.0.0.1:" + port + "/42",        // no public key
      "ftp://key@127.0.0.1:" + port + "/42",     // not http(s)
      "http://key@127.0.0.1:" + port + "/",      // no project
      "http://key@127.0.0.1:" + port + "/4?2",   // query
  };
  for (const QString& text : dsns) {
    SCOPED_TRACE(text.toStdString());
    CrashReporterOptions options;
    options.dsn = text;
    bool filterRan = false;
    options.beforeSend = [&filterRan](CrashEvent e) -> std::optional<CrashEvent> {
      filterRan = true;
      return e;
    };
    CrashReporter r(std::move(options));
    EXPECT_FALSE(r.isEnabled());
    EXPECT_TRUE(r.captureException("boom", "Error", "#0 f").isEmpty());
    EXPECT_EQ(r.pendingSends(), 0);
    EXPECT_FALSE(filterRan);
  }
  // A working reporter's event is the only thing the server ever sees.
  auto control = reporter();
  control->captureException("control", "Error", {});
  ASSERT_TRUE(settle(*control));
  EXPECT_EQ(server.requestLog().size(), 1);
  EXPECT_EQ(server.envelopes().size(), 1);
}

TEST_F(CrashReporterTest, FailuresToSendAreLoggedNotThrown) {
  QStringList lines;
  const auto previousSink =
      quorvel::core::setLogSink([&lines](const QString& line) { lines.append(line); });

  server.script("POST", "/api/<project_id>/envelope/", ScriptedAnswer::status(500));
  // Two drops: the network stack re-sends once on a connection closed unanswered.
  server.script("POST", "/api/<project_id>/envelope/", ScriptedAnswer::drop(), 2);
  auto r = reporter();
  QSignalSpy finished(r.get(), &CrashReporter::sendFinished);
  const QString rejected = r->captureException("one", "Error", {});
  ASSERT_TRUE(settle(*r));
  const QString dropped = r->captureException("two", "Error", {});
  ASSERT_TRUE(settle(*r));

  // And a service that is not there at all.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const quint16 deadPort = closed.serverPort();
  closed.close();
  CrashReporterOptions options;
  options.dsn = QStringLiteral("http://k@127.0.0.1:%1/1").arg(deadPort);
  CrashReporter unreachable(std::move(options));
  QSignalSpy unreachableFinished(&unreachable, &CrashReporter::sendFinished);
  const QString lost = unreachable.captureException("three", "Error", {});
  ASSERT_TRUE(settle(unreachable));
  quorvel::core::setLogSink(previousSink);

  ASSERT_EQ(finished.count(), 2);
  EXPECT_EQ(finished[0][1].toBool(), false);
  EXPECT_EQ(finished[1][1].toBool(), false);
  ASSERT_EQ(unreachableFinished.count(), 1);
  EXPECT_EQ(unreachableFinished[0][1].toBool(), false);
  for (const QString& id : {rejected, dropped, lost}) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&id](const QString& line) {
      return line.startsWith("Crash report " + id + " was not sent: ");
    })) << id.toStdString();
  }
  EXPECT_TRUE(server.envelopes().isEmpty());
}

TEST_F(CrashReporterTest, AnErrorLoopCannotPileUpUnansweredSends) {
  using namespace std::chrono_literals;
  server.script("POST", "/api/<project_id>/envelope/", ScriptedAnswer::status(200).after(60s),
                DevServer::kAlways);
  auto r = reporter();
  for (int i = 0; i < CrashReporter::kMaxPendingSends; ++i) {
    ASSERT_FALSE(r->captureException(QStringLiteral("loop %1").arg(i), "Error", {}).isEmpty());
  }
  EXPECT_TRUE(r->captureException("one too many", "Error", {}).isEmpty());
  EXPECT_EQ(r->pendingSends(), CrashReporter::kMaxPendingSends);

  const quint16 port = server.port();
  server.stop();  // every held answer fails now
  ASSERT_TRUE(settle(*r));
  server.clearScripts();
  ASSERT_TRUE(server.start(port));
  EXPECT_FALSE(r->captureException("after the storm", "Error", {}).isEmpty());
  ASSERT_TRUE(settle(*r));
  ASSERT_EQ(server.envelopes().size(), 1);
  const QJsonObject event = server.envelopes().first().event();
  EXPECT_EQ(event["exception"]["values"][0]["value"].toString(), "after the storm");
}

TEST_F(CrashReporterTest, EventsCapturedOnAnotherThreadAreSentFromTheReportersThread) {
  auto r = reporter();
  QSignalSpy finished(r.get(), &CrashReporter::sendFinished);
  QString id;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    r->addBreadcrumb("from the worker");
    id = r->captureException("worker failure", "Error", {});
  }));
  worker->start();
  QSignalSpy workerDone(worker.get(), &QThread::finished);
  ASSERT_TRUE(worker->isFinished() || workerDone.wait(kWaitMs));
  ASSERT_TRUE(finished.count() > 0 || finished.wait(kWaitMs));
  ASSERT_EQ(server.envelopes().size(), 1);
  EXPECT_EQ(server.envelopes().first().eventId(), id);
  EXPECT_EQ(finished.first().first().toString(), id);
  EXPECT_TRUE(finished.first().at(1).toBool());
}

TEST(CrashEvent, FramesFromAPrintedStackAreOldestFirst) {
  const QList<CrashEvent::Frame> frames = CrashEvent::framesFromStackText(
      "#0 quorvel::PostService::load() (0x7F3A10)\n"
      "\n"
      "#1 run at /src/app/main.cpp:12\n"
      "#2 start (boot.cpp:3:9)\n"
      "<unknown>\n");
  ASSERT_EQ(frames.size(), 4);
  EXPECT_EQ(frames[0].function, "<unknown>");
  EXPECT_EQ(frames[1].function, "start");
  EXPECT_EQ(frames[1].fileName, "boot.cpp");
  EXPECT_EQ(frames[1].line, 3);
  EXPECT_EQ(frames[2].function, "run");
  EXPECT_EQ(frames[2].fileName, "/src/app/main.cpp");
  EXPECT_EQ(frames[2].line, 12);
  EXPECT_EQ(frames[3].function, "quorvel::PostService::load()");
  EXPECT_EQ(frames[3].address, "0x7f3a10");
  EXPECT_TRUE(frames[3].fileName.isEmpty());
  EXPECT_TRUE(CrashEvent::framesFromStackText("").isEmpty());
}

struct DsnCase {
  const char* text;
  const char* envelopeUrl;
  const char* publicForm;
};

TEST(CrashDsn, GivesTheEnvelopeEndpointAndAPublicForm) {
  const DsnCase cases[] = {
      {"https://abc@o1.ingest.example.com/123", "https://o1.ingest.example.com/api/123/envelope/",
       "https://abc@o1.ingest.example.com/123"},
      {"http://abc:s3cret@127.0.0.1:9000/sentry/7/", "http://127.0.0.1:9000/sentry/api/7/envelope/",
       "http://abc@127.0.0.1:9000/sentry/7"},
  };
  for (const DsnCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<CrashDsn> dsn = CrashDsn::parse(c.text);
    ASSERT_TRUE(dsn.has_value());
    EXPECT_EQ(dsn->envelopeUrl().toString(), c.envelopeUrl);
    EXPECT_EQ(dsn->toString(), c.publicForm);
    EXPECT_EQ(dsn->publicKey(), "abc");
  }
}

}  // namespace
