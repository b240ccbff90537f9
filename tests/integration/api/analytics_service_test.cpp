// Analytics events against the local backend: the metadata every event
// carries, and failures that log one line and never reach the caller.

#include "api_fixture.h"

#include "../../unit/core/async/log_capture.h"
#include "data/api/api_client.h"
#include "data/services/analytics_service.h"
#include "env/app_state_providers.h"

#include <QJsonArray>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;

class Analytics : public ApiFixture {
 protected:
  // Gives an empty object when no event has been sent, so a missing event shows up as a failed
  // comparison in the test and not as a call to last() on an empty list.
  QJsonObject lastEvent() const {
    const auto sent = server.requestLog().matching("POST", QStringLiteral("/api/analytics"));
    return sent.isEmpty() ? QJsonObject() : sent.last().jsonObject();
  }
};

TEST_F(Analytics, EventsCarryVersionSystemAndLanguage) {
  auto& c = make();
  signIn(c);
  c.notifier(deviceLocaleProvider).set(QStringLiteral("en_US"));
  // Keeps the service built between the reads below; the locale is set beforehand so the service
  // starts with it.
  auto keep = c.listen(analyticsServiceProvider, [](auto, auto&) {});

  wait(c.read(analyticsServiceProvider)->logEvent(QStringLiteral("HOME_ALL_TAB"),
                                                  QStringLiteral("pressed the \"All\" tab")));
  const QJsonObject plain = lastEvent();
  EXPECT_EQ(plain.value(QStringLiteral("event")), QStringLiteral("HOME_ALL_TAB"));
  EXPECT_EQ(plain.value(QStringLiteral("description")), QStringLiteral("pressed the \"All\" tab"));
  // The whole object is compared, so an extra key would fail too. The locale en_US is sent with a
  // hyphen, as en-US.
  EXPECT_EQ(plain.value(QStringLiteral("meta")).toObject(),
            (QJsonObject{{QStringLiteral("version"), QStringLiteral("1.1.9")},
                         {QStringLiteral("os"), QStringLiteral("windows")},
                         {QStringLiteral("lang"), QStringLiteral("en-US")}}));
  EXPECT_EQ(server.requestLog().last().header("Authorization"), "Bearer token-1");

  // The caller's version and os give way; its own parameters stay.
  const QJsonObject parameters{{QStringLiteral("post_id"), QStringLiteral("p1")},
                               {QStringLiteral("version"), QStringLiteral("0.0.1")},
                               {QStringLiteral("os"), QStringLiteral("linux")}};
  wait(c.read(analyticsServiceProvider)->logEvent(QStringLiteral("POST_VIEW"), QStringLiteral("viewed a post"),
                                                  parameters));
  // On a clash of keys the service's values win: 0.0.1 becomes 1.1.9 and linux becomes windows,
  // while post_id passes through.
  EXPECT_EQ(lastEvent().value(QStringLiteral("meta")).toObject(),
            (QJsonObject{{QStringLiteral("post_id"), QStringLiteral("p1")},
                         {QStringLiteral("version"), QStringLiteral("1.1.9")},
                         {QStringLiteral("os"), QStringLiteral("windows")},
                         {QStringLiteral("lang"), QStringLiteral("en-US")}}));

  wait(c.read(analyticsServiceProvider)->logPostCreated(QStringLiteral("p2"), QStringLiteral("prayer"), 3, 0));
  const QJsonObject created = lastEvent();
  EXPECT_EQ(created.value(QStringLiteral("event")), QStringLiteral("POST_CREATE"));
  EXPECT_EQ(created.value(QStringLiteral("description")), QStringLiteral("uploaded a post"));
  // The counts 3 and 0 are sent as text, and a zero is sent instead of being left out.
  EXPECT_EQ(created.value(QStringLiteral("meta")).toObject().value(QStringLiteral("images")), QStringLiteral("3"));
  EXPECT_EQ(created.value(QStringLiteral("meta")).toObject().value(QStringLiteral("videos")), QStringLiteral("0"));

  // Without a device locale the language is empty; a new locale makes a new service.
  c.notifier(deviceLocaleProvider).set(std::nullopt);
  // The locale change takes effect on the service at the flush, so the next read returns one built
  // without a locale.
  c.flush();
  wait(c.read(analyticsServiceProvider)->logSignOut());
  EXPECT_EQ(lastEvent().value(QStringLiteral("event")), QStringLiteral("SIGN_OUT"));
  EXPECT_EQ(lastEvent().value(QStringLiteral("description")), QStringLiteral("signed out of the app"));
  // The key is present with an empty string; an absent key would be an undefined JSON value and
  // would not compare equal.
  EXPECT_EQ(lastEvent().value(QStringLiteral("meta")).toObject().value(QStringLiteral("lang")), QString());
}

TEST_F(Analytics, TheVersionIsReadOncePerService) {
  auto& c = make();
  signIn(c);
  int reads = 0;
  // Built by hand instead of through its provider, so that a counting version reader can be passed
  // in. The locale is left empty because it plays no part here.
  AnalyticsService service(c.read(analyticsRepositoryProvider), std::nullopt, [&reads] {
    ++reads;
    return QStringLiteral("2.0.0");
  });
  wait(service.logEvent(QStringLiteral("APP_MENU"), QStringLiteral("opened the menu")));
  wait(service.logEvent(QStringLiteral("APP_MENU"), QStringLiteral("opened the menu")));
  // Two events lead to one call of the reader, so the version is kept after the first use.
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(lastEvent().value(QStringLiteral("meta")).toObject().value(QStringLiteral("version")),
            QStringLiteral("2.0.0"));
}

TEST_F(Analytics, AFailedSendLogsOneLineAndTheCallerGoesOn) {
  auto& c = make();
  signIn(c);
  auto keep = c.listen(analyticsServiceProvider, [](auto, auto&) {});
  struct Case {
    const char* name;
    ScriptedAnswer answer;
    // Used twice: as the number of requests the scripted answer covers and as the number of
    // requests expected in the log.
    int times;
  };
  const Case cases[] = {
      {"server error", ScriptedAnswer::status(500), 1},
      {"unauthorised: never refreshed", ScriptedAnswer::errorCode(401, QStringLiteral("expired")), 1},
      // The network layer sends once more after a dropped connection.
      {"no answer", ScriptedAnswer::drop(), 2},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    server.script("POST", QStringLiteral("/api/analytics"), test.answer, test.times);
    core::testing::LogCapture log;
    // Taken after sign-in and anew for each case, so the difference counts just this event's
    // requests.
    const qsizetype before = server.requestLog().size();
    EXPECT_NO_THROW(wait(c.read(analyticsServiceProvider)->logEvent(QStringLiteral("GET_HELP"),
                                                                    QStringLiteral("opened help"))));
    // The capture is created inside the loop, so the single line belongs to this case. Its text
    // names the event that failed.
    ASSERT_EQ(log.lines.size(), 1) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.lines.first().startsWith(QStringLiteral("Analytics GET_HELP failed: "))) << log.lines.first().toStdString();
    // For the dropped connection both requests come from the network layer: the log grows by 2,
    // with nothing added by the client. The 500 and the 401 add 1 each.
    EXPECT_EQ(server.requestLog().size(), before + test.times) << "no retry, no refresh";
  }
  // Checked after the loop, so it covers the three cases together, the 401 included.
  EXPECT_EQ(server.requestLog().count("POST", QStringLiteral("/api/auth/refresh")), 0);
  EXPECT_TRUE(navigator->history().isEmpty()) << "no page is opened for an analytics failure";
}

}  // namespace
}  // namespace quorvel::testing
